// The Windows recipes of "Compare in your diff tool" whose programs exist on
// Windows only (TortoiseGit and TortoiseSVN with WinMerge or Beyond Compare):
// the command line a recipe gives, placeholders filled in as the client fills
// them, run as the client runs it, with the stand-in in the diff program's
// place.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "conversion/win32/utf16.h"
#include "conversion/win32/windows_api.h"
#include "tests/cli/compare_stand_in.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;

constexpr char BASE[] = "!!> IDENT(1),PRE(APP)\r\nold line\r\n";
constexpr char MINE[] = "!!> IDENT(2),PRE(APP)\r\nnew line\r\n";

// While it lives, the environment of `runs` is this process's, for the
// program it starts; afterwards the variables are as they were.
class BorrowedEnvironment {
 public:
  explicit BorrowedEnvironment(const CompareRuns& runs) {
    for (const auto& variable : runs.Environment(0)) {
      const std::size_t equals = variable.find('=');
      const std::wstring name = WideText(variable.substr(0, equals));
      wchar_t value[32768];
      const DWORD length = GetEnvironmentVariableW(name.c_str(), value, 32768);
      saved_.push_back({name, length > 0 ? std::optional<std::wstring>(value) : std::nullopt});
      SetEnvironmentVariableW(name.c_str(), WideText(variable.substr(equals + 1)).c_str());
    }
  }
  ~BorrowedEnvironment() {
    for (const auto& [name, value] : saved_) {
      SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
    }
  }
  BorrowedEnvironment(const BorrowedEnvironment&) = delete;
  BorrowedEnvironment& operator=(const BorrowedEnvironment&) = delete;

 private:
  std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved_;
};

// The command line as the client hands it to CreateProcess: no quoting of
// ours comes between.
int RunCommandLine(const std::string& command_line, const CompareRuns& runs) {
  const BorrowedEnvironment environment(runs);
  std::wstring line = WideText(command_line);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      runs.Work().wstring().c_str(), &startup, &started)) {
    return -1;
  }
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(started.hProcess, &status);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return static_cast<int>(status);
}

std::string Replaced(std::string text, const std::string& placeholder, const std::string& value) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
  return text;
}

struct Recipe {
  const char* name;
  // As the guide gives it, with PROGRAM for the diff program's path.
  std::string command_line;
  // The arguments the program gets before the two files.
  std::vector<std::string> passed;
};

void PrintTo(const Recipe& recipe, std::ostream* os) {
  *os << recipe.name;
}

class TortoiseRecipe : public ::testing::TestWithParam<Recipe> {};

// The clients fill in %base and %mine with quoted paths (the base a
// temporary copy under a name of their own) and %bname and %yname with
// quoted titles.
TEST_P(TortoiseRecipe, ProgramGetsTheTitlesAndConvertedCopies) {
  CompareRuns runs;
  const fs::path base = runs.Write("Temp dir\\Sales-BASE.000.txa", BASE);
  const fs::path mine = runs.Write("work tree\\Sales.txa", MINE);
  std::string line =
      Replaced(GetParam().command_line, "identstrip-cli.exe", "\"" + CliPath() + "\"");
  line = Replaced(line, "PROGRAM", StandInPath());
  line = Replaced(line, "%bname", "\"Sales.txa : Base\"");
  line = Replaced(line, "%yname", "\"Sales.txa : Working Copy\"");
  line = Replaced(line, "%base", "\"" + base.string() + "\"");
  line = Replaced(line, "%mine", "\"" + mine.string() + "\"");

  ASSERT_EQ(RunCommandLine(line, runs), 0) << line;
  const auto record = runs.Record();
  ASSERT_TRUE(record.ran) << line;
  const auto& passed = GetParam().passed;
  ASSERT_EQ(record.arguments.size(), passed.size() + 2);
  EXPECT_EQ(std::vector<std::string>(record.arguments.begin(), record.arguments.end() - 2), passed);
  EXPECT_EQ(record.Bytes(passed.size() + 1), "!!> PRE(APP)\r\nold line\r\n");
  EXPECT_EQ(record.Bytes(passed.size() + 2), "!!> PRE(APP)\r\nnew line\r\n");
  EXPECT_EQ(PathOf(record.arguments.back()).filename(), "Sales.txa");
  EXPECT_EQ(FilesIn(runs.Temporary()), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    Recipes, TortoiseRecipe,
    ::testing::Values(
        Recipe{
            "WinMerge",
            "identstrip-cli.exe --compare \"PROGRAM\" /e /u /wl /dl %bname /dr %yname %base %mine",
            {"/e", "/u", "/wl", "/dl", "Sales.txa : Base", "/dr", "Sales.txa : Working Copy"}},
        Recipe{"BeyondCompare",
               "identstrip-cli.exe --compare \"PROGRAM\" /title1=%bname /title2=%yname "
               "/leftreadonly %base %mine",
               {"/title1=Sales.txa : Base", "/title2=Sales.txa : Working Copy", "/leftreadonly"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The guide's folder compare of two exports side by side.
TEST(FolderRecipe, TwoFoldersOfExports) {
  CompareRuns runs;
  runs.Write("exports\\2025\\Sales.txa", BASE);
  runs.Write("exports\\2026\\Sales.txa", MINE);
  const std::string line = "\"" + CliPath() + "\" --compare \"" + StandInPath() + "\" /e /u /r " +
                           (runs.Work() / "exports" / "2025").string() + " " +
                           (runs.Work() / "exports" / "2026").string();
  ASSERT_EQ(RunCommandLine(line, runs), 0) << line;
  const auto record = runs.Record();
  ASSERT_TRUE(record.ran) << line;
  ASSERT_EQ(record.arguments.size(), 5u);
  EXPECT_EQ(record.Bytes(4, "Sales.txa"), "!!> PRE(APP)\r\nold line\r\n");
  EXPECT_EQ(record.Bytes(5, "Sales.txa"), "!!> PRE(APP)\r\nnew line\r\n");
  EXPECT_EQ(record.modes.at("5/Sales.txa"), "read-only");
  EXPECT_EQ(FilesIn(runs.Temporary()), std::vector<std::string>());
}

// Beyond Compare's own file format conversion and KDiff3's preprocessor run
// the conversion itself: into the file Beyond Compare names, and as a filter.
TEST(ConversionRecipes, BeyondCompareConversionAndKDiff3Preprocessor) {
  CompareRuns runs;
  const fs::path source = runs.Write("exports\\Sales.txa", BASE);
  const fs::path target = runs.Work() / "BC temp.tmp";
  const std::string line =
      "\"" + CliPath() + "\" \"" + source.string() + "\" -o \"" + target.string() + "\"";
  ASSERT_EQ(RunCommandLine(line, runs), 0) << line;
  EXPECT_EQ(ReadBytes(target), "!!> PRE(APP)\r\nold line\r\n");

  const auto filtered = RunCli({}, {.input_file = source});
  EXPECT_EQ(filtered.exit_code, 0) << filtered.errors;
  EXPECT_EQ(filtered.output, "!!> PRE(APP)\r\nold line\r\n");
}

}  // namespace
}  // namespace identstrip::cli::testing
