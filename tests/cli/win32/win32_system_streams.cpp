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

// No signals and no manual pages on Windows.
std::vector<std::string> HelpPartsOfTheSystem() {
  return {"Ctrl+C exits with 130, by Ctrl+Break with 149",
          "closing the console or ending the session with 143", "the README shows how"};
}

}  // namespace identstrip::cli::testing
