// A command run again over the same folder meets its own earlier outputs
// among its FILEs: each such FILE is taken for the output it is, written
// afresh, never converted into one more layer ("SalesNINI.TXA").
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;

const std::string SALES = "!!> IDENT(7),PRE(S)\r\nsales\r\n";
const std::string SALES_CONVERTED = "!!> PRE(S)\r\nsales\r\n";
const std::string STALE = "!!> IDENT(1),PRE(OLD)\r\nan earlier output\r\n";

struct Case {
  const char* name;
  std::map<std::string, std::string> before;  // relative name, contents
  std::vector<std::string> arguments;
  std::string errors;
  std::map<std::string, std::string> after;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class OutputsAmongInputsTest : public ::testing::TestWithParam<Case> {};

TEST_P(OutputsAmongInputsTest, AreWrittenNotConverted) {
  const Case& c = GetParam();
  TempDir folder;
  fs::create_directory(folder.Path() / "out");
  for (const auto& [name, contents] : c.before) WriteBytes(folder.Path() / name, contents);
  // Twice: the second run finds the first one's outputs and gives the same files.
  for (int run = 1; run <= 2; ++run) {
    const auto result = RunCli(c.arguments, {.folder = folder.Path()});
    EXPECT_EQ(result.exit_code, 0) << "run " << run << ": " << result.errors;
    EXPECT_EQ(result.errors, c.errors) << "run " << run;
    EXPECT_EQ(FolderContents(folder.Path()), c.after) << "run " << run;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, OutputsAmongInputsTest,
    ::testing::Values(
        Case{"EarlierOutputAfterItsInput",
             {{"Sales.TXA", SALES}, {"SalesNI.TXA", STALE}},
             {"Sales.TXA", "SalesNI.TXA"},
             "identstrip-cli: SalesNI.TXA: not converted: it is the output of Sales.TXA\n",
             {{"Sales.TXA", SALES}, {"SalesNI.TXA", SALES_CONVERTED}}},
        Case{"EarlierOutputBeforeItsInput",
             {{"Sales.TXA", SALES}, {"SalesNI.TXA", STALE}},
             {"SalesNI.TXA", "Sales.TXA"},
             "identstrip-cli: SalesNI.TXA: not converted: it is the output of Sales.TXA\n",
             {{"Sales.TXA", SALES}, {"SalesNI.TXA", SALES_CONVERTED}}},
        // The layers an earlier version of the program left stay as they are.
        Case{"LayersOfEarlierRuns",
             {{"Sales.TXA", SALES}, {"SalesNI.TXA", STALE}, {"SalesNINI.TXA", STALE}},
             {"Sales.TXA", "SalesNI.TXA", "SalesNINI.TXA"},
             "identstrip-cli: SalesNI.TXA: not converted: it is the output of Sales.TXA\n"
             "identstrip-cli: SalesNINI.TXA: not converted: it is the output of SalesNI.TXA\n",
             {{"Sales.TXA", SALES}, {"SalesNI.TXA", SALES_CONVERTED}, {"SalesNINI.TXA", STALE}}},
        Case{"Quietly",
             {{"Sales.TXA", SALES}, {"SalesNI.TXA", STALE}},
             {"-q", "Sales.TXA", "SalesNI.TXA"},
             "",
             {{"Sales.TXA", SALES}, {"SalesNI.TXA", SALES_CONVERTED}}},
        // Any spelling of the file counts, and a folder's outputs too.
        Case{"OutputInAFolder",
             {{"Sales.TXA", SALES}, {"out/SalesNI.TXA", STALE}},
             {"-d", "out", "./Sales.TXA", "out/../out/SalesNI.TXA"},
             "identstrip-cli: out/../out/SalesNI.TXA: not converted: it is the output of "
             "./Sales.TXA\n",
             {{"Sales.TXA", SALES}, {"out/SalesNI.TXA", SALES_CONVERTED}}},
        // Into standard output nothing is written over a FILE.
        Case{"ToStandardOutput",
             {{"Sales.TXA", SALES}, {"SalesNI.TXA", SALES}},
             {"--stdout", "Sales.TXA", "SalesNI.TXA"},
             "",
             {{"Sales.TXA", SALES}, {"SalesNI.TXA", SALES}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A link to the input under its output's name is the input itself: it is
// never written over, whatever the rule for outputs.
TEST(OutputsAmongInputs, ALinkToTheInputStaysAnInput) {
  TempDir folder;
  WriteBytes(folder.Path() / "Sales.TXA", SALES);
  fs::create_hard_link(folder.Path() / "Sales.TXA", folder.Path() / "SalesNI.TXA");
  const auto result = RunCli({"Sales.TXA", "SalesNI.TXA"}, {.folder = folder.Path()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.errors.find("SalesNI.TXA: cannot write: it is an input of this run\n"),
            std::string::npos)
      << result.errors;
  EXPECT_EQ(ReadBytes(folder.Path() / "Sales.TXA"), SALES);
}

}  // namespace
}  // namespace identstrip::cli::testing
