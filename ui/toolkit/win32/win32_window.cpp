#include "ui/toolkit/win32/win32_window.h"

#include <algorithm>

#include "conversion/win32/utf16.h"
#include "ui/toolkit/text_contrast.h"
#include "ui/toolkit/win32/resource_ids.h"
#include "ui/toolkit/win32/win32_controls.h"
#include "ui/toolkit/win32/win32_dialogs.h"
#include "ui/toolkit/win32/win32_dpi.h"
#include "ui/toolkit/win32/win32_dropped_files.h"
#include "ui/toolkit/win32/win32_entry.h"

namespace identstrip::ui::win32 {
namespace {

constexpr wchar_t WINDOW_CLASS[] = L"IdentstripWindow";

constexpr DWORD FRAME_STYLE =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD FRAME_EX_STYLE = WS_EX_CONTROLPARENT;

HICON ApplicationIcon(int metric_x, int metric_y) {
  HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDENTSTRIP_APPLICATION_ICON),
                           IMAGE_ICON, GetSystemMetrics(metric_x), GetSystemMetrics(metric_y),
                           LR_DEFAULTCOLOR);
  // Test programs carry no icon of their own.
  return icon != nullptr ? static_cast<HICON>(icon) : LoadIconA(nullptr, IDI_APPLICATION);
}

bool RegisterWindowClass(WNDPROC procedure) {
  static const bool registered = [procedure] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hIcon = ApplicationIcon(SM_CXICON, SM_CYICON);
    window_class.hIconSm = ApplicationIcon(SM_CXSMICON, SM_CYSMICON);
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = WINDOW_CLASS;
    return RegisterClassExW(&window_class) != 0;
  }();
  return registered;
}

// The font at the window's DPI and the user's text scale: its size in points
// becomes that many seventy-seconds of an inch on the window's monitor.
HFONT CreateWindowFont(const FontDefinition& definition, UINT dpi) {
  const std::wstring family = WideText(definition.family);
  const int height =
      MulDiv(definition.point_size * TextScalePercent(), static_cast<int>(dpi), 7200);
  return CreateFontW(-height, 0, 0, 0, definition.weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, family.c_str());
}

struct FontMeasure {
  int letters_width = 0;
  int cell_height = 0;
};

FontMeasure Measure(HFONT font, std::string_view text) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  FontMeasure measure;
  SIZE size{};
  const std::wstring wide = WideText(text);
  if (GetTextExtentPoint32W(screen, wide.data(), static_cast<int>(wide.size()), &size)) {
    measure.letters_width = size.cx;
  }
  TEXTMETRICW metrics{};
  if (GetTextMetricsW(screen, &metrics)) measure.cell_height = metrics.tmHeight;
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return measure;
}

const wchar_t* ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Prompt:
    case ControlKind::Text:
      return L"STATIC";
    case ControlKind::Entry:
      return L"EDIT";
    case ControlKind::PictureButton:
    case ControlKind::Button:
      return L"BUTTON";
    case ControlKind::ProgressBar:
      return PROGRESS_CLASSW;
  }
  return L"STATIC";
}

DWORD StyleOf(const ControlDefinition& definition) {
  DWORD style = WS_CHILD | (definition.hidden_at_opening ? 0 : WS_VISIBLE);
  switch (definition.kind) {
    case ControlKind::Prompt:
    case ControlKind::Text:
      // No access-key markers: an "&" is a plain character.
      return style | SS_LEFT | SS_NOPREFIX;
    case ControlKind::Entry:
      return style | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
    case ControlKind::PictureButton:
    case ControlKind::Button:
      return style | WS_TABSTOP | (IsOwnerDrawn(definition) ? BS_OWNERDRAW : BS_PUSHBUTTON);
    case ControlKind::ProgressBar:
      return style;  // segmented, the standard look
  }
  return style;
}

Color ColorOf(COLORREF color) {
  return {GetRValue(color), GetGValue(color), GetBValue(color)};
}

