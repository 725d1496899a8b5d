#pragma once

#include <string_view>

#include "ui/toolkit/toolkit.h"
#include "ui/toolkit/win32/win32_window.h"

// The unit rule checked against a window as the system shows it.
namespace identstrip::ui::testing {

SIZE TextSize(HFONT font, std::string_view text);
int CellHeight(HFONT font);
// A control's rectangle in its parent's client coordinates.
RECT PlaceInParent(HWND control, HWND parent);

// Expects the window's client area and each control to measure exactly what
// the unit rule makes of the definition with the window's own font.
void ExpectLaidOutByTheUnitRule(const win32::Win32Window& window,
                                const WindowDefinition& definition);

}  // namespace identstrip::ui::testing
