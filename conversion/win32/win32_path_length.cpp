/*
 * Path lengths and prefixes are measured in UTF-16 units through the utf16 helpers.
 */
#include "conversion/path_length.h"
#include "conversion/win32/utf16.h"

namespace identstrip {

std::size_t PathLength(std::string_view path) {
  return Utf16Length(path);
}

std::string_view PathPrefix(std::string_view path, std::size_t limit) {
  return Utf16Prefix(path, limit);
}

}  // namespace identstrip
