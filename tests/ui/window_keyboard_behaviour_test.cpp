// The window's keyboard and mouse on every backend: the focus order, Enter,
// Space, Esc and the other ways of asking the window to close.
#include <string>
#include <vector>

#include "tests/ui/behaviour_fixture.h"

namespace identstrip::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using KeyboardTest = BehaviourTest;
using Key = BackendDriver::Key;

// Opening puts the focus in the input entry. Six Tabs then visit the other five focusable controls
// and the sixth returns to OLDFILENAME, and six Shift+Tabs walk the same cycle backwards. The
// labels, the prompt and the progress bar appear in neither list.
TEST_F(KeyboardTest, TabFollowsTheControlNumbersAndWraps) {
  OpenActive();
  ASSERT_EQ(Focused(), OLDFILENAME);
  EXPECT_THAT(FocusAfterEach(Key::Tab, 6), ElementsAre(LOOKUPFILE, NEWFILENAME, LOOKUPFILE_2,
                                                       BUTTON_START, BUTTON_CANCEL, OLDFILENAME));
  EXPECT_THAT(
      FocusAfterEach(Key::ShiftTab, 6),
      ElementsAre(BUTTON_CANCEL, BUTTON_START, LOOKUPFILE_2, NEWFILENAME, LOOKUPFILE, OLDFILENAME));
}

// Under the running look only NEWFILENAME, LOOKUPFILE_2 and BUTTON_CANCEL stay focusable, so the
// cycle has three members. Four Tabs from NEWFILENAME give LOOKUPFILE_2, BUTTON_CANCEL,
// NEWFILENAME and LOOKUPFILE_2 again.
TEST_F(KeyboardTest, TabCyclesAmongTheControlsTheRunningLookLeavesEnabled) {
  OpenActive();
  ShowRunningLook();
  // OLDFILENAME held the focus when the running look disabled it, so the focus must have passed on
  // to the output entry.
  EXPECT_EQ(Focused(), NEWFILENAME) << "the disabled entry handed the focus on";
  EXPECT_THAT(FocusAfterEach(Key::Tab, 4),
              ElementsAre(LOOKUPFILE_2, BUTTON_CANCEL, NEWFILENAME, LOOKUPFILE_2));
}

TEST_F(KeyboardTest, TabPassesOverHiddenControls) {
  OpenActive();
  // With the chooser button between the two entries hidden, a single Tab from OLDFILENAME lands
  // straight on NEWFILENAME.
  window_->SetVisible(LOOKUPFILE, false);
  Press(Key::Tab);
  EXPECT_EQ(Focused(), NEWFILENAME);
}

TEST_F(KeyboardTest, PromptHandsTheFocusToTheNextControlThatCanTakeIt) {
  OpenActive();
  // The focus is moved away first, so that focusing the prompt is a real change; the prompt then
  // forwards the focus to the next control that can take it.
  window_->Focus(BUTTON_CANCEL);
  window_->Focus(PROMPT1);
  EXPECT_EQ(Focused(), OLDFILENAME);
  // With both the entry and its chooser button disabled, the same request must skip over two
  // controls and reach NEWFILENAME.
  window_->SetEnabled(OLDFILENAME, false);
  window_->SetEnabled(LOOKUPFILE, false);
  window_->Focus(BUTTON_CANCEL);
  window_->Focus(PROMPT1);
  EXPECT_EQ(Focused(), NEWFILENAME) << "passed over the disabled entry and chooser";
}

TEST_F(KeyboardTest, LabelsAndHiddenOrDisabledControlsNeverTakeTheFocus) {
  OpenActive();
  // Focus requests on the labels are ignored, so the focus stays where opening put it.
  for (int label : {STRING2, STRING1}) {
    window_->Focus(label);
    EXPECT_EQ(Focused(), OLDFILENAME) << label;
  }
  // A mouse click on a label must not take the focus either.
  backend_.Click(*window_, STRING2);
  Events();
  EXPECT_EQ(Focused(), OLDFILENAME);
  window_->SetEnabled(NEWFILENAME, false);
  window_->Focus(NEWFILENAME);
  EXPECT_EQ(Focused(), OLDFILENAME);
  // The progress bar is refused as well.
  window_->Focus(PROGRESS_THERMOMETER);
  EXPECT_EQ(Focused(), OLDFILENAME);
}