bool HighContrastOn() {
  HIGHCONTRASTA scheme{};
  scheme.cbSize = sizeof(scheme);
  return SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof(scheme), &scheme, 0) != 0 &&
         (scheme.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

// What a control shows as its window text: a button without a text of its
// own carries its description, which screen readers read as its name and
// nobody sees, since the window draws the button itself.
std::string WindowTextOf(const ControlDefinition& definition) {
  if (definition.text.empty() && IsOwnerDrawn(definition))
    return std::string(definition.description);
  return std::string(definition.text);
}

}  // namespace

std::unique_ptr<Win32Window> Win32Window::Create(const WindowDefinition& definition,
                                                 std::span<const BoundVariable> variables) {
  std::unique_ptr<Win32Window> window(new Win32Window(definition, variables));
  if (!window->Build(definition)) return nullptr;
  return window;
}

Win32Window::Win32Window(const WindowDefinition& definition,
                         std::span<const BoundVariable> variables)
    : WindowCore(definition, variables),
      font_family_(definition.font.family),
      font_definition_{font_family_, definition.font.point_size, definition.font.weight},
      client_width_units_(definition.client_width),
      client_height_units_(definition.client_height),
      accepts_dropped_files_(definition.accepts_dropped_files) {
  for (Control& control : controls_) control.owner = this;
}

Win32Window::~Win32Window() {
  closed_ = true;
  if (window_ != nullptr) DestroyWindow(window_);
  if (font_ != nullptr) DeleteObject(font_);
}

// The frame comes first, since the font is made for the DPI of the monitor
// the window is on; the frame is then sized and placed for the controls.
bool Win32Window::Build(const WindowDefinition& definition) {
  if (!RegisterWindowClass(&WindowProcedure) || !CreateFrame(definition)) return false;
  if (!UseFontFor(DpiOfWindow(window_))) return false;
  for (Control& control : controls_) {
    if (!CreateControl(control)) return false;
  }
  theme_.Open(window_);
  high_contrast_ = HighContrastOn();
  CreateTooltip();
  if (accepts_dropped_files_) DragAcceptFiles(window_, TRUE);
  FitFrame(std::nullopt);
  RedisplayAll();
  SetTimerPeriod(definition.timer_period);
  return true;
}

bool Win32Window::CreateFrame(const WindowDefinition& definition) {
  const std::wstring caption = WideText(definition.caption);
  window_ = CreateWindowExW(FRAME_EX_STYLE, WINDOW_CLASS, caption.c_str(), FRAME_STYLE, 0, 0, 0, 0,
                            nullptr, nullptr, GetModuleHandleW(nullptr), this);
  return window_ != nullptr;
}

