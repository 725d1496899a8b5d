// The behaviour suite's hands and eyes on the Win32 backend under Wine: keys
// through the system's input queue, drops as the WM_DROPFILES that Explorer
// sends, names as Microsoft Active Accessibility takes them from the window
// texts (a button's own text, an entry's or a bar's from the label before it).
#include <algorithm>
#include <optional>

#include "conversion/win32/utf16.h"
#include "tests/ui/backend_driver.h"
#include "tests/ui/win32/win32_window_fixture.h"
#include "ui/toolkit/win32/win32_controls.h"
// DROPFILES, which needs windows.h first.
#include <shlobj.h>

namespace identstrip::ui::testing {
namespace {

// Assumes every Window given to this driver is a win32::Win32Window; static_cast does not check
// this.
win32::Win32Window& Win32(Window& window) {
  return static_cast<win32::Win32Window&>(window);
}

// Control 0 stands for the top-level window itself; any other number is looked up among the
// window's controls.
HWND Handle(Window& window, int control) {
  return control == 0 ? Win32(window).Handle() : Win32(window).ControlHandle(control);
}

// The ANSI text is cut to 511 characters by the buffer.
std::string TextOf(HWND handle) {
  char text[512] = {};
  GetWindowTextA(handle, text, sizeof(text));
  return text;
}

std::string ClassOf(HWND handle) {
  char name[64] = {};
  GetClassNameA(handle, name, sizeof(name));
  return name;
}

// Reverse lookup over numbers 1 to BUTTON_CANCEL; a handle found under none of them gives 0, the
// same answer Label gives for no label.
int NumberOf(Window& window, HWND handle) {
  for (int number = 1; number <= BUTTON_CANCEL; ++number) {
    if (Win32(window).ControlHandle(number) == handle) return number;
  }
  return 0;
}

// Converts through the ANSI code page; the buffer has one spare slot and is cut to the converted
// length, and a failed conversion leaves an empty string.
std::wstring Wide(const std::string& text) {
  std::wstring wide(text.size() + 1, L'\0');
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                         wide.data(), static_cast<int>(wide.size()));
  wide.resize(static_cast<std::size_t>(std::max(length, 0)));
  return wide;
}

// The drop handle Explorer would send: wide names, each terminated, and one
// more terminator after the last; the point in the window's client area.
HDROP MakeDrop(const std::vector<std::string>& paths, POINT point) {
  // For paths {"a", "b"} the list is "a\0b\0\0", five wide units.
  std::wstring names;
  for (const std::string& path : paths) names += Wide(path) + L'\0';
  names += L'\0';
  const SIZE_T size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, size);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  // pFiles is the offset of the name list, which starts right after the header.
  drop->pFiles = sizeof(DROPFILES);
  drop->pt = point;
  // fNC FALSE marks pt as client-area coordinates, matching what Drop computes; fWide TRUE matches
  // the wide names.
  drop->fNC = FALSE;
  drop->fWide = TRUE;
  std::copy(names.begin(), names.end(),
            reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(drop) + sizeof(DROPFILES)));
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

// The message box being waited for, and what was seen of it; a timer
// procedure takes no data of its own.
struct AwaitedBox {
  // Caption searched for by the timer.
  std::string caption;
  // The box's owner as found when it appeared.
  HWND owner = nullptr;
  bool seen = false;
  // Id from SetTimer, or 0 while no timer is pending.
  UINT_PTR timer = 0;
} awaited_box;

// Confirms the awaited message box of this thread once it is there, from a
// timer that runs inside the box's own message loop.
void CALLBACK ConfirmAwaitedBox(HWND, UINT, UINT_PTR timer, DWORD) {
  // The timer keeps firing until a window with the caption exists; it is killed before OK is
  // posted, so one box is confirmed once.
  if (HWND box = FindWindowA(nullptr, awaited_box.caption.c_str())) {
    KillTimer(nullptr, timer);
    awaited_box.timer = 0;
    awaited_box.seen = true;
    awaited_box.owner = GetWindow(box, GW_OWNER);
    // Posted rather than sent, so this callback returns before the box handles OK and leaves its
    // loop.
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  }
}

