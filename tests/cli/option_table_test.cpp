// identstrip-cli's option table, seen where users meet its options: the
// command line that getopt reads, the option lines of --help and the
// README's table of options.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/option_help.h"
#include "cli/option_table.h"

namespace identstrip::cli {
namespace {

// "-o" and "--output" for each option of the table.
std::set<std::string> TableSpellings() {
  std::set<std::string> spellings;
  for (const OptionSpec& spec : OPTIONS) {
    if (HasLetter(spec)) spellings.insert(std::string{'-', static_cast<char>(spec.value)});
    spellings.insert(std::string("--") + spec.name);
  }
  return spellings;
}

// The options that the first column of the README's option table names,
// "-" (standard input, not an option) aside.
std::set<std::string> ReadmeSpellings() {
  std::ifstream readme(std::filesystem::path(IDENTSTRIP_SOURCE_DIR) / "README.md");
  const std::regex option(R"(`(--?[A-Za-z][A-Za-z-]*))");
  std::set<std::string> spellings;
  bool in_table = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("| option |")) {
      in_table = true;
      continue;
    }
    if (!in_table) continue;
    if (!line.starts_with("|")) break;
    const std::string first_cell = line.substr(1, line.find('|', 1) - 1);
    for (std::sregex_iterator found(first_cell.begin(), first_cell.end(), option), end;
         found != end; ++found) {
      spellings.insert((*found)[1]);
    }
  }
  return spellings;
}

TEST(OptionTable, TheReadmeNamesEveryOptionAndNoOther) {
  const std::set<std::string> readme = ReadmeSpellings();
  ASSERT_FALSE(readme.empty()) << "the README's option table was not found";
  EXPECT_EQ(readme, TableSpellings());
}

// Each option by each of its spellings, with what it needs after it: getopt
// knows it, and knows whether it takes an argument.
TEST(OptionTable, GetoptTakesEveryOptionAsTheTableDescribesIt) {
  for (const OptionSpec& spec : OPTIONS) {
    std::vector<std::string> spellings = {std::string("--") + spec.name};
    if (HasLetter(spec)) spellings.push_back(std::string{'-', static_cast<char>(spec.value)});
    for (const std::string& spelling : spellings) {
      std::vector<std::string> arguments = {"identstrip-cli", spelling};
      if (TakesArgument(spec)) arguments.push_back("target");
      if (spec.argument == OptionArgument::Command) {
        arguments.insert(arguments.end(), {"diff", "old.txa", "new.txa"});
      }
      const ParsedCommandLine parsed = ParseCommandLine(arguments, false);
      for (const char* getopt_complaint : {"unrecognized", "invalid option", "requires an argument",
                                           "doesn't allow", "ambiguous"}) {
        EXPECT_EQ(parsed.reason.find(getopt_complaint), std::string::npos)
            << spelling << ": " << parsed.reason;
      }
      if (TakesArgument(spec)) {
        const ParsedCommandLine bare = ParseCommandLine({"identstrip-cli", spelling}, false);
        EXPECT_NE(bare.reason.find("requires an argument"), std::string::npos)
            << spelling << " without its argument: " << bare.reason;
      }
    }
  }
}

// The option lines fit a terminal of 80 columns, and every description line
// starts in the same column, as the rest of the help expects.
TEST(OptionHelp, LinesFitAndDescriptionsLineUp) {
  for (const OptionGroup group : {OptionGroup::Conversion, OptionGroup::DiffTool}) {
    std::istringstream lines(OptionHelpLines(group));
    int described = 0;
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(line.size(), 79u) << line;
      // An option too long to share its line stands alone; the next line
      // describes it.
      if (line.find("  ", 6) == std::string::npos) continue;
      ASSERT_GT(line.size(), 25u) << line;
      EXPECT_EQ(line.substr(23, 2), "  ") << line;
      EXPECT_NE(line[25], ' ') << line;
      ++described;
    }
    EXPECT_GT(described, 0);
  }
}

}  // namespace
}  // namespace identstrip::cli
