#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace identstrip::ui {

// The chooser's name buffer, terminator included: the longest path it hands
// back has 259 characters, counted as the system counts a path (PathLength).
inline constexpr std::size_t NAME_BUFFER_SIZE = 260;

// A path as the input and output names take it from the chooser, or from a
// dropped or opened file, which obey the same limits: nothing for an empty
// path or one that would not fit the chooser's buffer, else its first 254
// characters, never cut inside one.
std::optional<std::string> TakenPath(std::string_view chosen);

}  // namespace identstrip::ui
