// The window at the display scale of its monitor: made for its DPI as it
// opens, and laid out again when the DPI changes, as the unit rule says for
// the font measured at each DPI. Run with the program's own manifest.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/win32/child_process.h"
#include "tests/ui/win32/win32_window_fixture.h"
#include "tests/ui/win32/window_layout_check.h"
#include "ui/toolkit/dialog_units.h"
#include "ui/toolkit/win32/win32_controls.h"

namespace identstrip::ui {
namespace {

using DpiTest = Win32WindowTest;

constexpr COLORREF FOLDER = RGB(0xff, 0xd8, 0x4d);

// The font of the definition, made and measured apart from the window.
BaseUnits UnitsOfFontAt(UINT dpi) {
  const FontDefinition& definition = MainWindowDefinition().font;
  const std::string family(definition.family);
  HFONT font = CreateFontA(-MulDiv(definition.point_size, static_cast<int>(dpi), 72), 0, 0, 0,
                           definition.weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, family.c_str());
  const BaseUnits units =
      BaseUnitsOf(testing::TextSize(font, MEASURING_LETTERS).cx, testing::CellHeight(font));
  DeleteObject(font);
  return units;
}

// The smallest rectangle, relative to the control, holding the pixels of
// `color` that the screen shows of it.
RECT ExtentOf(HWND control, COLORREF color) {
  RECT rect{};
  GetWindowRect(control, &rect);
  RECT extent{rect.right, rect.bottom, rect.left, rect.top};
  HDC screen = GetDC(nullptr);
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      if (GetPixel(screen, x, y) != color) continue;
      extent = {std::min<LONG>(extent.left, x), std::min<LONG>(extent.top, y),
                std::max<LONG>(extent.right, x + 1), std::max<LONG>(extent.bottom, y + 1)};
    }
  }
  ReleaseDC(nullptr, screen);
  OffsetRect(&extent, -rect.left, -rect.top);
  return extent;
}

TEST_F(DpiTest, TheProgramIsAwareOfEachMonitorsScaleAndUsesTheStyledControls) {
  // Per-monitor aware; Wine knows no second version of it and runs the first.
  EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(Top())),
            DPI_AWARENESS_PER_MONITOR_AWARE);
  // The loader took the common controls from the side-by-side assembly the
  // manifest names, not the old ones of the system folder.
  char path[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameA(GetModuleHandleA("comctl32.dll"), path, sizeof(path)), 0u);
  std::string loaded(path);
  std::transform(loaded.begin(), loaded.end(), loaded.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  EXPECT_THAT(loaded,
              ::testing::HasSubstr("microsoft.windows.common-controls_6595b64144ccf1df_6.0."));
}