class Win32BackendDriver final : public BackendDriver {
 public:
  Toolkit& UsedToolkit() override { return TestToolkit(); }

  std::vector<Event> Events(Window& window) override {
    // Pumps messages for 60 ms first so that input already sent has turned into events before they
    // are taken.
    RunMessagesFor(Win32(window), 60);
    return Win32(window).TakeQueuedEvents();
  }

  void Type(Window& window, std::string_view text) override {
    TypeText(text);
    RunMessagesFor(Win32(window), 30);
  }

  std::string Shown(Window& window, int control) override {
    return TextOf(Handle(window, control));
  }

  void Select(Window& window, int control, Selection selection) override {
    SendMessageA(Handle(window, control), EM_SETSEL, selection.start, selection.end);
  }

  Selection SelectionOf(Window& window, int control) override {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(Handle(window, control), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
  }

  // Another visible top-level window takes activation and then gives it back; each step pumps 60
  // ms so the window handles both changes.
  void SwitchAwayAndBack(Window& window) override {
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    SetActiveWindow(other);
    RunMessagesFor(Win32(window), 60);
    SetActiveWindow(Win32(window).Handle());
    RunMessagesFor(Win32(window), 60);
    DestroyWindow(other);
  }

  std::string AccessibleName(Window& window, int control) override {
    HWND handle = Handle(window, control);
    const std::string kind = ClassOf(handle);
    // A control other than a button takes its name from the sibling just before it in z-order, and
    // only if that sibling is a Static; otherwise the name is empty.
    if (control != 0 && kind != "Button") {
      HWND label = GetWindow(handle, GW_HWNDPREV);
      return label != nullptr && ClassOf(label) == "Static" ? TextOf(label) : "";
    }
    return TextOf(handle);
  }

  int Label(Window& window, int control) override {
    HWND handle = Handle(window, control);
    // Buttons and the top window have no label; Label reports 0 for them, as it does when no
    // Static comes first.
    if (control == 0 || ClassOf(handle) == "Button") return 0;
    HWND label = GetWindow(handle, GW_HWNDPREV);
    return label != nullptr && ClassOf(label) == "Static" ? NumberOf(window, label) : 0;
  }

  std::string Tooltip(Window& window, int control) override {
    char text[256] = {};
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = Win32(window).Handle();
    // The tool is looked up under the top window with the control's handle as its id; an unknown
    // tool leaves the text empty.
    tool.uId = reinterpret_cast<UINT_PTR>(Handle(window, control));
    tool.lpszText = text;
    SendMessageA(Win32(window).Tooltip(), TTM_GETTEXTA, sizeof(text),
                 reinterpret_cast<LPARAM>(&tool));
    return text;
  }

  void SetTextFromOutside(Window& window, int control, std::string_view text) override {
    // The temporary wide string lives until the end of the full expression, and SendMessageW
    // returns only after the control has handled the message.
    SendMessageW(Handle(window, control), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(WideText(std::string(text)).c_str()));
  }

  // A button's default action, as Active Accessibility's button proxy does it.
  void PressByAccessibleAction(Window& window, int control) override {
    // BM_CLICK makes the button act as if clicked, which notifies its parent; the pump lets that
    // notification be handled.
    SendMessageW(Handle(window, control), BM_CLICK, 0, 0);
    RunMessagesFor(Win32(window), 30);
  }

  void Click(Window& window, int control) override {
    ClickOn(Handle(window, control));
    RunMessagesFor(Win32(window), 100);
  }

  bool Drop(Window& window, int control, const std::vector<std::string>& paths) override {
    HWND top = Win32(window).Handle();
    // Explorer drops only on a window that accepts files.
    if ((GetWindowLongPtrA(top, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) == 0) return false;
    POINT point{2, 2};  // the window's margin, off every control
    if (control != 0) {
      RECT rect{};
      GetWindowRect(Handle(window, control), &rect);
      // The control's centre in screen coordinates, turned into the top window's client
      // coordinates, as fNC FALSE requires.
      point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
      ScreenToClient(top, &point);
    }
    // Sent synchronously, so the window has handled the drop before true is returned.
    SendMessageA(top, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(paths, point)), 0);
    return true;
  }

  // Text comes through OLE drag and drop, which reaches only a window that
  // registered a drop target; nothing is let go over any other.
  bool DropText(Window& window, int control, std::string_view) override {
    const HWND target = control == 0 ? Win32(window).Handle() : Handle(window, control);
    // A window without this property is treated as having no OLE drop target, and the drop is
    // reported as not made.
    if (GetPropW(target, L"OleDropTargetInterface") == nullptr) return false;
    ADD_FAILURE() << "control " << control << " takes OLE drops: drag the text through them here";
    return true;
  }

  std::vector<std::vector<Color>> ShownRows(Window& window, int control) override {
    const HWND handle = Handle(window, control);
    // Repaints the whole window and its children at once, then pumps, so the pixels read
    // afterwards are the current drawing.
    RedrawWindow(Win32(window).Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RunMessagesFor(Win32(window), 60);
    const SIZE size = win32::ClientSize(handle);
    const std::vector<COLORREF> pixels = ShownPixels(handle);
    std::vector<std::vector<Color>> rows(static_cast<std::size_t>(size.cy));
    // The pixels are row-major: with a width of 3, pixel 7 goes to row 7 / 3 = 2. A zero width
    // adds no pixels and so avoids dividing by zero.
    for (std::size_t i = 0; i < pixels.size() && size.cx > 0; ++i) {
      const COLORREF pixel = pixels[i];
      rows[i / static_cast<std::size_t>(size.cx)].push_back(
          {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)});
    }
    return rows;
  }

  void UseButtonColors(Window& window, Color face, Color text) override {
    // Saves the system colours only on the first call, so repeated calls still restore the
    // originals.
    if (!saved_) saved_ = {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT)};
    SetColors(window, RGB(face.red, face.green, face.blue), RGB(text.red, text.green, text.blue));
  }

