// Under a high-contrast scheme a disabled "Convert File" reads as disabled:
// its text in the scheme's grey text colour, as every other disabled control
// shows it, not embossed in the scheme's (often white) highlight.
#include <algorithm>
#include <array>
#include <vector>

#include "tests/ui/win32/win32_window_fixture.h"
#include "ui/toolkit/win32/win32_painting.h"
#include "ui/toolkit/win32/win32_theme.h"

namespace identstrip::ui {
namespace {

// The colours of Windows' "High Contrast Black" that a disabled button uses.
constexpr std::array<int, 6> ELEMENTS{COLOR_BTNFACE,   COLOR_BTNTEXT,  COLOR_GRAYTEXT,
                                      COLOR_3DHILIGHT, COLOR_3DSHADOW, COLOR_WINDOWFRAME};
constexpr std::array<COLORREF, 6> HIGH_CONTRAST_BLACK{RGB(0, 0, 0),       RGB(255, 255, 255),
                                                      RGB(63, 242, 63),   RGB(255, 255, 255),
                                                      RGB(128, 128, 128), RGB(255, 255, 255)};
constexpr COLORREF WHITE = RGB(255, 255, 255);

// The scheme's colours, and back to the session's when done.
class SchemeColors {
 public:
  SchemeColors() {
    for (std::size_t i = 0; i < ELEMENTS.size(); ++i) saved_[i] = GetSysColor(ELEMENTS[i]);
    SetSysColors(static_cast<int>(ELEMENTS.size()), ELEMENTS.data(), HIGH_CONTRAST_BLACK.data());
  }
  ~SchemeColors() {
    SetSysColors(static_cast<int>(ELEMENTS.size()), ELEMENTS.data(), saved_.data());
  }
  SchemeColors(const SchemeColors&) = delete;
  SchemeColors& operator=(const SchemeColors&) = delete;

 private:
  std::array<COLORREF, 6> saved_{};
};

// The pixels inside a disabled "Convert File" of 90 by 24 pixels drawn
// without a style, within its border.
std::vector<COLORREF> DisabledTextButton(bool high_contrast) {
  constexpr RECT RECT_DRAWN{0, 0, 90, 24};
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, RECT_DRAWN.right, RECT_DRAWN.bottom);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const win32::ButtonTheme no_style;  // opened for no window: the classic look
  win32::ButtonLook look{};
  look.disabled = true;
  win32::PaintTextButton(memory, RECT_DRAWN, "Convert File",
                         static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), RGB(0, 0, 128), look,
                         no_style, high_contrast);
  std::vector<COLORREF> inside;
  for (int y = 4; y < RECT_DRAWN.bottom - 4; ++y) {
    for (int x = 4; x < RECT_DRAWN.right - 4; ++x) inside.push_back(GetPixel(memory, x, y));
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return inside;
}

bool Holds(const std::vector<COLORREF>& pixels, COLORREF color) {
  return std::find(pixels.begin(), pixels.end(), color) != pixels.end();
}

TEST(DisabledTextButtonTest, IsGreyTextUnderHighContrastAndEmbossedInTheClassicLook) {
  const SchemeColors scheme;
  const struct {
    bool high_contrast;
    bool grey_text, highlight;
  } cases[] = {
      {true, true, false},   // the scheme's grey text, nothing in its highlight
      {false, false, true},  // the classic embossed text: highlight and shadow
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.high_contrast ? "high contrast" : "classic");
    const std::vector<COLORREF> inside = DisabledTextButton(c.high_contrast);
    EXPECT_EQ(Holds(inside, RGB(63, 242, 63)), c.grey_text);
    EXPECT_EQ(Holds(inside, WHITE), c.highlight);
  }
}

class HighContrastWindowTest : public Win32WindowTest {
 protected:
  void TearDown() override {
    if (turned_on_) {
      HIGHCONTRASTW off{sizeof(off), 0, nullptr};
      SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof(off), &off, SPIF_SENDCHANGE);
    }
  }
  bool TurnOn() {
    HIGHCONTRASTW on{sizeof(on), HCF_HIGHCONTRASTON, nullptr};
    SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof(on), &on, SPIF_SENDCHANGE);
    HIGHCONTRASTW now{sizeof(now), 0, nullptr};
    turned_on_ = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(now), &now, 0) != 0 &&
                 (now.dwFlags & HCF_HIGHCONTRASTON) != 0;
    return turned_on_;
  }
  bool turned_on_ = false;
};

TEST_F(HighContrastWindowTest, DuringARunConvertFileIsGreyTextLikeTheOtherDisabledControls) {
  OpenActive();
  if (!TurnOn()) GTEST_SKIP() << "this Wine keeps no high-contrast setting";
  const SchemeColors scheme;
  ShowRunningLook();
  RedrawWindow(Top(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Events(60);
  const std::vector<COLORREF> shown = ShownPixels(Control(BUTTON_START));
  EXPECT_TRUE(Holds(shown, RGB(63, 242, 63))) << "the text in the scheme's grey";
}

}  // namespace
}  // namespace identstrip::ui
