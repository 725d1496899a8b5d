// What Windows users type at cmd or PowerShell, which hand "*" and "?" to the
// program as they stand: the program expands them itself; and "/?".
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "conversion/win32/windows_api.h"
#include "tests/cli/cli_process.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;

const std::string INPUT_TEXT = "!!> IDENT(7),PRE(A)\r\nline\r\n";
const std::string CONVERTED = "!!> PRE(A)\r\nline\r\n";

TEST(Wildcards, ExpandToEveryMatchingFile) {
  TempDir folder;
  fs::create_directory(folder.Path() / "clean");
  for (const char* name : {"Sales.TXA", "Stock.TXA", "Dict.TXD"}) {
    WriteBytes(folder.Path() / name, INPUT_TEXT);
  }
  const auto beside = RunCli({"*.TXA"}, {.folder = folder.Path()});
  ASSERT_EQ(beside.exit_code, 0) << beside.errors;
  EXPECT_EQ(ReadBytes(folder.Path() / "SalesNI.TXA"), CONVERTED);
  EXPECT_EQ(ReadBytes(folder.Path() / "StockNI.TXA"), CONVERTED);
  EXPECT_FALSE(fs::exists(folder.Path() / "DictNI.TXD"));

  const auto into_folder = RunCli({"-d", "clean", "D?ct.TXD"}, {.folder = folder.Path()});
  ASSERT_EQ(into_folder.exit_code, 0) << into_folder.errors;
  EXPECT_EQ(ReadBytes(folder.Path() / "clean" / "DictNI.TXD"), CONVERTED);
}

// Which files a pattern takes: matched by their long names, ignoring case,
// files only, in the folder the pattern names.
TEST(Wildcards, MatchLongNamesOfFilesIgnoringCase) {
  TempDir folder;
  const std::string drive = folder.Path().root_name().string();  // "C:"
  struct Case {
    std::string pattern;
    std::vector<std::string> converted;  // the inputs whose outputs appear
  };
  const Case cases[] = {
      {"*.txa", {"a.txa", "B.TXA"}},  // not "c.txa1" (SALES~1.TXA on a disk with short names)
      {"?.TXA", {"a.txa", "B.TXA"}},
      {"*.*", {"a.txa", "B.TXA", "c.txa1", "noext"}},
      {"noext.*", {"noext"}},
      {"sub/*", {"sub/d.txd"}},
      {"sub\\?.txd", {"sub/d.txd"}},
      {drive + "?.txa", {"a.txa", "B.TXA"}},  // in the current folder of the drive
      {"su?/d.txd", {}},                      // only the file name is a pattern
      {"dir*", {}},                           // folders are never taken
  };
  for (const Case& c : cases) {
    TempDir run;
    fs::create_directory(run.Path() / "sub");
    fs::create_directory(run.Path() / "dir1");
    for (const char* name : {"a.txa", "B.TXA", "c.txa1", "noext", "sub/d.txd"}) {
      WriteBytes(run.Path() / name, INPUT_TEXT);
    }
    const auto before = FolderContents(run.Path());
    const auto result = RunCli({c.pattern}, {.folder = run.Path()});
    auto expected = before;
    for (const std::string& input : c.converted) {
      const auto dot = input.find('.');
      expected[dot == std::string::npos ? input + "NI"
                                        : input.substr(0, dot) + "NI" + input.substr(dot, 4)] =
          CONVERTED;
    }
    EXPECT_EQ(FolderContents(run.Path()), expected) << c.pattern << ": " << result.errors;
    if (c.converted.empty()) {
      EXPECT_EQ(result.errors, "identstrip-cli: " + c.pattern + ": no file matches this pattern\n");
    } else {
      EXPECT_EQ(result.exit_code, 0) << c.pattern << ": " << result.errors;
    }
  }
}

TEST(Wildcards, GiveTheFilesInTheOrderOfTheirNames) {
  TempDir folder;
  for (const char* name : {"b.txa", "C.txa", "A.txa"}) {
    WriteBytes(folder.Path() / name, std::string(name) + "\r\n");
  }
  const auto result = RunCli({"--stdout", "*.txa"}, {.folder = folder.Path()});
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(result.output, "A.txa\r\nb.txa\r\nC.txa\r\n");
}

