// What Windows users type at cmd or PowerShell, which hand "*" and "?" to the
// program as they stand: the program expands them itself; and "/?".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/win32/windows_api.h"
#include "tests/cli/cli_process.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;

const std::string kInput = "!!> IDENT(7),PRE(A)\r\nline\r\n";
const std::string kConverted = "!!> PRE(A)\r\nline\r\n";

TEST(Wildcards, ExpandToEveryMatchingFile) {
  TempDir folder;
  fs::create_directory(folder.Path() / "clean");
  for (const char* name : {"Sales.TXA", "Stock.TXA", "Dict.TXD"}) {
    WriteBytes(folder.Path() / name, kInput);
  }
  const auto beside = RunCli({"*.TXA"}, {.folder = folder.Path()});
  ASSERT_EQ(beside.exit_code, 0) << beside.errors;
  EXPECT_EQ(ReadBytes(folder.Path() / "SalesNI.TXA"), kConverted);
  EXPECT_EQ(ReadBytes(folder.Path() / "StockNI.TXA"), kConverted);
  EXPECT_FALSE(fs::exists(folder.Path() / "DictNI.TXD"));

  const auto into_folder = RunCli({"-d", "clean", "D?ct.TXD"}, {.folder = folder.Path()});
  ASSERT_EQ(into_folder.exit_code, 0) << into_folder.errors;
  EXPECT_EQ(ReadBytes(folder.Path() / "clean" / "DictNI.TXD"), kConverted);
}

TEST(Wildcards, ThatMatchNothingAreReportedAndTheRestGoOn) {
  TempDir folder;
  WriteBytes(folder.Path() / "a.txa", kInput);
  const auto result = RunCli({"zz*.txa", "a.txa"}, {.folder = folder.Path()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.errors, "identstrip-cli: zz*.txa: no file matches this pattern\n");
  EXPECT_EQ(ReadBytes(folder.Path() / "aNI.txa"), kConverted);
}

// "/?" is every Windows program's way of asking for the help.
TEST(SlashQuestionMark, ShowsTheHelpThatSpeaksOfWindows) {
  const auto help = RunCli({"--help"}, {});
  for (const auto& arguments : std::vector<std::vector<std::string>>{{"/?"}, {"a.txa", "/?"}}) {
    const auto result = RunCli(arguments, {});
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.output, help.output);
  }
  for (const char* absent : {"signal", "manual page"}) {
    EXPECT_EQ(help.output.find(absent), std::string::npos) << absent;
  }
}

// An input is only read: the read-only attribute does not stop it.
TEST(ReadOnlyAttribute, OnAnInputDoesNotStopIt) {
  TempDir folder;
  WriteBytes(folder.Path() / "a.txa", kInput);
  const std::string input = (folder.Path() / "a.txa").string();
  ASSERT_TRUE(SetFileAttributesA(input.c_str(), FILE_ATTRIBUTE_READONLY));
  const auto to_file = RunCli({"a.txa", "-o", "out.txa"}, {.folder = folder.Path()});
  const auto to_stdout = RunCli({"--stdout", "a.txa"}, {.folder = folder.Path()});
  SetFileAttributesA(input.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(to_file.exit_code, 0) << to_file.errors;
  EXPECT_EQ(ReadBytes(folder.Path() / "out.txa"), kConverted);
  EXPECT_EQ(to_stdout.exit_code, 0) << to_stdout.errors;
  EXPECT_EQ(to_stdout.output, kConverted);
}

}  // namespace
}  // namespace identstrip::cli::testing
