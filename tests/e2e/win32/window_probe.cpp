// Reads a window of another program as the end-to-end tests need it, where
// no accessibility bus sees Windows programs under Wine:
//   window_probe show CAPTION      the window and each of its controls, one a line
//   window_probe picture CAPTION FILE.png   a picture of the window, frame included
//   window_probe settext CAPTION ID TEXT    sets a control's text, as another program does
//   window_probe press CAPTION ID           presses a button by its default action
// Exits with 1 when no top-level window has that caption.
#define NOMINMAX
#include <windows.h>
// gdiplus.h needs the full windows.h and its own min and max.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>
#include <objidl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// As UTF-8, so that names outside the code page read as they are, with its
// line breaks written \r and \n, so that it stays on its line.
std::string TextOf(HWND window) {
  wchar_t text[1024] = {};
  // Another program's controls answer WM_GETTEXT across the process border.
  SendMessageTimeoutW(window, WM_GETTEXT, sizeof(text) / sizeof(text[0]),
                      reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
  char utf8[4096] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof(utf8), nullptr, nullptr);
  std::string escaped;
  for (const char* c = utf8; *c != '\0'; ++c) {
    if (*c == '\r') {
      escaped += "\\r";
    } else if (*c == '\n') {
      escaped += "\\n";
    } else {
      escaped += *c;
    }
  }
  return escaped;
}

std::string ClassOf(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof(name));
  return name;
}

HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

BOOL CALLBACK CollectChild(HWND child, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
  return TRUE;
}

// window <tab> left top width height <tab> active <tab> caption
// control <tab> id <tab> class <tab> visible <tab> enabled <tab> focused <tab> text
int Show(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
  std::printf("window\t%ld %ld %ld %ld\t%d\t%s\n", rect.left, rect.top, rect.right - rect.left,
              rect.bottom - rect.top, info.hwndActive == window ? 1 : 0, TextOf(window).c_str());
  std::vector<HWND> children;
  EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
  const HWND focus = FocusOf(window);
  for (HWND child : children) {
    RECT place{};
    GetWindowRect(child, &place);
    std::printf("control\t%d\t%s\t%d\t%d\t%d\t%ld %ld %ld %ld\t%s\n", GetDlgCtrlID(child),
                ClassOf(child).c_str(), IsWindowVisible(child) ? 1 : 0,
                IsWindowEnabled(child) ? 1 : 0, child == focus ? 1 : 0, place.left, place.top,
                place.right - place.left, place.bottom - place.top, TextOf(child).c_str());
  }
  return 0;
}

std::wstring Widened(std::string_view text) {
  std::wstring wide(text.size() + 1, L'\0');
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                         wide.data(), static_cast<int>(wide.size()));
  wide.resize(static_cast<std::size_t>(std::max(length, 0)));
  return wide;
}

// The screen where the window is, so whatever the window system draws around
// it is in the picture too.
int Picture(HWND window, const char* file) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 2;
  // The PNG encoder of GDI+.
  const CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
  int result = 2;
  {
    Gdiplus::Bitmap picture(bitmap, nullptr);
    if (picture.Save(Widened(file).c_str(), &png, nullptr) == Gdiplus::Ok) result = 0;
  }
  Gdiplus::GdiplusShutdown(token);
  DeleteObject(bitmap);
  return result;
}

}  // namespace

// What another program does to a control: AutoHotkey, voice control or a
// screen reader's "set value" sends WM_SETTEXT; a button's accessible default
// action is a BM_CLICK.
int SetText(HWND window, int id, const char* text) {
  HWND control = GetDlgItem(window, id);
  if (control == nullptr) return 1;
  DWORD_PTR result = 0;
  SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Widened(text).c_str()),
                      SMTO_ABORTIFHUNG, 2000, &result);
  return result == TRUE ? 0 : 1;
}

int Press(HWND window, int id) {
  HWND control = GetDlgItem(window, id);
  if (control == nullptr) return 1;
  PostMessageW(control, BM_CLICK, 0, 0);
  return 0;
}

int main(int argc, char** argv) {
  const std::string_view command = argc >= 3 ? argv[1] : "";
  if (!((command == "show" && argc == 3) || (command == "picture" && argc == 4) ||
        (command == "settext" && argc == 5) || (command == "press" && argc == 4))) {
    std::fprintf(stderr,
                 "usage: window_probe show CAPTION | picture CAPTION FILE.png |\n"
                 "       settext CAPTION ID TEXT | press CAPTION ID\n");
    return 2;
  }
  // The window's places and pixels as the screen has them, at any DPI.
  SetProcessDPIAware();
  HWND window = FindWindowA(nullptr, argv[2]);
  if (window == nullptr) return 1;
  int result = 0;
  if (command == "show") {
    result = Show(window);
  } else if (command == "picture") {
    result = Picture(window, argv[3]);
  } else if (command == "settext") {
    result = SetText(window, std::atoi(argv[3]), argv[4]);
  } else {
    result = Press(window, std::atoi(argv[3]));
  }
  std::fflush(stdout);
  return result;
}
