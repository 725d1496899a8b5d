#pragma once

#include "ui/toolkit/win32/win32_api.h"

// The display scale of a window, asked of the system functions that know a
// window's own DPI where the system has them (Windows 10 1607 and later),
// and of the screen otherwise. They are looked up as the program runs, so
// that it still starts on older systems.
namespace identstrip::ui::win32 {

// The scale at which no scaling happens.
inline constexpr UINT STANDARD_DPI = 96;

// The DPI the window is drawn at: its monitor's for a program that is aware
// of each monitor's scale, the screen's otherwise.
UINT DpiOfWindow(HWND window);

// The user's text scale in percent ("Make text bigger" in Windows 10 and
// later's accessibility settings), 100 to 225; 100 where none is set.
int TextScalePercent();

// The outer rectangle of a window whose client area is `client`, with the
// frame that `style` and `ex_style` give it at `dpi`.
RECT FrameAround(RECT client, DWORD style, DWORD ex_style, UINT dpi);

}  // namespace identstrip::ui::win32
