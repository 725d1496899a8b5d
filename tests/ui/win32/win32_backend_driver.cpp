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

win32::Win32Window& Win32(Window& window) {
  return static_cast<win32::Win32Window&>(window);
}

HWND Handle(Window& window, int control) {
  return control == 0 ? Win32(window).Handle() : Win32(window).ControlHandle(control);
}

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

int NumberOf(Window& window, HWND handle) {
  for (int number = 1; number <= BUTTON_CANCEL; ++number) {
    if (Win32(window).ControlHandle(number) == handle) return number;
  }
  return 0;
}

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
  std::wstring names;
  for (const std::string& path : paths) names += Wide(path) + L'\0';
  names += L'\0';
  const SIZE_T size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, size);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->pt = point;
  drop->fNC = FALSE;
  drop->fWide = TRUE;
  std::copy(names.begin(), names.end(),
            reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(drop) + sizeof(DROPFILES)));
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

class Win32BackendDriver final : public BackendDriver {
 public:
  Toolkit& UsedToolkit() override { return TestToolkit(); }

  void OpenActive(Window& window) override {
    window.Open();
    window.SetTimerPeriod(0);
    ASSERT_TRUE(RunMessagesUntil(Win32(window),
                                 [&] { return GetActiveWindow() == Win32(window).Handle(); }));
    window.Focus(PROMPT1);
    RunMessagesFor(Win32(window), 30);
    Win32(window).TakeQueuedEvents();
  }

  std::vector<Event> Events(Window& window) override {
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
    if (control != 0 && kind != "Button") {
      HWND label = GetWindow(handle, GW_HWNDPREV);
      return label != nullptr && ClassOf(label) == "Static" ? TextOf(label) : "";
    }
    return TextOf(handle);
  }

  int Label(Window& window, int control) override {
    HWND handle = Handle(window, control);
    if (control == 0 || ClassOf(handle) == "Button") return 0;
    HWND label = GetWindow(handle, GW_HWNDPREV);
    return label != nullptr && ClassOf(label) == "Static" ? NumberOf(window, label) : 0;
  }

  std::string Tooltip(Window& window, int control) override {
    char text[256] = {};
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = Win32(window).Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(Handle(window, control));
    tool.lpszText = text;
    SendMessageA(Win32(window).Tooltip(), TTM_GETTEXTA, sizeof(text),
                 reinterpret_cast<LPARAM>(&tool));
    return text;
  }

  void SetTextFromOutside(Window& window, int control, std::string_view text) override {
    SendMessageW(Handle(window, control), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(WideText(std::string(text)).c_str()));
  }

  // A button's default action, as Active Accessibility's button proxy does it.
  void PressByAccessibleAction(Window& window, int control) override {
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
      point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
      ScreenToClient(top, &point);
    }
    SendMessageA(top, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(paths, point)), 0);
    return true;
  }

  // Text comes through OLE drag and drop, which reaches only a window that
  // registered a drop target; nothing is let go over any other.
  bool DropText(Window& window, int control, std::string_view) override {
    const HWND target = control == 0 ? Win32(window).Handle() : Handle(window, control);
    if (GetPropW(target, L"OleDropTargetInterface") == nullptr) return false;
    ADD_FAILURE() << "control " << control << " takes OLE drops: drag the text through them here";
    return true;
  }

  std::vector<std::vector<Color>> ShownRows(Window& window, int control) override {
    const HWND handle = Handle(window, control);
    RedrawWindow(Win32(window).Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RunMessagesFor(Win32(window), 60);
    const SIZE size = win32::ClientSize(handle);
    const std::vector<COLORREF> pixels = ShownPixels(handle);
    std::vector<std::vector<Color>> rows(static_cast<std::size_t>(size.cy));
    for (std::size_t i = 0; i < pixels.size() && size.cx > 0; ++i) {
      const COLORREF pixel = pixels[i];
      rows[i / static_cast<std::size_t>(size.cx)].push_back(
          {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)});
    }
    return rows;
  }

  void UseButtonColors(Window& window, Color face, Color text) override {
    if (!saved_) saved_ = {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT)};
    SetColors(window, RGB(face.red, face.green, face.blue), RGB(text.red, text.green, text.blue));
  }

  void RestoreColors(Window& window) override {
    if (saved_) SetColors(window, saved_->first, saved_->second);
    saved_.reset();
  }

  Color ButtonTextShown(Window& window, int control) override {
    const COLORREF color = Win32(window).TextColor(control);
    return {GetRValue(color), GetGValue(color), GetBValue(color)};
  }

 private:
  static void SetColors(Window& window, COLORREF face, COLORREF text) {
    const INT elements[] = {COLOR_BTNFACE, COLOR_BTNTEXT};
    const COLORREF colors[] = {face, text};
    SetSysColors(2, elements, colors);
    RunMessagesFor(Win32(window), 60);
  }

  std::optional<std::pair<COLORREF, COLORREF>> saved_;
};

}  // namespace

BackendDriver& Backend() {
  static Win32BackendDriver driver;
  return driver;
}

}  // namespace identstrip::ui::testing
