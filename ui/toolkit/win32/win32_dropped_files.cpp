#include "ui/toolkit/win32/win32_dropped_files.h"

namespace identstrip::ui::win32 {

std::optional<std::string> ProgramName(std::wstring_view name) {
  if (name.empty()) return std::string();
  const int wide_length = static_cast<int>(name.size());
  BOOL lossy = FALSE;
  const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.data(), wide_length,
                                         nullptr, 0, nullptr, &lossy);
  if (length <= 0 || lossy) return std::nullopt;
  std::string converted(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.data(), wide_length, converted.data(),
                      length, nullptr, &lossy);
  if (lossy) return std::nullopt;
  return converted;
}

std::optional<std::string> DroppedFile(HDROP drop) {
  if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) != 1) return std::nullopt;
  const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
  std::wstring name(static_cast<std::size_t>(length) + 1, L'\0');
  name.resize(DragQueryFileW(drop, 0, name.data(), length + 1));
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (name.empty() || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  return ProgramName(name);
}

}  // namespace identstrip::ui::win32
