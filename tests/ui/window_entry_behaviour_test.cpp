// Bound values and the entries on every backend: a control shows its
// variable as of its last redisplay, typed text reaches the variable before
// the button pressed after it acts, and an entry edits at most its capacity,
// a keystroke or paste past it refused whole with a beep.
#include <string>

#include "tests/ui/behaviour_fixture.h"

namespace identstrip::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using BindingTest = BehaviourTest;
using Key = BackendDriver::Key;

// The variables are set before SetUp runs again, so the window is built from them and its controls
// show them from creation.
TEST_F(BindingTest, CreatedControlsShowTheirVariables) {
  input_name_ = "C:\\Apps\\Sales.TXD";
  output_name_ = "C:\\Apps\\SalesNI.TXD";
  shown_percent_ = 42;
  SetUp();
  EXPECT_EQ(backend_.Shown(*window_, OLDFILENAME), "C:\\Apps\\Sales.TXD");
  EXPECT_EQ(backend_.Shown(*window_, NEWFILENAME), "C:\\Apps\\SalesNI.TXD");
  EXPECT_EQ(backend_.ShownPercent(*window_, PROGRESS_THERMOMETER), 42);
}

// The fixture's window was built before these assignments, so it still shows "" and 0 until a
// redisplay, and each single redisplay updates only its own control.
TEST_F(BindingTest, AControlShowsAChangedVariableOnlyWhenRedisplayed) {
  input_name_ = "in.txd";
  output_name_ = "out.txd";
  shown_percent_ = 37;
  EXPECT_EQ(backend_.Shown(*window_, OLDFILENAME), "");
  EXPECT_EQ(backend_.ShownPercent(*window_, PROGRESS_THERMOMETER), 0);
  window_->Redisplay(NEWFILENAME);
  EXPECT_EQ(backend_.Shown(*window_, OLDFILENAME), "") << "only the control redisplayed";
  EXPECT_EQ(backend_.Shown(*window_, NEWFILENAME), "out.txd");
  EXPECT_EQ(backend_.ShownPercent(*window_, PROGRESS_THERMOMETER), 0);
  window_->Redisplay(PROGRESS_THERMOMETER);
  EXPECT_EQ(backend_.ShownPercent(*window_, PROGRESS_THERMOMETER), 37);
  window_->RedisplayAll();
  EXPECT_EQ(backend_.Shown(*window_, OLDFILENAME), "in.txd");
  // Emptied variables are shown too: RedisplayAll clears both entries and sets the bar to 100.
  input_name_.clear();
  output_name_.clear();
  shown_percent_ = 100;
  window_->RedisplayAll();
  EXPECT_EQ(backend_.Shown(*window_, OLDFILENAME), "");
  EXPECT_EQ(backend_.Shown(*window_, NEWFILENAME), "");
  EXPECT_EQ(backend_.ShownPercent(*window_, PROGRESS_THERMOMETER), 100);
}

TEST_F(BindingTest, TypedTextReachesTheVariableWhenTheEntryIsLeft) {
  OpenActive();
  backend_.Type(*window_, "c:\\in.txd");
  EXPECT_THAT(Events(), IsEmpty());
  EXPECT_EQ(input_name_, "") << "not while the entry has the focus";
  // Tab leaves the entry, which yields exactly one Accepted for OLDFILENAME; only then is the
  // variable set.
  Press(Key::Tab);
  EXPECT_THAT(Events(), ElementsAre(IsEvent(EventKind::Accepted, OLDFILENAME)));
  EXPECT_EQ(input_name_, "c:\\in.txd");
  // Leaving it again unchanged reports nothing.
  window_->Focus(OLDFILENAME);
  window_->Focus(NEWFILENAME);
  EXPECT_THAT(Events(), IsEmpty());
}

TEST_F(BindingTest, LeavingAnUnchangedEntryStoresNothing) {
  OpenActive();
  input_name_ = "kept";  // changed by the program, not redisplayed
  // The entry still shows "" as at the last redisplay, so leaving it is no change and "kept"
  // survives.
  Press(Key::Tab);
  EXPECT_EQ(input_name_, "kept");
  EXPECT_THAT(Events(), IsEmpty());
}

TEST_F(BindingTest, ClickingAButtonStoresWhatWasTypedBeforeItsPressedEvent) {
  OpenActive();
  backend_.Type(*window_, "a.txd");
  window_->Focus(NEWFILENAME);
  backend_.Type(*window_, "b.txd");
  EXPECT_THAT(Events(), ElementsAre(IsEvent(EventKind::Accepted, OLDFILENAME)));
  // The Accepted for the entry with the focus comes before Pressed, so whatever handles the press
  // already sees both names.
  backend_.Click(*window_, BUTTON_START);
  EXPECT_THAT(Events(), ElementsAre(IsEvent(EventKind::Accepted, NEWFILENAME),
                                    IsEvent(EventKind::Pressed, BUTTON_START)));
  EXPECT_EQ(input_name_, "a.txd");
  EXPECT_EQ(output_name_, "b.txd");
}

