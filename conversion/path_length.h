#pragma once

#include <cstddef>
#include <string_view>

namespace identstrip {

// The length of a path as the system counts it against its limits: UTF-16
// units on Windows, bytes elsewhere.
std::size_t PathLength(std::string_view path);

// The longest beginning of `path` whose PathLength is at most `limit`, never
// ending inside a character where the system counts characters.
std::string_view PathPrefix(std::string_view path, std::size_t limit);

}  // namespace identstrip
