#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ui/toolkit/toolkit.h"
#include "ui/toolkit/win32/win32_api.h"

// The entries' length limit, checked before an edit reaches the EDIT control,
// so that a keystroke or paste that would pass it is refused whole.
namespace identstrip::ui::win32 {

// Whether replacing the entry's selection with `inserted` would make its text
// pass `capacity`, counted as the name the program will take from it.
bool WouldPassCapacity(HWND entry, PathUnits capacity, std::wstring_view inserted);

// What a paste into a single-line entry inserts: the clipboard's text up to
// its first line break. Nothing when the clipboard holds no text or cannot be
// opened.
std::optional<std::wstring> PastedText(HWND entry);

// The text the entry shows now, as UTF-8 and as the entry holds it.
std::string EntryText(HWND entry);
std::wstring WideEntryText(HWND entry);

// A character message that inserts a character (not a control key).
bool InsertsCharacter(WPARAM character);

// The halves of a character beyond the BMP, as two character messages.
bool IsHighSurrogate(WPARAM unit);
bool IsLowSurrogate(WPARAM unit);

}  // namespace identstrip::ui::win32
