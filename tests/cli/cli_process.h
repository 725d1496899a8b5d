#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace identstrip::cli::testing {

// How a program is started: its folder, its standard streams and additions to
// its environment.
struct ProcessSetup {
  std::filesystem::path folder{};
  // Standard input from this file; from /dev/null when empty.
  std::optional<std::filesystem::path> input_file{};
  // Standard output appended to this file instead of being captured.
  std::optional<std::filesystem::path> output_file{};
  // Standard streams closed when the program starts.
  bool input_closed = false;
  bool output_closed = false;
  bool errors_closed = false;
  std::vector<std::string> environment{};  // "NAME=value"
  // Runs in the new process just before the program starts, on POSIX
  // systems: for limits, signal dispositions or another user.
  std::function<void()> in_child{};
};

struct ProcessResult {
  int exit_code = -1;  // -1 when the program did not exit by itself
  std::string output;  // standard output, unless it went elsewhere
  std::string errors;  // standard error
  long peak_memory_kib = 0;
};

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessSetup& setup);

// identstrip-cli as built.
ProcessResult RunCli(const std::vector<std::string>& arguments, const ProcessSetup& setup);
std::string CliPath();

// The names in `folder`, sorted: what a run left there.
inline std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Every file under `folder` with its contents, by its path relative to
// `folder` written with "/": all that a run could have changed there.
inline std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[std::filesystem::relative(entry.path(), folder).generic_string()] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// The shared test helpers, under their names here.
using identstrip::testing::ReadBytes;
using identstrip::testing::TempDir;
using identstrip::testing::WriteBytes;

}  // namespace identstrip::cli::testing
