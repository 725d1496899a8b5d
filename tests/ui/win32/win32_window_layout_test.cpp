// The window as the definition lays it out: sizes from the measured font,
// the frame, the place on the screen, the controls' kinds and looks.
#include <algorithm>

#include "tests/ui/win32/win32_window_fixture.h"
#include "tests/ui/win32/window_layout_check.h"
#include "ui/toolkit/dialog_units.h"

namespace identstrip::ui {
namespace {

using LayoutTest = Win32WindowTest;

// The font is made for the DPI of the window's monitor, which the window
// program, aware of each monitor's scale, is told as it is.
TEST_F(LayoutTest, TheUnitsComeFromTheWindowFontMadeForItsDpi) {
  // GetObjectA returns the number of bytes it copied and zero on failure, so the assert stops the
  // test before any field of an unfilled LOGFONTA is checked.
  LOGFONTA font{};
  ASSERT_TRUE(GetObjectA(win32_->Font(), sizeof(font), &font));
  EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");
  EXPECT_EQ(font.lfWeight, 400);
  EXPECT_FALSE(font.lfItalic);
  EXPECT_FALSE(font.lfUnderline);
  EXPECT_EQ(win32_->Dpi(), GetDpiForWindow(Top()));
  // A negative lfHeight asks for the character height without internal leading; at 96 DPI
  // MulDiv(8, 96, 72) rounds 10.67 to 11, giving -11, and at 144 DPI it gives -16.
  EXPECT_EQ(font.lfHeight, -MulDiv(8, static_cast<int>(GetDpiForWindow(Top())), 72));
  testing::ExpectLaidOutByTheUnitRule(*win32_, MainWindowDefinition());
}

// The per-DPI child run started from the DPI test leaves this test out of its filter.
TEST_F(LayoutTest, TheWholeWindowGrowsWithItsFont) {
  WindowDefinition larger = MainWindowDefinition();
  larger.font.point_size = 12;
  // A second window, built from a copy of the definition with a 12-point font, is compared with
  // the fixture's 8-point one; it lives until the test ends.
  const auto grown = TestToolkit().CreateWindow(larger, variables_);
  ASSERT_NE(grown, nullptr);
  const auto& window = static_cast<win32::Win32Window&>(*grown);
  EXPECT_GT(window.MeasuredUnits().width, win32_->MeasuredUnits().width);
  EXPECT_GT(window.MeasuredUnits().height, win32_->MeasuredUnits().height);
  testing::ExpectLaidOutByTheUnitRule(window, larger);
}

TEST_F(LayoutTest, AFixedFrameCentredInTheWorkArea) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(Top(), GWL_STYLE));
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME) << "the user cannot resize it";
  EXPECT_EQ(GetParent(Top()), nullptr);
  EXPECT_EQ(GetWindow(Top(), GW_OWNER), nullptr);
  EXPECT_EQ(GetMenu(Top()), nullptr);
  EXPECT_NE(GetClassLongPtrA(Top(), GCLP_HICONSM), 0u) << "an icon in the title bar";

  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT outer{};
  GetWindowRect(Top(), &outer);
  // Centring is checked for the outer frame, caption and borders included, within the work area,
  // which leaves out the taskbar.
  const PixelPoint place = CentredPlace({work.left, work.top, work.right, work.bottom},
                                        {outer.right - outer.left, outer.bottom - outer.top});
  EXPECT_EQ(outer.left, place.x);
  EXPECT_EQ(outer.top, place.y);
}

TEST_F(LayoutTest, TheControlsAtOpening) {
  OpenActive();
  for (const auto& control : MainWindowDefinition().controls) {
    // Only these two controls start hidden; every control, hidden or not, starts enabled.
    const bool hidden = control.number == STRING1 || control.number == PROGRESS_THERMOMETER;
    EXPECT_EQ(IsWindowVisible(Control(control.number)) != 0, !hidden) << control.name;
    EXPECT_TRUE(IsWindowEnabled(Control(control.number))) << control.name;
  }
  EXPECT_EQ(TextOf(PROMPT1), "\"Old\" filename:");
  EXPECT_EQ(TextOf(STRING2), "\"New\" filename");
  // The folder buttons carry their names as texts that they do not show.
  EXPECT_EQ(TextOf(LOOKUPFILE), INPUT_CHOOSER_TITLE);
  EXPECT_EQ(TextOf(BUTTON_START), "Convert File");
  // SS_NOPREFIX makes a static show an ampersand as itself instead of underlining the next letter.
  for (int label : {PROMPT1, STRING2, STRING1}) {
    EXPECT_TRUE(GetWindowLongPtrA(Control(label), GWL_STYLE) & SS_NOPREFIX) << label;
  }
  const HWND bar = Control(PROGRESS_THERMOMETER);
  // With wParam TRUE, PBM_GETRANGE returns the low limit and with FALSE the high one, so the range
  // is 0 to 100.
  EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, TRUE, 0), 0);
  EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 100);
  EXPECT_FALSE(GetWindowLongPtrA(bar, GWL_STYLE) & PBS_SMOOTH) << "segmented";
}

// Colours must match exactly; a pixel blended by antialiasing does not count.
bool Has(const std::vector<COLORREF>& pixels, COLORREF color) {
  return std::find(pixels.begin(), pixels.end(), color) != pixels.end();
}

TEST_F(LayoutTest, ConvertFileIsWrittenInNavyAndTheChoosersShowTheFolder) {
  OpenActive();
  // The pixels are read back from the screen, so the window and its children are painted first and
  // given time to finish.
  RedrawWindow(Top(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Events(100);
  constexpr COLORREF NAVY = RGB(0, 0, 128);
  constexpr COLORREF FOLDER = RGB(0xff, 0xd8, 0x4d);
  EXPECT_TRUE(Has(ShownPixels(Control(BUTTON_START)), NAVY));
  // Cancel serves as the contrast: navy text belongs to Convert File alone.
  EXPECT_FALSE(Has(ShownPixels(Control(BUTTON_CANCEL)), NAVY));
  for (int chooser : {LOOKUPFILE, LOOKUPFILE_2}) {
    EXPECT_TRUE(Has(ShownPixels(Control(chooser)), FOLDER)) << chooser;
  }
}

}  // namespace
}  // namespace identstrip::ui
