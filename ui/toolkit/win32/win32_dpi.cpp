/*
 * Finds a window's DPI, the user's text scale and the outer rectangle of a frame. It prefers
 * user32 functions looked up by name as the program runs, and falls back to the screen's DPI and
 * the DPI-less frame calculation where they are absent or fail.
 */
#include "ui/toolkit/win32/win32_dpi.h"

#include <algorithm>

namespace identstrip::ui::win32 {
namespace {

// The unused second argument only lets the caller's declaration fix Function, so the cast gets the
// real signature; the result is null when user32 is not loaded or lacks the export.
template <typename Function>
Function* UserFunction(const char* name, Function* /*type*/) {
  HMODULE user = GetModuleHandleA("user32.dll");
  if (user == nullptr) return nullptr;
  return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(user, name)));
}

UINT ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : STANDARD_DPI;
}

}  // namespace

UINT DpiOfWindow(HWND window) {
  // Looked up on the first call only; the static keeps the result, null included, for every later
  // call.
  static auto* const dpi_for_window = UserFunction("GetDpiForWindow", &GetDpiForWindow);
  if (dpi_for_window != nullptr && window != nullptr) {
    const UINT dpi = dpi_for_window(window);
    if (dpi > 0) return dpi;
  }
  return ScreenDpi();
}

int TextScalePercent() {
  constexpr int USUAL = 100;
  constexpr int LARGEST = 225;
  DWORD percent = 0;
  DWORD size = sizeof(percent);
  if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Accessibility", L"TextScaleFactor",
                   RRF_RT_REG_DWORD, nullptr, &percent, &size) != ERROR_SUCCESS) {
    return USUAL;
  }
  return std::clamp(static_cast<int>(percent), USUAL, LARGEST);
}

RECT FrameAround(RECT client, DWORD style, DWORD ex_style, UINT dpi) {
  static auto* const adjust_for_dpi =
      UserFunction("AdjustWindowRectExForDpi", &AdjustWindowRectExForDpi);
  RECT outer = client;
  if (adjust_for_dpi == nullptr || !adjust_for_dpi(&outer, style, FALSE, ex_style, dpi)) {
    // A failed per-DPI call may have changed outer, so the classic adjustment starts again from
    // client.
    outer = client;
    AdjustWindowRectEx(&outer, style, FALSE, ex_style);
  }
  return outer;
}

}  // namespace identstrip::ui::win32
