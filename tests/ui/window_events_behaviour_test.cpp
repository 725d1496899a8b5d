// The window's notifications on every backend: opening, sizing, activation,
// the coalescing timer, private events and the end of a closed window.
#include <algorithm>
#include <chrono>
#include <vector>

#include "tests/ui/behaviour_fixture.h"

namespace identstrip::ui::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

using EventsTest = BehaviourTest;
using Clock = std::chrono::steady_clock;

// Counts the events of one kind in a list, whatever their order.
int Count(const std::vector<Event>& events, EventKind kind) {
  return static_cast<int>(std::count_if(events.begin(), events.end(),
                                        [kind](const Event& event) { return event.kind == kind; }));
}

TEST_F(EventsTest, OpeningReportsOpenedThenSizedThenTheGainedFocus) {
  window_->Open();
  // The window is opened directly and its timer stopped, so no tick comes between Opened, Sized
  // and FocusGained; 50 ms later nothing more is queued.
  window_->SetTimerPeriod(0);
  EXPECT_EQ(window_->NextEvent().kind, EventKind::Opened);
  EXPECT_EQ(window_->NextEvent().kind, EventKind::Sized);
  EXPECT_EQ(window_->NextEvent().kind, EventKind::FocusGained);
  EXPECT_TRUE(backend_.IsActive(*window_));
  backend_.RunFor(*window_, 50);
  EXPECT_THAT(backend_.Queued(*window_), IsEmpty()) << "sized only once at opening";
}

TEST_F(EventsTest, RestoringAfterMinimisingIsSizedAndMinimisingIsNot) {
  OpenActive();
  backend_.Minimize(*window_);
  EXPECT_THAT(Events(), Not(Contains(IsEvent(EventKind::Sized))));
  backend_.Restore(*window_);
  EXPECT_EQ(Count(Events(), EventKind::Sized), 1);
}

TEST_F(EventsTest, BecomingTheActiveWindowAgainGainsTheFocusWhereItWas) {
  OpenActive();
  window_->Focus(NEWFILENAME);
  // Switching away reports nothing and leaves the focus where it was, and switching back reports a
  // single FocusGained.
  backend_.SwitchAway(*window_);
  EXPECT_THAT(Events(), IsEmpty());
  EXPECT_EQ(Focused(), NEWFILENAME) << "kept while inactive";
  backend_.SwitchBack(*window_);
  EXPECT_THAT(Events(), ElementsAre(IsEvent(EventKind::FocusGained)));
  EXPECT_EQ(Focused(), NEWFILENAME) << "the focus came back where it was";
}

TEST_F(EventsTest, TheTimerRunsFromCreationUntilStopped) {
  // There is no OpenActive here: the timer runs from the window's creation, and 60 ms queue
  // exactly one tick. Once the period is set to 0, 60 ms more queue nothing.
  backend_.RunFor(*window_, 60);
  EXPECT_EQ(Count(backend_.Queued(*window_), EventKind::Timer), 1);
  window_->SetTimerPeriod(0);
  backend_.RunFor(*window_, 60);
  EXPECT_THAT(backend_.Queued(*window_), IsEmpty());
}

TEST_F(EventsTest, StoppingTheTimerDropsATickNotYetHandedOut) {
  backend_.RunFor(*window_, 40);
  window_->Post(7);
  // The tick from the first 40 ms is still queued when the timer stops; stopping removes it but
  // keeps the private event posted just before.
  window_->SetTimerPeriod(0);
  const std::vector<Event> events = Events();
  EXPECT_EQ(Count(events, EventKind::Timer), 0);
  EXPECT_THAT(events, Contains(IsEvent(EventKind::Private)));
}

TEST_F(EventsTest, TicksCoalesceWhileTheProgramIsAway) {
  OpenActive();
  window_->SetTimerPeriod(1);
  // Period 1 is 10 ms, so 200 ms is twenty periods, yet only one tick waits. Once Queued has
  // handed that tick out, 60 ms more bring one new tick.
  backend_.RunFor(*window_, 200);
  EXPECT_EQ(Count(backend_.Queued(*window_), EventKind::Timer), 1) << "twenty periods, one tick";
  backend_.RunFor(*window_, 60);
  EXPECT_EQ(Count(backend_.Queued(*window_), EventKind::Timer), 1)
      << "the next tick after the one handed out";
  window_->SetTimerPeriod(0);
}

TEST_F(EventsTest, APeriodIsCountedInHundredthsFromTheRequest) {
  using std::chrono::milliseconds;
  OpenActive();
  // A period of n counts n hundredths of a second from the request: 3 means at least 30 ms and,
  // with slack, under 530 ms.
  for (int period : {1, 3, 5}) {
    const Clock::time_point start = Clock::now();
    window_->SetTimerPeriod(period);
    EXPECT_EQ(window_->NextEvent().kind, EventKind::Timer);
    const auto elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, milliseconds(period * 10)) << period;
    EXPECT_LT(elapsed, milliseconds(period * 10 + 500)) << period;
  }
  // A stream of ticks pulled one at a time keeps roughly its pace.
  const Clock::time_point start = Clock::now();
  // Ten ticks at 10 ms each, pulled one by one, take at least 100 ms, so the ticks do not bunch
  // up.
  window_->SetTimerPeriod(1);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(window_->NextEvent().kind, EventKind::Timer);
  EXPECT_GE(Clock::now() - start, milliseconds(100));
  window_->SetTimerPeriod(0);
}

TEST_F(EventsTest, AModalDialogOwnedByTheWindowLeavesOneTickBehindIt) {
  OpenActive();
  window_->SetTimerPeriod(1);
  // Open for twenty timer periods.
  backend_.ConfirmNextMessageBoxAfter(*window_, "Convert file", 200);
  // Only one tick is left queued once the box is confirmed, and the driver also checks that the
  // window owned the box.
  window_->RunStopMessageBox("File not found!", "Convert file");
  EXPECT_TRUE(backend_.MessageBoxWasOwnedByTheWindow(*window_));
  EXPECT_EQ(Count(backend_.Queued(*window_), EventKind::Timer), 1);
  window_->SetTimerPeriod(0);
}

TEST_F(EventsTest, PrivateEventsArriveInOrderWithTheirNumbers) {
  OpenActive();
  // Two posts come back first in, first out, each with its number and control 0.
  window_->Post(1023);
  window_->Post(5);
  const Event first = window_->NextEvent();
  const Event second = window_->NextEvent();
  EXPECT_EQ(first.kind, EventKind::Private);
  EXPECT_EQ(first.private_number, 1023);
  EXPECT_EQ(first.control, 0);
  EXPECT_EQ(second.private_number, 5);
}

// Once closed, the window says only that it is closed: no tick, and no
// event posted to it before or after.
TEST_F(EventsTest, CloseClosesTheWindowAndEndsItsEvents) {
  OpenActive();
  window_->SetTimerPeriod(1);
  window_->Post(7);
  window_->Close();
  EXPECT_FALSE(backend_.IsShown(*window_));
  // A private event is posted and the timer started both before and after Close, yet after 40 ms
  // the only event is CloseRequest.
  window_->Post(8);
  window_->SetTimerPeriod(1);
  backend_.RunFor(*window_, 40);
  EXPECT_EQ(window_->NextEvent().kind, EventKind::CloseRequest);
  EXPECT_THAT(backend_.Queued(*window_), IsEmpty());
}

}  // namespace
}  // namespace identstrip::ui::testing
