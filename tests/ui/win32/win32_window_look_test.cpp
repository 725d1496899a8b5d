// The buttons the window draws itself, in the active visual style and in the
// classic look, with the default and focus states visible in both.
#include <vector>

#include "tests/ui/win32/win32_window_fixture.h"
#include "ui/toolkit/win32/win32_controls.h"
// The style's functions and parts, after windows.h.
#include <uxtheme.h>
#include <vsstyle.h>

namespace identstrip::ui {
namespace {

using LookTest = Win32WindowTest;

// What the style's part looks like at `size`, on the window's background.
std::vector<COLORREF> PartPixels(HWND window, const wchar_t* theme_class, int part, int state,
                                 SIZE size) {
  HTHEME theme = OpenThemeData(window, theme_class);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size.cx, size.cy);
  HGDIOBJ old = SelectObject(memory, bitmap);
  RECT rect{0, 0, size.cx, size.cy};
  FillRect(memory, &rect, GetSysColorBrush(COLOR_BTNFACE));
  if (theme != nullptr) DrawThemeBackground(theme, memory, part, state, &rect, nullptr);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) pixels.push_back(GetPixel(memory, x, y));
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (theme != nullptr) CloseThemeData(theme);
  return pixels;
}

// The outermost ring of pixels: the part's border, untouched by the text or
// the picture inside it.
std::vector<COLORREF> Border(const std::vector<COLORREF>& pixels, SIZE size) {
  std::vector<COLORREF> ring;
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) {
      if (x == 0 || y == 0 || x == size.cx - 1 || y == size.cy - 1) {
        ring.push_back(pixels[static_cast<std::size_t>(y * size.cx + x)]);
      }
    }
  }
  return ring;
}

class ButtonLookTest : public LookTest {
 protected:
  void SetUp() override {
    LookTest::SetUp();
    OpenActive();
    SetCursorPos(0, 0);  // no button under the mouse
    // Focus cues shown, as after the first key press.
    SendMessageA(Top(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    Redraw();
  }

  void Redraw() {
    RedrawWindow(Top(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Events(60);
  }

  void UseClassicLook() {
    // No style for this window: the theme-change message it sends makes the
    // window look for its parts again, and find none.
    SetWindowTheme(Top(), L" ", L" ");
    Events(60);
    Redraw();
  }

  // Convert File as the default button (the focus in an entry), with the
  // focus, and plain (the focus on the other push button).
  std::vector<std::vector<COLORREF>> ConvertFileInEachState() {
    std::vector<std::vector<COLORREF>> shown;
    for (int focus : {OLDFILENAME, BUTTON_START, BUTTON_CANCEL}) {
      window_->Focus(focus);
      Redraw();
      shown.push_back(ShownPixels(Control(BUTTON_START)));
    }
    return shown;
  }
};

TEST_F(ButtonLookTest, ConvertFileWearsTheStylesDefaultPushButton) {
  if (!win32_->Themed()) GTEST_SKIP() << "no visual style is active here";
  const SIZE size = win32::ClientSize(Control(BUTTON_START));
  EXPECT_EQ(Border(ShownPixels(Control(BUTTON_START)), size),
            Border(PartPixels(Top(), L"BUTTON", BP_PUSHBUTTON, PBS_DEFAULTED, size), size));
  window_->Focus(BUTTON_CANCEL);
  Redraw();
  EXPECT_EQ(Border(ShownPixels(Control(BUTTON_START)), size),
            Border(PartPixels(Top(), L"BUTTON", BP_PUSHBUTTON, PBS_NORMAL, size), size));
}

TEST_F(ButtonLookTest, TheChoosersAreFlatUntilTheMouseComesAndThenWearTheToolbarButton) {
  if (!win32_->Themed()) GTEST_SKIP() << "no visual style is active here";
  const HWND chooser = Control(LOOKUPFILE);
  const SIZE size = win32::ClientSize(chooser);
  const std::vector<COLORREF> flat(Border(ShownPixels(chooser), size).size(),
                                   GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(Border(ShownPixels(chooser), size), flat);
  RECT rect{};
  GetWindowRect(chooser, &rect);
  SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  ASSERT_TRUE(
      RunMessagesUntil(*win32_, [&] { return Border(ShownPixels(chooser), size) != flat; }));
  EXPECT_EQ(Border(ShownPixels(chooser), size),
            Border(PartPixels(Top(), L"TOOLBAR", TP_BUTTON, TS_HOT, size), size));
}

TEST_F(ButtonLookTest, WithoutAStyleConvertFileIsTheClassicButtonWithTheBlackDefaultFrame) {
  UseClassicLook();
  EXPECT_FALSE(win32_->Themed());
  const SIZE size = win32::ClientSize(Control(BUTTON_START));
  const std::vector<COLORREF> frame(Border(ShownPixels(Control(BUTTON_START)), size).size(),
                                    GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(Border(ShownPixels(Control(BUTTON_START)), size), frame);
}

TEST_F(ButtonLookTest, TheDefaultAndTheFocusShowInEitherLook) {
  for (const bool classic : {false, true}) {
    SCOPED_TRACE(classic ? "classic" : "styled");
    if (classic) UseClassicLook();
    const auto shown = ConvertFileInEachState();
    EXPECT_NE(shown[0], shown[1]) << "the focus shows";
    EXPECT_NE(shown[0], shown[2]) << "the default shows";
    EXPECT_NE(shown[1], shown[2]);
  }
}

}  // namespace
}  // namespace identstrip::ui