// In each entry, both Enter and keypad Enter must produce exactly one Pressed event for
// BUTTON_START and leave the focus in that entry.
TEST_F(KeyboardTest, EnterInEitherEntryPressesConvertFileAndKeepsTheFocus) {
  OpenActive();
  for (int entry : {OLDFILENAME, NEWFILENAME}) {
    window_->Focus(entry);
    // The events caused by the focus change are taken here, so that only the key's events are
    // compared below.
    Events();
    for (Key key : {Key::Enter, Key::KeypadEnter}) {
      Press(key);
      EXPECT_THAT(Events(), ElementsAre(IsEvent(EventKind::Pressed, BUTTON_START))) << entry;
      EXPECT_EQ(Focused(), entry);
    }
  }
}

// While the running look keeps Convert File disabled, Enter in the focused output entry must
// produce no event at all.
TEST_F(KeyboardTest, EnterPressesNothingWhileConvertFileIsDisabled) {
  OpenActive();
  ShowRunningLook();
  Events();
  Press(Key::Enter);
  EXPECT_THAT(Events(), IsEmpty());
}

// Each pair of button and key starts from a fresh focus and an emptied event list, so that one key
// press maps to exactly one Pressed event for the focused button.
TEST_F(KeyboardTest, SpaceOrEnterPressesTheFocusedButton) {
  OpenActive();
  for (int button : {LOOKUPFILE, LOOKUPFILE_2, BUTTON_START}) {
    for (Key key : {Key::Space, Key::Enter}) {
      window_->Focus(button);
      Events();
      Press(key);
      // The key is printed as an int to show which of the two keys failed.
      EXPECT_THAT(Events(), ElementsAre(IsEvent(EventKind::Pressed, button)))
          << button << " key " << static_cast<int>(key);
    }
  }
}

// One click must both produce exactly one Pressed event and move the focus onto the button. The
// buttons are clicked in turn without clearing anything, because each Events() call has already
// taken the previous click's events.
TEST_F(KeyboardTest, MouseClickPressesAButtonAndGivesItTheFocus) {
  OpenActive();
  for (int button : {LOOKUPFILE, LOOKUPFILE_2, BUTTON_START}) {
    backend_.Click(*window_, button);
    EXPECT_THAT(Events(), ElementsAre(IsEvent(EventKind::Pressed, button))) << button;
    EXPECT_EQ(Focused(), button);
  }
}

// Every way of asking the window to close makes the one close request, and
// none closes the window by itself.
class CloseRequestTest : public BehaviourTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Maps each parameter string to one sequence of input. A string matching no branch does nothing,
  // so the test would then fail on an empty event list.
  void Ask(const std::string& how) {
    if (how == "Esc in an entry") {
      // This relies on OpenActive leaving the focus in the input entry.
      Press(Key::Escape);
    } else if (how == "Esc on a button") {
      // With a button focused, Esc must still ask for a close and must not press the button.
      window_->Focus(BUTTON_START);
      Press(Key::Escape);
    } else if (how == "Alt+F4") {
      Press(Key::AltF4);
    } else if (how == "Cancel/Exit clicked") {
      backend_.Click(*window_, BUTTON_CANCEL);
    } else if (how == "Space on Cancel/Exit") {
      // Space and Enter on Cancel/Exit must give a close request and no Pressed event, unlike on
      // the buttons in SpaceOrEnterPressesTheFocusedButton.
      window_->Focus(BUTTON_CANCEL);
      Press(Key::Space);
    } else if (how == "Enter on Cancel/Exit") {
      window_->Focus(BUTTON_CANCEL);
      Press(Key::Enter);
    } else if (how == "close box") {
      backend_.ClickCloseBox(*window_);
    }
  }
};

TEST_P(CloseRequestTest, MakesOneCloseRequestAndNoPressedEvent) {
  OpenActive();
  Ask(GetParam());
  EXPECT_THAT(Events(), ElementsAre(IsEvent(EventKind::CloseRequest)));
  // The window must still be shown, because closing is left to the program's answer to the
  // request.
  EXPECT_TRUE(backend_.IsShown(*window_)) << "the window closed by itself";
}

// Each string must match a branch of Ask exactly.
INSTANTIATE_TEST_SUITE_P(EveryWay, CloseRequestTest,
                         ::testing::Values("Esc in an entry", "Esc on a button", "Alt+F4",
                                           "Cancel/Exit clicked", "Space on Cancel/Exit",
                                           "Enter on Cancel/Exit", "close box"));

TEST_F(KeyboardTest, HeldEscMakesOneRequest) {
  OpenActive();
  // Esc held, as the test name puts it, must still produce only one CloseRequest.
  Press(Key::Escape, 1);
  EXPECT_THAT(Events(), ElementsAre(IsEvent(EventKind::CloseRequest)));
}

}  // namespace
}  // namespace identstrip::ui::testing
