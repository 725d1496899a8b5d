#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ui/toolkit/dialog_units.h"
#include "ui/toolkit/toolkit.h"
#include "ui/toolkit/win32/win32_api.h"
#include "ui/toolkit/win32/win32_theme.h"
#include "ui/toolkit/window_core.h"

namespace identstrip::ui::win32 {

class Win32Window;

struct Win32Control : BoundControl {
  Win32Window* owner = nullptr;
  HWND handle = nullptr;
  WNDPROC original = nullptr;           // the control class's procedure, before ours
  bool hot = false;                     // owner-drawn buttons: the mouse is over it
  bool dropping_low_surrogate = false;  // entries: the high half was refused
};

// A window of the toolkit layer made of Win32 controls: one top-level window
// with a child control per definition, laid out in dialog units of its
// measured font, made for the DPI of the window's monitor and made anew when
// that changes. The window procedure turns messages into the layer's events
// and queues them; NextEvent hands them out one at a time and runs the
// message loop, through the dialog manager for Tab, Enter and Esc, only while
// none is queued.
class Win32Window final : public WindowCore<Win32Control> {
 public:
  // Nothing when the system refuses the window or one of its controls.
  static std::unique_ptr<Win32Window> Create(const WindowDefinition& definition,
                                             std::span<const BoundVariable> variables);
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  int FocusedControl() const override;
  void SetEnabled(int control, bool enabled) override;
  void SetVisible(int control, bool visible) override;
  void SetDropsAccepted(bool accepted) override;
  std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request) override;
  void RunStopMessageBox(std::string_view text, std::string_view caption) override;
  void SetSessionEndHandler(std::function<void()> handler) override {
    session_end_handler_ = std::move(handler);
  }

  // Backend-specific access for the backend's tests and tools.
  HWND Handle() const { return window_; }
  HWND ControlHandle(int control) const;  // nullptr for an unknown number
  HFONT Font() const { return font_; }
  BaseUnits MeasuredUnits() const { return base_; }
  UINT Dpi() const { return dpi_; }
  bool Themed() const { return theme_.Active(); }
  HWND Tooltip() const { return tooltip_; }
  // The colour a button's text is drawn in now.
  COLORREF TextColor(int control) const;
  int BeepCount() const { return beeps_; }
  // Dispatches every message waiting now, as the loop would, without waiting.
  void DispatchWaitingMessages();

 private:
  using Control = Win32Control;

  bool ShowOpening() override;
  void Destroy() override;
  void ShowEntryText(const Control& entry, const std::string& text) override;
  void ShowPercent(const Control& bar, int percent) override;
  bool CanTakeFocus(const Control& control) const override;
  void GiveFocusTo(const Control& control) override;
  void RunTimer(int hundredths) override;
  void PostToSelf(int private_number) override;
  bool WaitForEvents() override;
  std::optional<std::string> TakeChangedText(const Control& entry) override;

  Win32Window(const WindowDefinition& definition, std::span<const BoundVariable> variables);
  bool Build(const WindowDefinition& definition);
  bool CreateFrame(const WindowDefinition& definition);
  bool CreateControl(Control& control);
  void CreateTooltip();
  void HandleDroppedFiles(HDROP drop);
  void FollowSystemColors();
  bool UseFontFor(UINT dpi);
  PixelRect PlaceOf(const Control& control) const;
  void LayOutControls();
  void FitFrame(std::optional<POINT> corner);
  void HandleDpiChange(UINT dpi, const RECT& suggested);

  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l);
  static LRESULT CALLBACK ControlProcedure(HWND handle, UINT message, WPARAM w, LPARAM l);
  LRESULT HandleWindowMessage(UINT message, WPARAM w, LPARAM l);
  LRESULT HandleControlMessage(Control& control, UINT message, WPARAM w, LPARAM l);
  LRESULT HandleEntryMessage(Control& control, UINT message, WPARAM w, LPARAM l);
  LRESULT HandleButtonMessage(Control& control, UINT message, WPARAM w, LPARAM l);
  void HandleCommand(WPARAM w, LPARAM l);
  void HandleActivation(WPARAM w);
  void HandleSize(WPARAM w);
  void MoveFocusInTabOrder(bool backwards);
  void DrawButton(const DRAWITEMSTRUCT& item);
  void Dispatch(MSG& message);

  Control* FindByHandle(HWND handle);
  const Control* FindByHandle(HWND handle) const;
  void GiveFocus(HWND handle);
  bool HasFocus(HWND handle) const;
  void InvalidateDefaultButton();
  bool IsTextPushButton(const Control& control) const;

  void Beep();

  std::string font_family_;
  FontDefinition font_definition_;  // its family is font_family_
  int client_width_units_ = 0;
  int client_height_units_ = 0;
  HWND window_ = nullptr;
  HWND tooltip_ = nullptr;  // one for every control with a description
  HFONT font_ = nullptr;
  UINT dpi_ = 0;
  ButtonTheme theme_;
  BaseUnits base_{};
  SIZE reported_size_{};
  HWND saved_focus_ = nullptr;  // the control to get the focus back on activation
  std::function<void()> session_end_handler_;
  int timer_period_ = 0;
  bool minimized_ = false;
  bool accepts_dropped_files_ = false;
  bool high_contrast_ = false;
  bool redisplaying_ = false;  // the window itself sets an entry's text
  int beeps_ = 0;
};

}  // namespace identstrip::ui::win32
