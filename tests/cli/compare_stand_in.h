#pragma once

// --compare against the stand-in diff program (diff_stand_in.cpp), which
// records the arguments and the files it got.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/utf8_path.h"
#include "tests/cli/cli_process.h"

namespace identstrip::cli::testing {

// The stand-in as built, as a full path.
std::string StandInPath();

// What the stand-in recorded in one run.
struct StandInRecord {
  bool ran = false;
  std::vector<std::string> arguments;        // without its own name
  std::map<std::string, std::string> modes;  // "N/PATH" to "read-only" or "writable"
  std::filesystem::path folder;

  // The bytes of what argument `n` (from 1) named, or of PATH inside it.
  std::string Bytes(std::size_t n, const std::string& path = "") const {
    const auto file = folder / std::to_string(n);
    return ReadBytes(path.empty() ? file : file / PathOf(path));
  }
};

StandInRecord ReadStandInRecord(const std::filesystem::path& folder);

// A folder for the stand-in's record, the temporary folder of the runs, and
// a work folder holding the inputs.
class CompareRuns {
 public:
  // identstrip-cli --compare STAND_IN ARGUMENTS..., the stand-in exiting with
  // `exit_code`; the run's result, its record in Record().
  ProcessResult Run(const std::vector<std::string>& arguments, int exit_code = 0);
  std::vector<std::string> Environment(int exit_code) const;

  const std::filesystem::path& Work() const { return work_.Path(); }
  const std::filesystem::path& Temporary() const { return temporary_.Path(); }
  std::filesystem::path RecordFolder() const { return record_.Path() / "record"; }
  StandInRecord Record() const { return ReadStandInRecord(RecordFolder()); }
  std::filesystem::path Write(const std::string& name, std::string_view bytes);

 private:
  TempDir work_;
  TempDir temporary_;
  TempDir record_;
};

}  // namespace identstrip::cli::testing
