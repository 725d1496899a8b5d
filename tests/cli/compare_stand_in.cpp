#include "tests/cli/compare_stand_in.h"

#include <fstream>
#include <sstream>

#include "tests/cli/system_streams.h"

namespace identstrip::cli::testing {
namespace fs = std::filesystem;

std::string StandInPath() {
  return fs::absolute(IDENTSTRIP_STAND_IN_PATH).string();
}

StandInRecord ReadStandInRecord(const fs::path& folder) {
  StandInRecord record;
  record.folder = folder;
  record.ran = fs::exists(folder / "started");
  if (!record.ran) return record;
  const std::string listed = ReadBytes(folder / "arguments");
  for (std::size_t at = 0; at < listed.size();) {
    const std::size_t end = listed.find('\0', at);
    record.arguments.push_back(listed.substr(at, end - at));
    at = end + 1;
  }
  std::istringstream modes(ReadBytes(folder / "modes"));
  for (std::string line; std::getline(modes, line);) {
    // Split at the last blank so a path keeps its own blanks: "2/sub folder/a read-only" gives
    // "2/sub folder/a".
    const std::size_t blank = line.rfind(' ');
    record.modes[line.substr(0, blank)] = line.substr(blank + 1);
  }
  return record;
}

std::vector<std::string> CompareRuns::Environment(int exit_code) const {
  // The run's copies go in temporary_, which the tests expect to be empty afterwards.
  auto environment = TemporaryFolderIn(temporary_.Path().string());
  environment.push_back("STAND_IN_RECORD=" + RecordFolder().string());
  environment.push_back("STAND_IN_EXIT=" + std::to_string(exit_code));
  return environment;
}

ProcessResult CompareRuns::Run(const std::vector<std::string>& arguments, int exit_code) {
  std::vector<std::string> command = {"--compare", StandInPath()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunCli(command, {.folder = work_.Path(), .environment = Environment(exit_code)});
}

fs::path CompareRuns::Write(const std::string& name, std::string_view bytes) {
  const fs::path path = work_.Path() / PathOf(name);
  // Names such as "sub folder/Sales Q2.txa" need their folders made first.
  fs::create_directories(path.parent_path());
  WriteBytes(path, bytes);
  return path;
}

}  // namespace identstrip::cli::testing
