// The Windows commands of the README and of the Windows guide, as cmd would
// run them: each one run a second time over what the first run left gives
// the same files ("*.TXA" then also takes SalesNI.TXA, the first run's own
// output).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;

const std::string EXPORT = "!!> IDENT(7),PRE(A)\r\n\tline  \r\n";

std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(fs::path(IDENTSTRIP_SOURCE_DIR) / file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The commands of README.md's bat block, and those of the Windows guide's
// section on identstrip-cli (both cmd and PowerShell) that start with the
// program.
std::vector<std::string> ReadmeCommands() {
  std::vector<std::string> commands;
  bool in_block = false;
  for (const std::string& line : Lines("README.md")) {
    if (line.starts_with("```")) {
      in_block = line == "```bat";
    } else if (in_block) {
      commands.push_back(line);
    }
  }
  bool in_section = false;
  for (const std::string& line : Lines("packaging/windows/README-windows.txt")) {
    if (!line.empty() && line[0] != ' ') {
      in_section = line.starts_with("identstrip-cli on the command line") ||
                   (in_section && (line.starts_with("---") || line.starts_with("In ")));
    }
    if (in_section && line.starts_with("    identstrip-cli ")) commands.push_back(line.substr(4));
  }
  return commands;
}

struct Command {
  std::vector<std::string> arguments;
  std::optional<fs::path> input_file;
  std::optional<fs::path> output_file;
};

// A line as cmd reads it: "type FILE |" before the program, "> FILE" after
// it, and "C:\" standing for `folder`.
Command Parse(const std::string& line, const fs::path& folder) {
  std::istringstream words(line);
  std::vector<std::string> tokens;
  for (std::string word; words >> word;) {
    if (word.starts_with("C:\\")) word = folder.string() + word.substr(2);
    tokens.push_back(word);
  }
  Command command;
  std::size_t at = 0;
  if (tokens.size() > 2 && tokens[0] == "type" && tokens[2] == "|") {
    command.input_file = folder / tokens[1];
    at = 3;
  }
  for (++at; at < tokens.size(); ++at) {  // past the program's name
    if (tokens[at] == ">" && at + 1 < tokens.size()) {
      command.output_file = folder / tokens[++at];
    } else {
      command.arguments.push_back(tokens[at]);
    }
  }
  return command;
}

TEST(ReadmeRecipes, GiveTheSameFilesWhenRunAgain) {
  const auto commands = ReadmeCommands();
  ASSERT_GE(commands.size(), 8u) << "the READMEs' commands were not found";
  for (const std::string& line : commands) {
    TempDir folder;
    for (const char* name :
         {"Sales.TXA", "Stock.TXA", "Stock.TXD", "Sales.txd", "exports/Sales.TXA", "clean/.keep"}) {
      fs::create_directories((folder.Path() / name).parent_path());
      WriteBytes(folder.Path() / name, EXPORT);
    }
    const Command command = Parse(line, folder.Path());
    std::map<std::string, std::string> first;
    for (int run = 1; run <= 2; ++run) {
      // cmd's ">" empties the file first.
      if (command.output_file) fs::remove(*command.output_file);
      const auto result = RunCli(command.arguments, {.folder = folder.Path(),
                                                     .input_file = command.input_file,
                                                     .output_file = command.output_file});
      EXPECT_EQ(result.exit_code, 0) << line << ", run " << run << ": " << result.errors;
      if (run == 1) {
        first = FolderContents(folder.Path());
        EXPECT_TRUE(first.size() > 6 || !result.output.empty()) << line << ": wrote nothing";
        EXPECT_EQ(result.errors, "") << line;
      } else {
        EXPECT_EQ(FolderContents(folder.Path()), first) << line;
      }
    }
  }
}

}  // namespace
}  // namespace identstrip::cli::testing