  void RestoreColors(Window& window) override {
    // Without a saved pair there is nothing to restore; either way the next UseButtonColors saves
    // afresh.
    if (saved_) SetColors(window, saved_->first, saved_->second);
    saved_.reset();
  }

  Color ButtonTextShown(Window& window, int control) override {
    const COLORREF color = Win32(window).TextColor(control);
    return {GetRValue(color), GetGValue(color), GetBValue(color)};
  }

  void PressKey(Window& window, Key key, int repeats) override {
    // ShiftTab and AltF4 are single chords that ignore repeats; KeypadEnter is Return with the
    // extended flag.
    switch (key) {
      case Key::Tab:
        HoldKey(VK_TAB, repeats);
        break;
      case Key::ShiftTab:
        PressKeys({VK_SHIFT, VK_TAB});
        break;
      case Key::Enter:
        HoldKey(VK_RETURN, repeats);
        break;
      case Key::KeypadEnter:
        HoldKey(VK_RETURN, repeats, true);
        break;
      case Key::Space:
        HoldKey(VK_SPACE, repeats);
        break;
      case Key::Escape:
        HoldKey(VK_ESCAPE, repeats);
        break;
      case Key::AltF4:
        PressKeys({VK_MENU, VK_F4});
        break;
      case Key::Backspace:
        HoldKey(VK_BACK, repeats);
        break;
    }
    RunMessagesFor(Win32(window), 30);
  }

  void RunFor(Window& window, int milliseconds) override {
    RunMessagesFor(Win32(window), milliseconds);
  }

  std::vector<Event> Queued(Window& window) override { return Win32(window).TakeQueuedEvents(); }

  // GetActiveWindow reports the active window of the calling thread's input queue.
  bool IsActive(Window& window) override { return GetActiveWindow() == Win32(window).Handle(); }

  bool IsShown(Window& window) override {
    HWND top = Win32(window).Handle();
    // The handle must still name a window before its visibility is asked.
    return top != nullptr && IsWindow(top) && IsWindowVisible(top);
  }

  void Minimize(Window& window) override {
    ShowWindow(Win32(window).Handle(), SW_MINIMIZE);
    RunMessagesFor(Win32(window), 30);
  }

