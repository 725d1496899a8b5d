// The README's own identstrip-cli commands, as a shell runs them: each one
// run a second time over what the first run left gives the same files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;

const std::string EXPORT = "!!> IDENT(7),PRE(A)\r\n\tline  \r\n";

// The commands of the README's sh blocks in its identstrip-cli section that
// write copies, without their comments. The comparisons and git's setup
// write none; the diff-tool tests run those.
std::vector<std::string> ReadmeCommands() {
  std::ifstream readme(fs::path(IDENTSTRIP_SOURCE_DIR) / "README.md");
  std::vector<std::string> commands;
  bool in_section = false;
  bool in_block = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("## ")) in_section = line.starts_with("## identstrip-cli");
    if (line.starts_with("```")) {
      in_block = in_section && line == "```sh";
      continue;
    }
    if (!in_block || !line.starts_with("identstrip-cli ")) continue;
    if (line.find(" --compare") != std::string::npos || line.find(" --git-") != std::string::npos) {
      continue;
    }
    commands.push_back(line.substr(0, line.find("  #")));
  }
  return commands;
}

TEST(ReadmeRecipes, GiveTheSameFilesWhenRunAgain) {
  const auto commands = ReadmeCommands();
  ASSERT_GE(commands.size(), 4u) << "the README's commands were not found";
  const std::string path = "PATH=" + fs::path(CliPath()).parent_path().string() + ":/usr/bin:/bin";
  for (const std::string& command : commands) {
    TempDir folder;
    for (const char* name : {"Sales.TXA", "Stock.TXA", "Stock.TXD", "Sales.txd"}) {
      WriteBytes(folder.Path() / name, EXPORT);
    }
    fs::create_directory(folder.Path() / "clean");
    std::map<std::string, std::string> first;
    std::string first_output;
    for (int run = 1; run <= 2; ++run) {
      const auto result =
          RunProgram("/bin/sh", {"-c", command}, {.folder = folder.Path(), .environment = {path}});
      EXPECT_EQ(result.exit_code, 0) << command << ", run " << run << ": " << result.errors;
      if (run == 1) {
        first = FolderContents(folder.Path());
        first_output = result.output;
        EXPECT_TRUE(first.size() > 4 || !result.output.empty()) << command << ": wrote nothing";
      } else {
        EXPECT_EQ(FolderContents(folder.Path()), first) << command;
        EXPECT_EQ(result.output, first_output) << command;
      }
    }
  }
}

}  // namespace
}  // namespace identstrip::cli::testing
