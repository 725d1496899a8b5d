#pragma once

#include "ui/toolkit/win32/win32_api.h"
#include "ui/toolkit/win32/win32_theme.h"

// The window's owner-drawn buttons, in the parts of the active visual style
// where one is active, and with GDI in the system's colours otherwise.
namespace identstrip::ui::win32 {

struct ButtonLook {
  bool pushed;
  bool focused;
  bool disabled;
  bool hot;            // the mouse is over it (flat buttons only)
  bool default_frame;  // the default button's look: a black frame, or the style's
  bool show_focus;     // draw the focus rectangle when focused
};

// A push button with a text in `color`, in the standard look. Disabled, its
// text is the system's grey text in a style or a high-contrast scheme, and
// embossed in the classic look.
void PaintTextButton(HDC dc, RECT rect, const char* text, HFONT font, COLORREF color,
                     const ButtonLook& look, const ButtonTheme& theme, bool high_contrast);

// A flat toolbar-style button that shows the open-folder picture, drawn to
// the button's size.
void PaintPictureButton(HDC dc, RECT rect, const ButtonLook& look, const ButtonTheme& theme,
                        bool high_contrast);

// The open-folder picture (a yellow folder with a curved arrow above it),
// `side` pixels square with its top-left corner at x, y; in the system's
// colours under a high-contrast scheme.
void PaintOpenFolder(HDC dc, int x, int y, int side, bool disabled, bool high_contrast);

}  // namespace identstrip::ui::win32