// The system moves the window to a monitor of another scale: it sends the
// new DPI with a rectangle for the window, scaled from the old one.
TEST_F(DpiTest, ADpiChangeLaysTheWindowOutAgainForTheNewFont) {
  OpenActive();
  SetCursorPos(0, 0);  // no chooser button under the mouse
  const UINT first = win32_->Dpi();
  std::map<UINT, SIZE> clients;
  for (const UINT dpi : {first * 3 / 2, first * 5 / 4, first * 2, first}) {
    SCOPED_TRACE(dpi);
    RECT outer{};
    GetWindowRect(Top(), &outer);
    const UINT old_dpi = win32_->Dpi();
    const HFONT old_font = win32_->Font();
    RECT suggested{outer.left + 10, outer.top + 5,
                   outer.left + 10 + MulDiv(outer.right - outer.left, dpi, old_dpi),
                   outer.top + 5 + MulDiv(outer.bottom - outer.top, dpi, old_dpi)};
    SendMessageA(Top(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    RedrawWindow(Top(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const std::vector<Event> events = Events(100);

    EXPECT_EQ(win32_->Dpi(), dpi);
    LOGFONTA font{};
    ASSERT_TRUE(GetObjectA(win32_->Font(), sizeof(font), &font));
    EXPECT_EQ(font.lfHeight, -MulDiv(8, static_cast<int>(dpi), 72));
    EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");
    if (old_dpi != dpi) {
      EXPECT_EQ(GetObjectType(old_font), 0u) << "the old font is deleted";
    }
    const BaseUnits units = UnitsOfFontAt(dpi);
    EXPECT_EQ(win32_->MeasuredUnits().width, units.width);
    EXPECT_EQ(win32_->MeasuredUnits().height, units.height);
    testing::ExpectLaidOutByTheUnitRule(*win32_, MainWindowDefinition());

    RECT now{};
    GetWindowRect(Top(), &now);
    EXPECT_EQ(now.left, suggested.left);
    EXPECT_EQ(now.top, suggested.top);
    if (old_dpi != dpi) {
      EXPECT_THAT(events, ::testing::Contains(IsEvent(EventKind::Sized)));
    }

    // The folder picture is drawn to the new button's size: all but an
    // eighth of the button's shorter side on each side.
    for (const int chooser : {LOOKUPFILE, LOOKUPFILE_2}) {
      const SIZE button = win32::ClientSize(Control(chooser));
      const int shorter = std::min(button.cx, button.cy);
      const RECT folder = ExtentOf(Control(chooser), FOLDER);
      EXPECT_GE(folder.right - folder.left, (shorter - 2 * (shorter / 8)) * 3 / 4) << chooser;
      EXPECT_LE(folder.right - folder.left, shorter - 2 * (shorter / 8)) << chooser;
    }
    clients[dpi] = win32::ClientSize(Top());
  }
  // Laid out, not stretched: the window grows about as the DPI does.
  const double ratio = static_cast<double>(clients[first * 3 / 2].cx) / clients[first].cx;
  EXPECT_NEAR(ratio, 1.5, 0.2);
  EXPECT_EQ(clients[first].cx, ClientPixels(MainWindowDefinition(), UnitsOfFontAt(first)).width);
}

// Run in a program of its own, started by the test below with the DPI of the
// screen set in the Wine prefix's registry before it starts.
constexpr char EXPECTED_DPI[] = "IDENTSTRIP_EXPECTED_DPI";
constexpr char LAYOUT_REPORT[] = "IDENTSTRIP_LAYOUT_REPORT";

TEST_F(DpiTest, OpensLaidOutForTheDpiOfTheScreen) {
  const char* expected = std::getenv(EXPECTED_DPI);
  const char* report = std::getenv(LAYOUT_REPORT);
  if (expected == nullptr || report == nullptr) GTEST_SKIP() << "run by the test below";
  const UINT dpi = static_cast<UINT>(std::atoi(expected));
  EXPECT_EQ(GetDpiForWindow(Top()), dpi);
  EXPECT_EQ(win32_->Dpi(), dpi);
  const BaseUnits units = UnitsOfFontAt(dpi);
  EXPECT_EQ(win32_->MeasuredUnits().width, units.width);
  EXPECT_EQ(win32_->MeasuredUnits().height, units.height);
  testing::ExpectLaidOutByTheUnitRule(*win32_, MainWindowDefinition());
  const SIZE client = win32::ClientSize(Top());
  std::ofstream(report) << win32_->Dpi() << ' ' << units.width << ' ' << units.height << ' '
                        << client.cx << ' ' << client.cy << '\n';
}

// The screen's DPI as Wine reads it when a program starts; 0 when unset.
class ScreenDpiSetting {
 public:
  ScreenDpiSetting() {
    DWORD size = sizeof(saved_);
    had_value_ = RegGetValueA(HKEY_CURRENT_USER, KEY, VALUE, RRF_RT_REG_DWORD, nullptr, &saved_,
                              &size) == ERROR_SUCCESS;
  }
  ~ScreenDpiSetting() {
    if (had_value_) {
      Set(saved_);
    } else {
      RegDeleteKeyValueA(HKEY_CURRENT_USER, KEY, VALUE);
    }
  }
  ScreenDpiSetting(const ScreenDpiSetting&) = delete;
  ScreenDpiSetting& operator=(const ScreenDpiSetting&) = delete;

  static bool Set(DWORD dpi) {
    return RegSetKeyValueA(HKEY_CURRENT_USER, KEY, VALUE, REG_DWORD, &dpi, sizeof(dpi)) ==
           ERROR_SUCCESS;
  }

 private:
  static constexpr char KEY[] = "Control Panel\\Desktop";
  static constexpr char VALUE[] = "LogPixels";
  DWORD saved_ = 0;
  bool had_value_ = false;
};

// Runs the test above, and the layout tests, in a new process of this
// program; its exit code, or -1 when it did not start.
int RunAtScreenDpi(UINT dpi, const std::string& report) {
  SetEnvironmentVariableA(EXPECTED_DPI, std::to_string(dpi).c_str());
  SetEnvironmentVariableA(LAYOUT_REPORT, report.c_str());
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, sizeof(self));
  // Not the test of a 12-point font: Wine's "MS Sans Serif" has no larger
  // size than the 8-point one at 144 DPI.
  std::string command = identstrip::testing::QuoteArgument(self) +
                        " --gtest_filter=DpiTest.OpensLaidOutForTheDpiOfTheScreen:LayoutTest.*"
                        "-LayoutTest.TheWholeWindowGrowsWithItsFont";
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                      nullptr, &startup, &process);
  SetEnvironmentVariableA(EXPECTED_DPI, nullptr);
  SetEnvironmentVariableA(LAYOUT_REPORT, nullptr);
  if (!started) return -1;
  CloseHandle(process.hThread);
  DWORD code = 1;
  if (WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
  }
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

TEST(ScreenDpiTest, TheWindowOpensLaidOutAtEveryScaleOfTheScreen) {
  if (std::getenv(EXPECTED_DPI) != nullptr) GTEST_SKIP() << "already at a DPI of its own";
  char folder[MAX_PATH] = {};
  GetTempPathA(sizeof(folder), folder);
  const std::string report = std::string(folder) + "identstrip-layout-report.txt";
  std::map<UINT, SIZE> clients;
  {
    ScreenDpiSetting setting;
    for (const UINT dpi : {96u, 120u, 144u}) {
      SCOPED_TRACE(dpi);
      DeleteFileA(report.c_str());
      ASSERT_TRUE(ScreenDpiSetting::Set(dpi));
      EXPECT_EQ(RunAtScreenDpi(dpi, report), 0);
      std::ifstream in(report);
      UINT shown_dpi = 0;
      int unit_width = 0, unit_height = 0;
      SIZE client{};
      ASSERT_TRUE(in >> shown_dpi >> unit_width >> unit_height >> client.cx >> client.cy);
      EXPECT_EQ(shown_dpi, dpi);
      clients[dpi] = client;
      std::printf("at %u DPI: w %d, h %d, client area %ld x %ld\n", dpi, unit_width, unit_height,
                  client.cx, client.cy);
      RecordProperty("client_at_" + std::to_string(dpi),
                     std::to_string(client.cx) + "x" + std::to_string(client.cy));
    }
  }
  DeleteFileA(report.c_str());
  // Laid out for the font at 144 DPI, not stretched from 96: about 1.5 times.
  EXPECT_NEAR(static_cast<double>(clients[144].cx) / clients[96].cx, 1.5, 0.2);
  EXPECT_NEAR(static_cast<double>(clients[144].cy) / clients[96].cy, 1.5, 0.2);
}

}  // namespace
}  // namespace identstrip::ui
