#pragma once

#include <string_view>

namespace identstrip::cli {

// Whether `name` matches `pattern`, both as characters (code points) whose
// case has already been folded: "*" matches any run of characters, "?"
// exactly one, every other character itself. A pattern that ends in ".*"
// also matches what it matches without that ending, as on Windows, where
// "*.*" is every file and "Sales.*" takes "Sales" too.
bool MatchesPattern(std::u32string_view pattern, std::u32string_view name);

}  // namespace identstrip::cli
