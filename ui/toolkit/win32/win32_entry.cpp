#include "ui/toolkit/win32/win32_entry.h"

#include <algorithm>
#include <cwchar>

#include "conversion/win32/utf16.h"

namespace identstrip::ui::win32 {

bool WouldPassCapacity(HWND entry, std::size_t capacity, std::size_t inserted) {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(entry, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const auto length = static_cast<std::size_t>(GetWindowTextLengthW(entry));
  const std::size_t selected = end > start ? end - start : 0;
  return length - std::min(selected, length) + inserted > capacity;
}

std::optional<std::size_t> PastedLength(HWND entry) {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(entry)) return std::nullopt;
  std::optional<std::size_t> length;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      length = std::wcscspn(text, L"\r\n");
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return length;
}

std::wstring WideEntryText(HWND entry) {
  const int length = GetWindowTextLengthW(entry);
  std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
  const int copied = GetWindowTextW(entry, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return text;
}

std::string EntryText(HWND entry) {
  return Utf8FromWide(WideEntryText(entry));
}

bool InsertsCharacter(WPARAM character) {
  return character >= 0x20 && character != 0x7f;
}

bool IsHighSurrogate(WPARAM unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(WPARAM unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace identstrip::ui::win32
