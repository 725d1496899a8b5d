// "Make text bigger": the user's text scale makes the window's font, and the
// window laid out in its dialog units, larger in proportion.
#include <string>

#include "tests/ui/win32/win32_window_fixture.h"
#include "ui/toolkit/win32/win32_controls.h"

namespace identstrip::ui {
namespace {

constexpr const wchar_t* ACCESSIBILITY = L"Software\\Microsoft\\Accessibility";

void SetTextScale(DWORD percent) {
  if (percent == 0) {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, ACCESSIBILITY, L"TextScaleFactor");
    return;
  }
  RegSetKeyValueW(HKEY_CURRENT_USER, ACCESSIBILITY, L"TextScaleFactor", REG_DWORD, &percent,
                  sizeof(percent));
}

// The client area of the window as created under the text scale.
SIZE ClientUnderTextScale(DWORD percent) {
  SetTextScale(percent);
  std::string input, output;
  std::uint8_t shown = 0;
  const std::array<BoundVariable, 3> variables{&input, &output, &shown};
  const auto window = TestToolkit().CreateWindow(MainWindowDefinition(), variables);
  SetTextScale(0);
  if (window == nullptr) return {};
  return win32::ClientSize(static_cast<win32::Win32Window&>(*window).Handle());
}

TEST(TextScaleTest, TheWindowGrowsWithTheTextScale) {
  const SIZE usual = ClientUnderTextScale(0);
  ASSERT_GT(usual.cx, 0);
  const SIZE same = ClientUnderTextScale(100);
  EXPECT_EQ(same.cx, usual.cx);
  EXPECT_EQ(same.cy, usual.cy);
  const SIZE larger = ClientUnderTextScale(150);
  EXPECT_NEAR(larger.cx, usual.cx * 1.5, usual.cx * 1.5 * 0.15);
  EXPECT_NEAR(larger.cy, usual.cy * 1.5, usual.cy * 1.5 * 0.15);
  // A bitmap face (Wine's "MS Sans Serif") stops at its largest size; a
  // scaled one grows on. Never smaller, though.
  const SIZE largest = ClientUnderTextScale(225);
  EXPECT_GE(largest.cx, larger.cx);
  EXPECT_GE(largest.cy, larger.cy);
}

}  // namespace
}  // namespace identstrip::ui
