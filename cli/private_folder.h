#pragma once

#include <optional>
#include <string>

namespace identstrip::cli {

// Where a private folder could not be made, and why.
struct PrivateFolderFailure {
  std::string folder;  // the temporary folder it was to be made in
  std::string reason;
};

// A new folder, "identstrip-compare-" and a random part, that only this user
// may open (0700), in the system's temporary folder: $TMPDIR or /tmp, on
// Windows the user's TEMP. Its full path in UTF-8, or nothing with `failure`
// saying where and why.
std::optional<std::string> MakePrivateFolder(PrivateFolderFailure& failure);

}  // namespace identstrip::cli