// Makes the window font for `dpi`, measures it and gives it to the window and
// every control; the old font goes once nothing uses it. On failure the
// window keeps the font it had.
bool Win32Window::UseFontFor(UINT dpi) {
  HFONT font = CreateWindowFont(font_definition_, dpi);
  if (font == nullptr) return false;
  HFONT old = font_;
  font_ = font;
  dpi_ = dpi;
  const FontMeasure measure = Measure(font_, MEASURING_LETTERS);
  base_ = BaseUnitsOf(measure.letters_width, measure.cell_height);
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  for (const Control& control : controls_) {
    if (control.handle != nullptr) {
      SendMessageW(control.handle, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    }
  }
  if (old != nullptr) DeleteObject(old);
  return true;
}

PixelRect Win32Window::PlaceOf(const Control& control) const {
  const FontMeasure label = Measure(font_, control.definition.text);
  return ControlPixels(control.definition, base_, {label.letters_width, label.cell_height});
}

void Win32Window::LayOutControls() {
  for (const Control& control : controls_) {
    if (control.handle == nullptr) continue;
    const PixelRect place = PlaceOf(control);
    SetWindowPos(control.handle, nullptr, place.left, place.top, place.width, place.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Gives the window the client area of its units and puts its outer corner at
// `corner`, or centres it in the work area when there is none.
void Win32Window::FitFrame(std::optional<POINT> corner) {
  WindowDefinition frame{};
  frame.client_width = client_width_units_;
  frame.client_height = client_height_units_;
  const PixelSize client = ClientPixels(frame, base_);
  const RECT outer =
      FrameAround({0, 0, client.width, client.height}, FRAME_STYLE, FRAME_EX_STYLE, dpi_);
  PixelSize outer_size{outer.right - outer.left, outer.bottom - outer.top};
  constexpr UINT KEEP = SWP_NOZORDER | SWP_NOACTIVATE;
  SetWindowPos(window_, nullptr, 0, 0, outer_size.width, outer_size.height, KEEP | SWP_NOMOVE);
  // The frame the system draws is what counts: on a system without per-DPI
  // frames, or for a DPI that changed only in name, it is not the computed one.
  const SIZE actual = ClientSize(window_);
  if (actual.cx != client.width || actual.cy != client.height) {
    outer_size.width += client.width - actual.cx;
    outer_size.height += client.height - actual.cy;
    SetWindowPos(window_, nullptr, 0, 0, outer_size.width, outer_size.height, KEEP | SWP_NOMOVE);
  }
  PixelPoint place{};
  if (corner) {
    place = {corner->x, corner->y};
  } else {
    RECT work{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
      work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    place = CentredPlace({work.left, work.top, work.right, work.bottom}, outer_size);
  }
  SetWindowPos(window_, nullptr, place.x, place.y, 0, 0, KEEP | SWP_NOSIZE);
}

// The window moved to a monitor of another scale, or the scale changed: the
// font is made anew for the new DPI and the window laid out again from it,
// where the system suggests.
void Win32Window::HandleDpiChange(UINT dpi, const RECT& suggested) {
  if (closed_ || dpi == 0 || !UseFontFor(dpi)) return;
  theme_.Open(window_);
  LayOutControls();
  FitFrame(POINT{suggested.left, suggested.top});
  InvalidateRect(window_, nullptr, TRUE);
}

bool Win32Window::CreateControl(Control& control) {
  const ControlDefinition& definition = control.definition;
  const std::wstring text = WideText(WindowTextOf(definition));
  const PixelRect place = PlaceOf(control);
  const DWORD ex_style = definition.kind == ControlKind::Entry ? WS_EX_CLIENTEDGE : 0;
  control.handle = CreateWindowExW(
      ex_style, ClassOf(definition.kind), text.c_str(), StyleOf(definition), place.left, place.top,
      place.width, place.height, window_,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(CONTROL_ID_BASE + definition.number)),
      GetModuleHandleW(nullptr), nullptr);
  if (control.handle == nullptr) return false;
  SendMessageW(control.handle, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);

  if (definition.kind == ControlKind::Entry && definition.capacity > 0) {
    SendMessageW(control.handle, EM_LIMITTEXT, definition.capacity, 0);
  }
  if (definition.kind == ControlKind::ProgressBar) {
    SendMessageW(control.handle, PBM_SETRANGE32, 0, 100);
  }
  if (definition.kind == ControlKind::Entry || IsButton(definition.kind)) {
    // Our procedure sees the control's messages first: the entries' limit,
    // the buttons' answers to the dialog manager.
    SetWindowLongPtrW(control.handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&control));
    control.original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        control.handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlProcedure)));
  }
  return true;
}

