// The window's keyboard and mouse through the dialog manager: focus order,
// Enter, Space, Esc and the other ways of asking the window to close.
#include <utility>
#include <vector>

#include "tests/ui/win32/win32_window_fixture.h"

namespace identstrip::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using KeyboardTest = Win32WindowTest;

TEST_F(KeyboardTest, TabFollowsTheControlNumbersAndWraps) {
  OpenActive();
  ASSERT_EQ(Focused(), OLDFILENAME);
  EXPECT_THAT(FocusAfterEach({VK_TAB}, 6), ElementsAre(LOOKUPFILE, NEWFILENAME, LOOKUPFILE_2,
                                                       BUTTON_START, BUTTON_CANCEL, OLDFILENAME));
  EXPECT_THAT(
      FocusAfterEach({VK_SHIFT, VK_TAB}, 6),
      ElementsAre(BUTTON_CANCEL, BUTTON_START, LOOKUPFILE_2, NEWFILENAME, LOOKUPFILE, OLDFILENAME));
}

// The dialog manager's own Tab handling asks the buttons what they are and
// may restyle them; the owner-drawn ones must stay owner-drawn and look as
// before, and Enter must still press the button the keys reached.
TEST_F(KeyboardTest, ATabCycleEitherWayLeavesTheOwnerDrawnButtonsAsTheyWere) {
  OpenActive();
  SetCursorPos(0, 0);  // no button under the mouse
  SendMessageA(Top(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  const auto shown = [this] {
    RedrawWindow(Top(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Events(60);
    std::vector<std::vector<COLORREF>> pixels;
    for (int button : {LOOKUPFILE, LOOKUPFILE_2, BUTTON_START}) {
      pixels.push_back(ShownPixels(Control(button)));
    }
    return pixels;
  };
  const auto before = shown();
  for (const auto keys : {std::initializer_list<WORD>{VK_TAB}, {VK_SHIFT, VK_TAB}}) {
    const bool backwards = keys.size() > 1;
    ASSERT_EQ(FocusAfterEach(keys, 6).back(), OLDFILENAME) << "backwards " << backwards;
    for (int button : {LOOKUPFILE, LOOKUPFILE_2, BUTTON_START}) {
      const auto style = static_cast<DWORD>(GetWindowLongPtrA(Control(button), GWL_STYLE));
      EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW))
          << "button " << button << " backwards " << backwards;
    }
    EXPECT_EQ(shown(), before) << "backwards " << backwards;
  }
  for (const auto& [presses, button] :
       {std::pair{1, LOOKUPFILE}, std::pair{3, LOOKUPFILE_2}, std::pair{4, BUTTON_START}}) {
    window_->Focus(OLDFILENAME);
    Events();
    ASSERT_EQ(FocusAfterEach({VK_TAB}, presses).back(), button);
    testing::PressKey(VK_RETURN);
    EXPECT_THAT(Events(), ElementsAre(IsEvent(EventKind::Pressed, button))) << button;
  }
}

TEST_F(KeyboardTest, TabCyclesAmongTheControlsTheRunningLookLeavesEnabled) {
  OpenActive();
  ShowRunningLook();
  EXPECT_EQ(Focused(), NEWFILENAME) << "the disabled entry handed the focus on";
  EXPECT_EQ(GetFocus(), Control(NEWFILENAME));
  EXPECT_THAT(FocusAfterEach({VK_TAB}, 4),
              ElementsAre(LOOKUPFILE_2, BUTTON_CANCEL, NEWFILENAME, LOOKUPFILE_2));
}

// Only the control that has the focus hands it on when it is disabled or
// hidden, not one that had it before Tab or a click moved it on.
TEST_F(KeyboardTest, AControlTheFocusHasLeftKeepsItsHandsOffTheFocus) {
  for (const bool by_click : {false, true}) {
    for (const bool hide : {false, true}) {
      OpenActive();
      if (by_click) {
        testing::ClickOn(Control(LOOKUPFILE_2));
      } else {
        FocusAfterEach({VK_TAB}, 3);
      }
      Events();
      ASSERT_EQ(GetFocus(), Control(LOOKUPFILE_2));
      if (hide) {
        window_->SetVisible(OLDFILENAME, false);
      } else {
        window_->SetEnabled(OLDFILENAME, false);
      }
      EXPECT_EQ(GetFocus(), Control(LOOKUPFILE_2)) << "click " << by_click << " hide " << hide;
      EXPECT_EQ(Focused(), LOOKUPFILE_2);
      window_->SetVisible(OLDFILENAME, true);
      window_->SetEnabled(OLDFILENAME, true);
    }
  }
}

TEST_F(KeyboardTest, PromptHandsTheFocusToTheNextControlThatCanTakeIt) {
  OpenActive();
  window_->Focus(BUTTON_CANCEL);
  window_->Focus(PROMPT1);
  EXPECT_EQ(GetFocus(), Control(OLDFILENAME));
  window_->SetEnabled(OLDFILENAME, false);
  window_->SetEnabled(LOOKUPFILE, false);
  window_->Focus(BUTTON_CANCEL);
  window_->Focus(PROMPT1);
  EXPECT_EQ(Focused(), NEWFILENAME) << "passed over the disabled entry and chooser";
}

TEST_F(KeyboardTest, LabelsAndHiddenOrDisabledControlsNeverTakeTheFocus) {
  OpenActive();
  for (int label : {STRING2, STRING1}) {
    window_->Focus(label);
    EXPECT_EQ(Focused(), OLDFILENAME) << label;
  }
  testing::ClickOn(Control(STRING2));
  Events();
  EXPECT_EQ(Focused(), OLDFILENAME);
  window_->SetEnabled(NEWFILENAME, false);
  window_->Focus(NEWFILENAME);
  window_->Focus(PROGRESS_THERMOMETER);
  EXPECT_EQ(Focused(), OLDFILENAME);
}

TEST_F(KeyboardTest, EnterInEitherEntryPressesConvertFileAndKeepsTheFocus) {
  OpenActive();
  for (int entry : {OLDFILENAME, NEWFILENAME}) {
    window_->Focus(entry);
    Events();
    testing::PressKey(VK_RETURN);
    EXPECT_THAT(Events(), ElementsAre(IsEvent(EventKind::Pressed, BUTTON_START))) << entry;
    EXPECT_EQ(Focused(), entry);
  }
}

TEST_F(KeyboardTest, EnterPressesNothingWhileConvertFileIsDisabled) {
  OpenActive();
  ShowRunningLook();
  Events();
  testing::PressKey(VK_RETURN);
  EXPECT_THAT(Events(), IsEmpty());
}

TEST_F(KeyboardTest, SpaceOrEnterPressesTheFocusedButton) {
  OpenActive();
  for (int button : {LOOKUPFILE, LOOKUPFILE_2, BUTTON_START}) {
    for (WORD key : {VK_SPACE, VK_RETURN}) {
      window_->Focus(button);
      Events();
      testing::PressKey(key);
      EXPECT_THAT(Events(), ElementsAre(IsEvent(EventKind::Pressed, button)))
          << button << " key " << key;
    }
  }
}

TEST_F(KeyboardTest, MouseClickPressesAButtonAndGivesItTheFocus) {
  OpenActive();
  for (int button : {LOOKUPFILE, LOOKUPFILE_2, BUTTON_START}) {
    testing::ClickOn(Control(button));
    EXPECT_THAT(Events(), ElementsAre(IsEvent(EventKind::Pressed, button))) << button;
    EXPECT_EQ(Focused(), button);
  }
}

// The system makes a second quick click a double click; it is a click all the
// same, and the owner-drawn buttons take the focus with it as with the first.
TEST_F(KeyboardTest, AQuickSecondClickPressesTheButtonAgainAndTakesTheFocus) {
  OpenActive();
  for (int button : {LOOKUPFILE, LOOKUPFILE_2, BUTTON_START}) {
    testing::ClickOn(Control(button));
    EXPECT_THAT(Events(30), ElementsAre(IsEvent(EventKind::Pressed, button))) << button;
    window_->Focus(OLDFILENAME);
    testing::ClickOn(Control(button));
    EXPECT_THAT(Events(), ElementsAre(IsEvent(EventKind::Pressed, button))) << button;
    EXPECT_EQ(Focused(), button);
  }
}

// Every way of asking the window to close makes the one close request, and
// none closes the window by itself.
class CloseRequestTest : public Win32WindowTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void Ask(const std::string& how) {
    if (how == "Esc in an entry") {
      testing::PressKey(VK_ESCAPE);
    } else if (how == "Esc on a button") {
      window_->Focus(BUTTON_START);
      testing::PressKey(VK_ESCAPE);
    } else if (how == "Alt+F4") {
      testing::PressKeys({VK_MENU, VK_F4});
    } else if (how == "Cancel/Exit clicked") {
      testing::ClickOn(Control(BUTTON_CANCEL));
    } else if (how == "Space on Cancel/Exit") {
      window_->Focus(BUTTON_CANCEL);
      testing::PressKey(VK_SPACE);
    } else if (how == "Enter on Cancel/Exit") {
      window_->Focus(BUTTON_CANCEL);
      testing::PressKey(VK_RETURN);
    } else if (how == "close box") {
      // The close box at the right of the title bar that the system draws.
      RECT frame{};
      GetWindowRect(Top(), &frame);
      const int border = GetSystemMetrics(SM_CXFIXEDFRAME);
      const int caption = GetSystemMetrics(SM_CYCAPTION);
      testing::ClickAt({frame.right - border - GetSystemMetrics(SM_CXSIZE) / 2,
                        frame.top + GetSystemMetrics(SM_CYFIXEDFRAME) + caption / 2});
    } else if (how == "Close on the system menu") {
      PostMessageA(Top(), WM_SYSCOMMAND, SC_CLOSE, 0);
    }
  }
};

TEST_P(CloseRequestTest, MakesOneCloseRequestAndNoPressedEvent) {
  OpenActive();
  Ask(GetParam());
  EXPECT_THAT(Events(100), ElementsAre(IsEvent(EventKind::CloseRequest)));
  EXPECT_TRUE(IsWindowVisible(Top())) << "the window closed by itself";
}

INSTANTIATE_TEST_SUITE_P(EveryWay, CloseRequestTest,
                         ::testing::Values("Esc in an entry", "Esc on a button", "Alt+F4",
                                           "Cancel/Exit clicked", "Space on Cancel/Exit",
                                           "Enter on Cancel/Exit", "close box",
                                           "Close on the system menu"));

TEST_F(KeyboardTest, HeldEscMakesOneRequest) {
  OpenActive();
  INPUT held[3] = {};
  for (INPUT& input : held) {
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_ESCAPE;
  }
  held[2].ki.dwFlags = KEYEVENTF_KEYUP;  // down, down again as the key repeats, up
  SendInput(3, held, sizeof(INPUT));
  EXPECT_THAT(Events(), ElementsAre(IsEvent(EventKind::CloseRequest)));
}

TEST_F(KeyboardTest, CloseClosesTheWindowAndEndsItsEvents) {
  OpenActive();
  window_->SetTimerPeriod(1);
  const HWND top = Top();
  window_->Close();
  EXPECT_FALSE(IsWindow(top));
  EXPECT_EQ(window_->NextEvent().kind, EventKind::CloseRequest);
}

}  // namespace
}  // namespace identstrip::ui
