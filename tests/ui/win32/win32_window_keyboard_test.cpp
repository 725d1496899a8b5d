// What only the dialog manager's keyboard and the system's mouse do to the
// window: owner-drawn buttons through a Tab cycle, the focus a control has
// left, double clicks and the system menu. The keyboard's rules themselves
// are the behaviour suite's.
#include <utility>
#include <vector>

#include "tests/ui/win32/win32_window_fixture.h"

namespace identstrip::ui {
namespace {

using ::testing::ElementsAre;

using Win32KeyboardTest = Win32WindowTest;

// The dialog manager's own Tab handling asks the buttons what they are and
// may restyle them; the owner-drawn ones must stay owner-drawn and look as
// before, and Enter must still press the button the keys reached.
TEST_F(Win32KeyboardTest, ATabCycleEitherWayLeavesTheOwnerDrawnButtonsAsTheyWere) {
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

// Only the control that has the focus hands it on when it is disabled or
// hidden, not one that had it before Tab or a click moved it on.
TEST_F(Win32KeyboardTest, AControlTheFocusHasLeftKeepsItsHandsOffTheFocus) {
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

// The system makes a second quick click a double click; it is a click all the
// same, and the owner-drawn buttons take the focus with it as with the first.
TEST_F(Win32KeyboardTest, AQuickSecondClickPressesTheButtonAgainAndTakesTheFocus) {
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

// The system menu's Close is one more way of asking the window to close
// (the others are the behaviour suite's); it makes the one close request.
TEST_F(Win32KeyboardTest, CloseOnTheSystemMenuMakesOneCloseRequest) {
  OpenActive();
  PostMessageA(Top(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_THAT(Events(100), ElementsAre(IsEvent(EventKind::CloseRequest)));
  EXPECT_TRUE(IsWindowVisible(Top())) << "the window closed by itself";
}

}  // namespace
}  // namespace identstrip::ui