// One tooltip control serves every control with a description. The buttons
// hand it their mouse messages themselves (HandleButtonMessage), since they
// are subclassed already.
void Win32Window::CreateTooltip() {
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  if (tooltip_ == nullptr) return;
  for (Control& control : controls_) {
    if (control.definition.description.empty() || control.handle == nullptr) continue;
    std::wstring text = WideText(control.definition.description);
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(control.handle);
    tool.lpszText = text.data();  // the tooltip keeps a copy
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void Win32Window::SetDropsAccepted(bool accepted) {
  if (window_ != nullptr && accepts_dropped_files_)
    DragAcceptFiles(window_, accepted ? TRUE : FALSE);
}

// One file dropped on an entry goes to that entry, anywhere else to the
// window. Explorer shows the drop cursor before the window can see what is
// dragged; several files, a folder and the like are refused here.
void Win32Window::HandleDroppedFiles(HDROP drop) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
  const auto file = !closed_ && (style & WS_EX_ACCEPTFILES) != 0 ? DroppedFile(drop) : std::nullopt;
  POINT point{};
  const bool in_client = DragQueryPoint(drop, &point) != FALSE;
  DragFinish(drop);
  if (!file) return;
  int target = 0;
  if (in_client) {
    const Control* control = FindByHandle(
        ChildWindowFromPointEx(window_, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT));
    if (control != nullptr && control->definition.kind == ControlKind::Entry) {
      target = control->definition.number;
    }
  }
  queue_.PushDropped(target, *file);
}

// The system's colours or its high-contrast scheme changed: what the window
// draws itself follows at once.
void Win32Window::FollowSystemColors() {
  high_contrast_ = HighContrastOn();
  if (window_ != nullptr) InvalidateRect(window_, nullptr, TRUE);
  for (const Control& control : controls_) {
    if (control.handle != nullptr) InvalidateRect(control.handle, nullptr, TRUE);
  }
}

COLORREF Win32Window::TextColor(int number) const {
  const Control* control = Find(number);
  const COLORREF standard = GetSysColor(COLOR_BTNTEXT);
  if (control == nullptr) return standard;
  const Color shown =
      ButtonTextColor(control->definition.text_color, ColorOf(GetSysColor(COLOR_BTNFACE)),
                      ColorOf(standard), high_contrast_);
  return RGB(shown.red, shown.green, shown.blue);
}

bool Win32Window::ShowOpening() {
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  UpdateWindow(window_);
  reported_size_ = ClientSize(window_);
  return GetActiveWindow() == window_;
}

void Win32Window::Destroy() {
  if (window_ != nullptr) {
    KillTimer(window_, TIMER_ID);
    DestroyWindow(window_);
  }
}

void Win32Window::ShowEntryText(const Control& control, const std::string& text) {
  if (control.handle == nullptr) return;
  // An entry that already shows its variable keeps the caret and the
  // selection of whoever is typing in it: every activation redisplays.
  const std::wstring shown = WideText(text);
  if (WideEntryText(control.handle) != shown) {
    redisplaying_ = true;
    SetWindowTextW(control.handle, shown.c_str());
    redisplaying_ = false;
    SendMessageW(control.handle, EM_SETSEL, 0, 0);
  }
  SendMessageW(control.handle, EM_SETMODIFY, FALSE, 0);
}

void Win32Window::ShowPercent(const Control& control, int percent) {
  if (control.handle != nullptr) SendMessageW(control.handle, PBM_SETPOS, percent, 0);
}

void Win32Window::GiveFocusTo(const Control& control) {
  GiveFocus(control.handle);
}

// An inactive window keeps the focus for the moment it becomes active again,
// rather than taking the activation from whoever has it.
void Win32Window::GiveFocus(HWND handle) {
  saved_focus_ = handle;
  if (window_ != nullptr && GetActiveWindow() == window_) SetFocus(handle);
}

// The dialog manager moves the focus with Tab, and a click moves it to a
// button, without going through GiveFocus: while the window is active only
// the system knows where the focus is.
bool Win32Window::HasFocus(HWND handle) const {
  if (window_ != nullptr && GetActiveWindow() == window_) return GetFocus() == handle;
  return saved_focus_ == handle;
}

int Win32Window::FocusedControl() const {
  HWND focus = GetFocus();
  if (focus == nullptr || GetAncestor(focus, GA_ROOT) != window_) focus = saved_focus_;
  const Control* control = FindByHandle(focus);
  return control != nullptr ? control->definition.number : 0;
}

void Win32Window::SetEnabled(int number, bool enabled) {
  Control* control = Find(number);
  if (control == nullptr || control->handle == nullptr) return;
  const bool had_focus = HasFocus(control->handle);
  EnableWindow(control->handle, enabled ? TRUE : FALSE);
  // The system leaves the focus on a disabled control, where no key reaches
  // anything; it moves on to the next control instead.
  if (!enabled && had_focus) {
    if (Control* next = NextFocusable(*control, true)) GiveFocus(next->handle);
  }
}

void Win32Window::SetVisible(int number, bool visible) {
  Control* control = Find(number);
  if (control == nullptr || control->handle == nullptr) return;
  const bool had_focus = HasFocus(control->handle);
  ShowWindow(control->handle, visible ? SW_SHOWNA : SW_HIDE);
  if (!visible && had_focus) {
    if (Control* next = NextFocusable(*control, true)) GiveFocus(next->handle);
  }
}

void Win32Window::RunTimer(int hundredths) {
  timer_period_ = hundredths;
  if (window_ == nullptr) return;
  if (timer_period_ > 0) {
    SetTimer(window_, TIMER_ID, static_cast<UINT>(timer_period_) * 10, nullptr);
  } else {
    KillTimer(window_, TIMER_ID);
  }
}

// Through the message loop, so that the post comes after what the system
// queued before it.
void Win32Window::PostToSelf(int private_number) {
  if (window_ != nullptr) {
    PostMessageW(window_, PRIVATE_MESSAGE, static_cast<WPARAM>(private_number), 0);
  }
}

bool Win32Window::WaitForEvents() {
  MSG message;
  const BOOL got = GetMessageW(&message, nullptr, 0, 0);
  if (got == 0) {
    // Someone asked the thread to quit: the window is asked to close, and
    // the request is left for whoever runs the loop after us.
    PostQuitMessage(static_cast<int>(message.wParam));
    queue_.Push(EventKind::CloseRequest);
    return false;
  }
  if (got < 0) return false;
  Dispatch(message);
  return true;
}

void Win32Window::Dispatch(MSG& message) {
  // A held key repeats; one press of Esc or Alt+F4 is one close request.
  const bool repeated = (message.lParam & (1L << 30)) != 0;
  if (repeated && ((message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) ||
                   (message.message == WM_SYSKEYDOWN && message.wParam == VK_F4))) {
    return;
  }
  if (window_ != nullptr && !closed_ && IsDialogMessageW(window_, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void Win32Window::DispatchWaitingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    Dispatch(message);
  }
}

std::optional<std::string> Win32Window::RunOpenFileDialog(const OpenFileRequest& request) {
  if (window_ == nullptr || closed_) return std::nullopt;
  return win32::RunOpenFileDialog(window_, request);
}

void Win32Window::RunStopMessageBox(std::string_view text, std::string_view caption) {
  if (window_ == nullptr || closed_) return;
  win32::RunStopMessageBox(window_, text, caption);
}

HWND Win32Window::ControlHandle(int number) const {
  const Control* control = Find(number);
  return control != nullptr ? control->handle : nullptr;
}

void Win32Window::Beep() {
  ++beeps_;
  MessageBeep(MB_OK);
}

std::optional<std::string> Win32Window::TakeChangedText(const Control& control) {
  if (control.handle == nullptr || SendMessageW(control.handle, EM_GETMODIFY, 0, 0) == 0) {
    return std::nullopt;
  }
  SendMessageW(control.handle, EM_SETMODIFY, FALSE, 0);
  return EntryText(control.handle);
}

Win32Window::Control* Win32Window::FindByHandle(HWND handle) {
  if (handle == nullptr) return nullptr;
  return FindIf([handle](const Control& control) { return control.handle == handle; });
}

const Win32Window::Control* Win32Window::FindByHandle(HWND handle) const {
  return const_cast<Win32Window*>(this)->FindByHandle(handle);
}

// Enabled, not hidden, and of a kind that takes the focus; the window need not
// be shown yet.
bool Win32Window::CanTakeFocus(const Control& control) const {
  if (control.handle == nullptr) return false;
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(control.handle, GWL_STYLE));
  return (style & WS_TABSTOP) != 0 && (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0;
}

}  // namespace identstrip::ui::win32
