/*
 * Takes the path from a shell drop only when exactly one item was dropped and it names an existing
 * file that is not a folder, and converts it to UTF-8.
 */
#include "ui/toolkit/win32/win32_dropped_files.h"

#include "conversion/win32/utf16.h"

namespace identstrip::ui::win32 {

std::optional<std::string> DroppedFile(HDROP drop) {
  // Index 0xFFFFFFFF asks for the number of dropped items, not for a name.
  if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) != 1) return std::nullopt;
  const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
  std::wstring name(static_cast<std::size_t>(length) + 1, L'\0');
  name.resize(DragQueryFileW(drop, 0, name.data(), length + 1));
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (name.empty() || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  return Utf8FromWide(name);
}

}  // namespace identstrip::ui::win32
