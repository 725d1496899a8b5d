#pragma once

#include "ui/toolkit/win32/win32_api.h"

// The active visual style's push-button and toolbar-button parts, for the
// buttons the window draws itself. uxtheme.dll is loaded as the program runs;
// where it is missing, or no visual style is active, nothing is open and the
// buttons keep the classic look.
namespace identstrip::ui::win32 {

enum class ButtonState { Normal, Hot, Pressed, Disabled, Default };

class ButtonTheme {
 public:
  ButtonTheme();
  ~ButtonTheme();
  ButtonTheme(const ButtonTheme&) = delete;
  ButtonTheme& operator=(const ButtonTheme&) = delete;

  // Opens the parts for `window`, at its DPI, closing those open before.
  // Again when the style or the window's DPI changes.
  void Open(HWND window);
  void Close();
  bool Active() const { return push_button_ != nullptr && toolbar_ != nullptr; }

  // Draw the part in `state` and give the area inside its border; false, with
  // nothing drawn, when no style is active.
  bool DrawPushButton(HDC dc, const RECT& rect, ButtonState state, RECT& content) const;
  bool DrawToolbarButton(HDC dc, const RECT& rect, ButtonState state, RECT& content) const;

 private:
  using Theme = void*;
  using OpenFunction = Theme(WINAPI*)(HWND, LPCWSTR);
  using CloseFunction = HRESULT(WINAPI*)(Theme);
  using DrawFunction = HRESULT(WINAPI*)(Theme, HDC, int, int, const RECT*, const RECT*);
  using ContentFunction = HRESULT(WINAPI*)(Theme, HDC, int, int, const RECT*, RECT*);

  bool Draw(Theme theme, HDC dc, int part, int state, const RECT& rect, RECT& content) const;

  HMODULE library_ = nullptr;
  OpenFunction open_ = nullptr;
  CloseFunction close_ = nullptr;
  DrawFunction draw_ = nullptr;
  ContentFunction content_ = nullptr;
  Theme push_button_ = nullptr;
  Theme toolbar_ = nullptr;
};

}  // namespace identstrip::ui::win32
