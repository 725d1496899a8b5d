#pragma once

#include <optional>
#include <string>

namespace identstrip::cli {

// A new folder, "identstrip-compare-" and a random part, that only this user
// may open (0700), in the system's temporary folder: $TMPDIR or /tmp, on
// Windows the user's TEMP. Its full path in UTF-8, or nothing with `error`
// saying why.
std::optional<std::string> MakePrivateFolder(std::string& error);

}  // namespace identstrip::cli
