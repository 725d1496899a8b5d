// Outputs near the length limit: the new file that becomes the output has a
// longer path than the output itself (its folder and 26 characters), and the
// output may be as long as the program accepts, 260 characters. Every file
// works wherever the output's own path is accepted. Wine does not hold
// programs to MAX_PATH as Windows does; the forms of the paths the program
// hands the system are checked in win32_file_system_test.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/cli/cli_process.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;

const std::string INPUT_TEXT = "!!> IDENT(7),PRE(A)\r\nline\r\n";
const std::string CONVERTED = "!!> PRE(A)\r\nline\r\n";
constexpr std::size_t FOLDER_LENGTH = 240;
constexpr std::size_t LONGEST_PATH = 260;

// A folder whose full path is FOLDER_LENGTH characters long, inside `base`.
fs::path LongFolder(const fs::path& base) {
  fs::path folder = base;
  while (folder.wstring().size() < FOLDER_LENGTH) {
    const std::size_t missing = FOLDER_LENGTH - folder.wstring().size() - 1;
    folder /= std::string(std::min<std::size_t>(missing, 100), 'f');
  }
  fs::create_directories(folder);
  return folder;
}

// A name that makes the full path in `folder` `length` characters long.
std::string NameFor(const fs::path& folder, std::size_t length, const std::string& ending) {
  return std::string(length - folder.wstring().size() - 1 - ending.size(), 'n') + ending;
}

TEST(LongPaths, WorkWhereverTheOutputsPathIsAccepted) {
  TempDir base;
  const fs::path folder = LongFolder(base.Path());
  ASSERT_EQ(folder.wstring().size(), FOLDER_LENGTH);
  WriteBytes(folder / "a.txa", INPUT_TEXT);
  const std::string longest_input = NameFor(folder, LONGEST_PATH, ".txa");
  WriteBytes(folder / longest_input, INPUT_TEXT);
  const std::string longest = NameFor(folder, LONGEST_PATH, ".out");
  struct Case {
    std::vector<std::string> arguments;
    std::string written;
  };
  const Case cases[] = {
      {{"a.txa"}, "aNI.txa"},                     // the new file's path is 267 characters long
      {{"-o", longest, "a.txa"}, longest},        // the longest output, 260
      {{"-o", "b.out", longest_input}, "b.out"},  // the longest input
  };
  for (const Case& c : cases) {
    const auto result = RunCli(c.arguments, {.folder = folder});
    EXPECT_EQ(result.exit_code, 0) << c.written << ": " << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(FolderContents(base.Path()).size(), 3u) << "what else was left beside " << c.written;
    EXPECT_EQ(ReadBytes(folder / c.written), CONVERTED);
    fs::remove(folder / c.written);
  }

  const std::string too_long = NameFor(folder, LONGEST_PATH + 1, ".out");
  const auto refused = RunCli({"-o", too_long, "a.txa"}, {.folder = folder});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.errors, "identstrip-cli: " + too_long +
                                ": cannot open: the full path is longer than 260 characters\n");
  EXPECT_EQ(FolderContents(base.Path()).size(), 2u);
}

}  // namespace
}  // namespace identstrip::cli::testing