TEST_F(BindingTest, EnterStoresTheTextBeforePressingConvertFile) {
  OpenActive();
  for (const int entry : {OLDFILENAME, NEWFILENAME}) {
    SCOPED_TRACE(entry);
    window_->Focus(entry);
    // Drains the events of the focus change, so that only the events of the Enter are matched
    // below.
    Events();
    backend_.Type(*window_, "c.txd");
    // Enter in either entry stores its text and then presses Convert File, the default button.
    Press(Key::Enter);
    EXPECT_THAT(Events(), ElementsAre(IsEvent(EventKind::Accepted, entry),
                                      IsEvent(EventKind::Pressed, BUTTON_START)));
    EXPECT_EQ(entry == OLDFILENAME ? input_name_ : output_name_, "c.txd");
    // Completed once: Enter again, or leaving, reports no further change.
    Press(Key::Enter);
    Press(Key::Tab);
    EXPECT_THAT(Events(), ElementsAre(IsEvent(EventKind::Pressed, BUTTON_START)));
  }
}

TEST_F(BindingTest, ARedisplayDiscardsTextNotYetStored) {
  OpenActive();
  backend_.Type(*window_, "half typed");
  input_name_ = "";
  // The variable is "", and the redisplay puts it over the half-typed text, so the leave below
  // finds nothing changed to store.
  window_->Redisplay(OLDFILENAME);
  window_->Focus(NEWFILENAME);
  EXPECT_EQ(input_name_, "");
  EXPECT_EQ(backend_.Shown(*window_, OLDFILENAME), "");
  EXPECT_THAT(Events(), IsEmpty());
}

TEST_F(BindingTest, TextTypedOnceTheWindowIsGoneReachesNoVariable) {
  OpenActive();
  backend_.Type(*window_, "late");
  window_->Close();
  // The window is destroyed before any leave could store the typed text, so the variable keeps its
  // empty value.
  window_.reset();
  EXPECT_EQ(input_name_, "");
}

// Runs each test on one entry, given by the parameter. Edit opens the window and focuses that
// entry, the helpers pass the same entry to the driver, and Beeps counts the beeps so far.
class EntryLimitTest : public BehaviourTest, public ::testing::WithParamInterface<int> {
 protected:
  void Edit() {
    OpenActive();
    window_->Focus(GetParam());
  }
  void Fill(const std::string& text) { backend_.Fill(*window_, GetParam(), text); }
  void Paste(const std::string& text) { backend_.Paste(*window_, text); }
  std::string Shown() { return backend_.Shown(*window_, GetParam()); }
  int Beeps() { return backend_.Beeps(*window_); }
};

TEST_P(EntryLimitTest, TypingThe255thCharacterIsRefusedWithABeep) {
  Edit();
  // 253 characters plus "b" make 254, the capacity; "c" would be the 255th and is refused, and
  // every further refused key beeps again.
  Fill(std::string(253, 'a'));
  backend_.Type(*window_, "b");
  EXPECT_EQ(Shown(), std::string(253, 'a') + "b");
  EXPECT_EQ(Beeps(), 0);
  backend_.Type(*window_, "c");
  EXPECT_EQ(Shown(), std::string(253, 'a') + "b");
  EXPECT_EQ(Beeps(), 1);
  backend_.Type(*window_, "d");
  EXPECT_EQ(Beeps(), 2);
  // A full entry can still be edited.
  Press(Key::Backspace);
  // With "b" taken off by the backspace, 253 characters remain, so "e" fits without a beep.
  backend_.Type(*window_, "e");
  EXPECT_EQ(Shown(), std::string(253, 'a') + "e");
  EXPECT_EQ(Beeps(), 2);
}

TEST_P(EntryLimitTest, APasteThatWouldPass254IsRefusedWhole) {
  Edit();
  Fill(std::string(250, 'a'));
  // 250 + 5 = 255 passes 254, so nothing goes in, while 250 + 4 = 254 fits exactly.
  Paste("12345");
  EXPECT_EQ(Shown(), std::string(250, 'a')) << "nothing of the paste went in";
  EXPECT_EQ(Beeps(), 1);
  Paste("1234");
  EXPECT_EQ(Shown(), std::string(250, 'a') + "1234");
  EXPECT_EQ(Beeps(), 1);
}

TEST_P(EntryLimitTest, APasteOverASelectionCountsWhatItReplaces) {
  Edit();
  Fill(std::string(254, 'a'));
  // Selecting characters 0 to 10 frees ten places: 254 − 10 + 10 = 254 fits, while 11 characters
  // would make 255 and are refused whole.
  backend_.Select(*window_, GetParam(), {0, 10});
  Paste("0123456789");
  EXPECT_EQ(Shown(), "0123456789" + std::string(244, 'a'));
  EXPECT_EQ(Beeps(), 0);
  backend_.Select(*window_, GetParam(), {0, 10});
  Paste("0123456789X");
  EXPECT_EQ(Shown(), "0123456789" + std::string(244, 'a'));
  EXPECT_EQ(Beeps(), 1);
}

// The limit is on typing only: a press takes what the entry shows, so a cut
// text could name another file.
TEST_P(EntryLimitTest, AVariableLongerThanTheEntryShowsWhole) {
  // Picks the variable bound to the entry under test; 254 + 2 = 256 characters is past what typing
  // allows.
  std::string& variable = GetParam() == OLDFILENAME ? input_name_ : output_name_;
  variable = std::string(254, 'a') + "bc";
  window_->Redisplay(GetParam());
  EXPECT_EQ(Shown(), std::string(254, 'a') + "bc");
  EXPECT_EQ(variable.size(), 256u) << "a redisplay changes no variable";
}

// Runs the suite once for each entry, with OldFilename or NewFilename in the test names.
INSTANTIATE_TEST_SUITE_P(BothEntries, EntryLimitTest, ::testing::Values(OLDFILENAME, NEWFILENAME),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == OLDFILENAME ? "OldFilename" : "NewFilename";
                         });

}  // namespace
}  // namespace identstrip::ui::testing
