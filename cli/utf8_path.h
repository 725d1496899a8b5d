#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#ifdef _WIN32
#include "conversion/win32/utf16.h"
#endif

namespace identstrip::cli {

// Names are UTF-8 in the program; std::filesystem takes them on Windows as
// wide text, never through a code page.
inline std::filesystem::path PathOf(std::string_view utf8) {
#ifdef _WIN32
  return std::filesystem::path(WideText(utf8));
#else
  return std::filesystem::path(utf8);
#endif
}

inline std::string Utf8Of(const std::filesystem::path& path) {
#ifdef _WIN32
  return Utf8FromWide(path.native());
#else
  return path.native();
#endif
}

}  // namespace identstrip::cli