// Only a FILE is expanded, after the options are read: an option's argument
// is a name as it stands, "/?" there is no request for the help, and the "?"
// of a "\\?\" prefix is no wildcard.
TEST(Wildcards, AreNeverExpandedOutsideFileNames) {
  TempDir folder;
  WriteBytes(folder.Path() / "a.txd", INPUT_TEXT);
  WriteBytes(folder.Path() / "b.txa", "only match\r\n");
  fs::create_directory(folder.Path() / "clean");
  const std::string full = folder.Path().string();
  struct Case {
    std::vector<std::string> arguments;
    std::string message;  // how standard error begins
  };
  const Case cases[] = {
      {{"-o", "*.txa", "a.txd"}, "identstrip-cli: *.txa: cannot "},
      {{"--output=?.txa", "a.txd"}, "identstrip-cli: ?.txa: cannot "},
      {{"-d", "c*", "a.txd"}, "identstrip-cli: c*: not an existing folder"},
      {{"-o", "/?", "a.txd"}, "identstrip-cli: /?: cannot "},
      {{"\\\\?\\" + full + "\\missing.txa"},
       "identstrip-cli: \\\\?\\" + full + "\\missing.txa: cannot open: "},
  };
  for (const Case& c : cases) {
    const auto before = FolderContents(folder.Path());
    const auto result = RunCli(c.arguments, {.folder = folder.Path()});
    EXPECT_EQ(result.exit_code, 1) << c.arguments[0];
    EXPECT_TRUE(result.errors.starts_with(c.message)) << result.errors;
    EXPECT_EQ(result.errors.find("pattern"), std::string::npos) << result.errors;
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(FolderContents(folder.Path()), before) << c.arguments[0];
  }
  // Behind the prefix a file name may still be a pattern.
  const auto prefixed = RunCli({"\\\\?\\" + full + "\\*.txd"}, {.folder = folder.Path()});
  EXPECT_EQ(prefixed.exit_code, 0) << prefixed.errors;
  EXPECT_EQ(ReadBytes(folder.Path() / "aNI.txd"), CONVERTED);
}

// "/?" is every Windows program's way of asking for the help, and is so even
// when the root of the drive holds a file whose name is one character, which
// "/?" as a pattern would match.
TEST(SlashQuestionMark, ShowsTheHelpThatSpeaksOfWindows) {
  TempDir folder;
  const fs::path one_letter = folder.Path().root_path() / "q";
  const bool made = !fs::exists(one_letter);
  if (made) WriteBytes(one_letter, "a one-letter file\r\n");
  const auto help = RunCli({"--help"}, {});
  for (const auto& arguments :
       std::vector<std::vector<std::string>>{{"/?"}, {"a.txa", "/?"}, {"/?", "--bogus"}}) {
    const auto result = RunCli(arguments, {.folder = folder.Path()});
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.output, help.output);
  }
  if (made) fs::remove(one_letter);
  for (const char* absent : {"signal", "manual page"}) {
    EXPECT_EQ(help.output.find(absent), std::string::npos) << absent;
  }
}

// An input is only read: the read-only attribute does not stop it.
TEST(ReadOnlyAttribute, OnAnInputDoesNotStopIt) {
  TempDir folder;
  WriteBytes(folder.Path() / "a.txa", INPUT_TEXT);
  const std::string input = (folder.Path() / "a.txa").string();
  ASSERT_TRUE(SetFileAttributesA(input.c_str(), FILE_ATTRIBUTE_READONLY));
  const auto to_file = RunCli({"a.txa", "-o", "out.txa"}, {.folder = folder.Path()});
  const auto to_stdout = RunCli({"--stdout", "a.txa"}, {.folder = folder.Path()});
  SetFileAttributesA(input.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(to_file.exit_code, 0) << to_file.errors;
  EXPECT_EQ(ReadBytes(folder.Path() / "out.txa"), CONVERTED);
  EXPECT_EQ(to_stdout.exit_code, 0) << to_stdout.errors;
  EXPECT_EQ(to_stdout.output, CONVERTED);
}

}  // namespace
}  // namespace identstrip::cli::testing
