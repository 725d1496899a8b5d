#include "tests/cli/system_streams.h"

namespace identstrip::cli::testing {

std::vector<std::string> TemporaryFolderIn(const std::string& folder) {
  return {"TMPDIR=" + folder};
}

std::string SpoolNameShownFor(const std::string& folder) {
  return folder + "/identstrip-XXXXXX";
}

// The program finds the input behind standard output when it compares the
// files of the run.
std::string RefusalWhenOutputIsAppendedTo(const std::string&) {
  return "identstrip-cli: (standard output): cannot write: it is an input of this run\n";
}

std::vector<std::string> HelpPartsOfTheSystem() {
  return {"128 plus the signal's number", "the manual page shows how"};
}

}  // namespace identstrip::cli::testing