  void Restore(Window& window) override {
    ShowWindow(Win32(window).Handle(), SW_RESTORE);
    RunMessagesFor(Win32(window), 30);
  }

  // SwitchAway and SwitchBack share other_: call them in that order; SwitchBack destroys the
  // window made here.
  void SwitchAway(Window& window) override {
    other_ = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other_, nullptr);
    SetActiveWindow(other_);
    RunMessagesFor(Win32(window), 60);
  }

  void SwitchBack(Window& window) override {
    SetActiveWindow(Win32(window).Handle());
    RunMessagesFor(Win32(window), 60);
    if (other_ != nullptr) DestroyWindow(other_);
    other_ = nullptr;
  }

  // The close box at the right of the title bar that the system draws.
  void ClickCloseBox(Window& window) override {
    RECT frame{};
    GetWindowRect(Win32(window).Handle(), &frame);
    const int border = GetSystemMetrics(SM_CXFIXEDFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    // x is the right edge less the fixed frame and half a caption button, and y is the top plus
    // the frame and half the caption; e.g. right 800, border 3 and button width 18 give x 788.
    ClickAt({frame.right - border - GetSystemMetrics(SM_CXSIZE) / 2,
             frame.top + GetSystemMetrics(SM_CYFIXEDFRAME) + caption / 2});
    RunMessagesFor(Win32(window), 100);
  }

  int ShownPercent(Window& window, int control) override {
    // Returns the progress bar's position, which is a percentage only while its range runs 0 to
    // 100.
    return static_cast<int>(SendMessageA(Handle(window, control), PBM_GETPOS, 0, 0));
  }

  void Fill(Window& window, int control, std::string_view text) override {
    const std::string filled(text);
    SetWindowTextA(Handle(window, control), filled.c_str());
    // Sets the text directly, with no key messages, then puts the caret after it as an empty
    // selection at the text's length.
    SendMessageA(Handle(window, control), EM_SETSEL, filled.size(), filled.size());
  }

  void Paste(Window& window, std::string_view text) override {
    SetClipboardText(Win32(window).Handle(), text);
    // Ctrl+V goes through the input queue, so the focused control's own paste handling runs.
    PressKeys({VK_CONTROL, 'V'});
    RunMessagesFor(Win32(window), 40);
  }

  int Beeps(Window& window) override { return Win32(window).BeepCount(); }

  void ConfirmNextMessageBoxAfter(Window&, std::string_view caption, int milliseconds) override {
    // Clears what was seen before arming, and a timer with no window runs in whatever message loop
    // of this thread dispatches it, the box's modal loop included.
    awaited_box = {std::string(caption), nullptr, false, 0};
    awaited_box.timer = SetTimer(nullptr, 0, static_cast<UINT>(milliseconds), ConfirmAwaitedBox);
  }

  void WaitUntilActive(Window& window) override {
    ASSERT_TRUE(RunMessagesUntil(Win32(window), [&] {
      return GetActiveWindow() == Win32(window).Handle();
    })) << "the window did not become the active one";
  }

  bool MessageBoxWasOwnedByTheWindow(Window& window) override {
    // Stops a timer whose box never appeared so that it cannot fire later; the answer is true only
    // for a box seen and owned by this window.
    if (awaited_box.timer != 0) KillTimer(nullptr, awaited_box.timer);
    awaited_box.timer = 0;
    return awaited_box.seen && awaited_box.owner == Win32(window).Handle();
  }

 private:
  static void SetColors(Window& window, COLORREF face, COLORREF text) {
    const INT elements[] = {COLOR_BTNFACE, COLOR_BTNTEXT};
    const COLORREF colors[] = {face, text};
    // SetSysColors changes the colours for the whole system; the pump gives the window time to
    // react to the change.
    SetSysColors(2, elements, colors);
    RunMessagesFor(Win32(window), 60);
  }

  std::optional<std::pair<COLORREF, COLORREF>> saved_;
  HWND other_ = nullptr;  // the window switched to
};

}  // namespace

BackendDriver& Backend() {
  // One function-local static driver, so saved_ and other_ carry over between uses in the same
  // process.
  static Win32BackendDriver driver;
  return driver;
}

}  // namespace identstrip::ui::testing
