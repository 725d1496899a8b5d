/*
 * Loads uxtheme.dll for each ButtonTheme and resolves four drawing functions by name, keeping the
 * library only when all four are present. Open then gets theme handles for the BUTTON and TOOLBAR
 * classes of a window. The Draw methods map ButtonState to that class's part state and paint
 * through those handles; they return false so that callers can fall back to classic drawing. The
 * destructor closes the handles before it frees the library.
 */
#include "ui/toolkit/win32/win32_theme.h"

#include <vsstyle.h>

namespace identstrip::ui::win32 {
namespace {

template <typename Function>
Function Lookup(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

int PushButtonState(ButtonState state) {
  switch (state) {
    case ButtonState::Hot:
      return PBS_HOT;
    case ButtonState::Pressed:
      return PBS_PRESSED;
    case ButtonState::Disabled:
      return PBS_DISABLED;
    case ButtonState::Default:
      return PBS_DEFAULTED;
    case ButtonState::Normal:
      break;
  }
  return PBS_NORMAL;
}

int ToolbarButtonState(ButtonState state) {
  switch (state) {
    case ButtonState::Hot:
      return TS_HOT;
    case ButtonState::Pressed:
      return TS_PRESSED;
    case ButtonState::Disabled:
      return TS_DISABLED;
    // Toolbar buttons have no defaulted state, so Default draws as normal.
    case ButtonState::Default:
    case ButtonState::Normal:
      break;
  }
  return TS_NORMAL;
}

}  // namespace

ButtonTheme::ButtonTheme() {
  library_ = LoadLibraryA("uxtheme.dll");
  if (library_ == nullptr) return;
  open_ = Lookup<OpenFunction>(library_, "OpenThemeData");
  close_ = Lookup<CloseFunction>(library_, "CloseThemeData");
  draw_ = Lookup<DrawFunction>(library_, "DrawThemeBackground");
  content_ = Lookup<ContentFunction>(library_, "GetThemeBackgroundContentRect");
  // With only some functions found, a later call could go through a null pointer. So the library
  // is dropped, Open returns early and every draw reports false.
  if (open_ == nullptr || close_ == nullptr || draw_ == nullptr || content_ == nullptr) {
    FreeLibrary(library_);
    library_ = nullptr;
  }
}

ButtonTheme::~ButtonTheme() {
  Close();
  if (library_ != nullptr) FreeLibrary(library_);
}

void ButtonTheme::Open(HWND window) {
  Close();
  if (library_ == nullptr || window == nullptr) return;
  // Nothing comes back when no visual style is active for the program.
  push_button_ = open_(window, L"BUTTON");
  toolbar_ = open_(window, L"TOOLBAR");
  // Both parts or neither: if only one handle opens, Active is false and that handle is released
  // too.
  if (!Active()) Close();
}

void ButtonTheme::Close() {
  if (push_button_ != nullptr) close_(push_button_);
  if (toolbar_ != nullptr) close_(toolbar_);
  push_button_ = nullptr;
  toolbar_ = nullptr;
}

bool ButtonTheme::DrawPushButton(HDC dc, const RECT& rect, ButtonState state, RECT& content) const {
  return Draw(push_button_, dc, BP_PUSHBUTTON, PushButtonState(state), rect, content);
}

bool ButtonTheme::DrawToolbarButton(HDC dc, const RECT& rect, ButtonState state,
                                    RECT& content) const {
  return Draw(toolbar_, dc, TP_BUTTON, ToolbarButtonState(state), rect, content);
}

bool ButtonTheme::Draw(Theme theme, HDC dc, int part, int state, const RECT& rect,
                       RECT& content) const {
  if (!Active() || theme == nullptr) return false;
  if (FAILED(draw_(theme, dc, part, state, &rect, nullptr))) return false;
  // The background is already drawn, so a failed content query still counts as themed and uses the
  // whole rectangle as the content area.
  if (FAILED(content_(theme, dc, part, state, &rect, &content))) content = rect;
  return true;
}

}  // namespace identstrip::ui::win32
