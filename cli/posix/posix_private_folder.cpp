/*
 * Makes a fresh folder with mkdtemp under $TMPDIR, or /tmp when that is unset or empty, and
 * returns its absolute, normalised path.
 */
#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cli/private_folder.h"

namespace identstrip::cli {

std::optional<std::string> MakePrivateFolder(PrivateFolderFailure& failure) {
  const char* temporary = std::getenv("TMPDIR");
  std::string pattern = temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
  pattern += "/identstrip-compare-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {  // mode 0700
    // Cutting at the last slash reports the parent folder: /tmp/identstrip-compare-XXXXXX gives
    // /tmp.
    failure = {pattern.substr(0, pattern.rfind('/')), std::strerror(errno)};
    return std::nullopt;
  }
  std::error_code ignored;
  const auto full = std::filesystem::absolute(pattern, ignored);
  return full.empty() ? pattern : full.lexically_normal().string();
}

}  // namespace identstrip::cli
