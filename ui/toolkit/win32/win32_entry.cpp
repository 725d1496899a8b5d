/*
 * Builds the text an entry would hold after an insertion, so that its length can be checked, and
 * reads what that check needs: the entry's text, pasted clipboard text and the kind of character a
 * message carries.
 */
#include "ui/toolkit/win32/win32_entry.h"

#include <algorithm>
#include <cwchar>

#include "conversion/win32/utf16.h"
#include "ui/toolkit/window_core.h"

namespace identstrip::ui::win32 {

bool WouldPassCapacity(HWND entry, PathUnits capacity, std::wstring_view inserted) {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(entry, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  std::wstring text = WideEntryText(entry);
  // EM_GETSEL may give the ends in either order. Clamping both to the text keeps a stale selection
  // from making replace throw.
  const std::size_t from = std::min<std::size_t>(std::min(start, end), text.size());
  const std::size_t to = std::min<std::size_t>(std::max(start, end), text.size());
  text.replace(from, to - from, inserted);
  return !FitsCapacity(Utf8FromWide(text), capacity);
}

std::optional<std::wstring> PastedText(HWND entry) {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(entry)) return std::nullopt;
  std::optional<std::wstring> pasted;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      // Cuts at the first CR or LF, so a clipboard holding "a\r\nb" inserts just "a".
      pasted = std::wstring(text, std::wcscspn(text, L"\r\n"));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return pasted;
}

std::wstring WideEntryText(HWND entry) {
  const int length = GetWindowTextLengthW(entry);
  // The extra unit holds the terminator GetWindowTextW writes. The text is then cut to the count
  // actually copied, which can be less than the length read first.
  std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
  const int copied = GetWindowTextW(entry, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return text;
}

std::string EntryText(HWND entry) {
  return Utf8FromWide(WideEntryText(entry));
}

bool InsertsCharacter(WPARAM character) {
  // Codes below space are control keys such as Backspace (8) and Enter (13); 0x7F is excluded with
  // them.
  return character >= 0x20 && character != 0x7f;
}

bool IsHighSurrogate(WPARAM unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(WPARAM unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace identstrip::ui::win32
