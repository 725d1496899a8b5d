#include "tests/cli/system_streams.h"

namespace identstrip::cli::testing {

std::vector<std::string> TemporaryFolderIn(const std::string& folder) {
  return {"TMP=" + folder, "TEMP=" + folder};
}

std::string SpoolNameShownFor(const std::string& folder) {
  return folder + "\\";
}

// The redirection holds the file open for writing, so the system refuses to
// open the input with writing denied to others.
std::string RefusalWhenOutputIsAppendedTo(const std::string& input) {
  return "identstrip-cli: " + input + ": cannot open: ";
}

}  // namespace identstrip::cli::testing
