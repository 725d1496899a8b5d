// --compare against the stand-in diff program: what the program gets, what it
// returns, and that the copies go.
#include <gtest/gtest.h>

#include "tests/cli/compare_stand_in.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;

constexpr char OLD[] = "!!> IDENT(7),PRE(APP)\r\nold\tline  \r\n";
constexpr char OLD_CONVERTED[] = "!!> PRE(APP)\r\nold     line\r\n";
constexpr char NEW[] = "!!> IDENT(93),PRE(APP)\r\nnew line\r\n";
constexpr char NEW_CONVERTED[] = "!!> PRE(APP)\r\nnew line\r\n";

#ifdef _WIN32
constexpr char NULL_DEVICE[] = "nul";
#else
constexpr char NULL_DEVICE[] = "/dev/null";
#endif

class Compare : public ::testing::Test {
 protected:
  // Every copy went with the run, whatever its end.
  void TearDown() override {
    EXPECT_EQ(FilesIn(runs_.Temporary()), std::vector<std::string>()) << "copies were left";
  }
  CompareRuns runs_;
};

struct NamePair {
  const char* name;
  std::string old_name;
  std::string new_name;
};

void PrintTo(const NamePair& pair, std::ostream* os) {
  *os << pair.name;
}

class CompareNames : public Compare, public ::testing::WithParamInterface<NamePair> {};

// The other arguments reach the program as they were given, quotes, blanks,
// backslashes and all; the files are converted, read-only copies under their
// own names, one side in "old", the other in "new".
TEST_P(CompareNames, ProgramGetsConvertedReadOnlyCopiesUnderTheirNames) {
  const auto& pair = GetParam();
  runs_.Write(pair.old_name, OLD);
  runs_.Write(pair.new_name, NEW);
  const std::vector<std::string> passed = {
      "-L", "a \"quoted\" title", "trailing\\", "C:\\two\\\\", "", "\xC3\xBC ber",
      // Options of this program are the program's after --compare.
      "--help", "-o", "x"};
  std::vector<std::string> arguments = passed;
  arguments.push_back(pair.old_name);
  arguments.push_back(pair.new_name);

  const auto result = runs_.Run(arguments);
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  const auto record = runs_.Record();
  ASSERT_TRUE(record.ran);
  ASSERT_EQ(record.arguments.size(), passed.size() + 2);
  EXPECT_EQ(std::vector<std::string>(record.arguments.begin(), record.arguments.end() - 2), passed);

  const fs::path old_copy = PathOf(record.arguments[passed.size()]);
  const fs::path new_copy = PathOf(record.arguments[passed.size() + 1]);
  EXPECT_EQ(old_copy.filename(), PathOf(pair.old_name).filename());
  EXPECT_EQ(new_copy.filename(), PathOf(pair.new_name).filename());
  EXPECT_EQ(old_copy.parent_path().filename(), "old");
  EXPECT_EQ(new_copy.parent_path().filename(), "new");
  EXPECT_EQ(record.Bytes(passed.size() + 1), OLD_CONVERTED);
  EXPECT_EQ(record.Bytes(passed.size() + 2), NEW_CONVERTED);
  EXPECT_EQ(record.modes.at(std::to_string(passed.size() + 1) + "/."), "read-only");
  EXPECT_EQ(record.modes.at(std::to_string(passed.size() + 2) + "/."), "read-only");
  // The originals are as they were.
  EXPECT_EQ(ReadBytes(runs_.Work() / PathOf(pair.old_name)), OLD);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CompareNames,
    ::testing::Values(NamePair{"Plain", "Sales.txa", "Stock.TXD"},
                      NamePair{"Blanks", "Sales Q1.TxA", "sub folder/Sales Q2.txa"},
                      NamePair{"Quote", "it's.txa", "won't.txd"},
                      NamePair{"NonAscii", "\xE6\x97\xA5\xE6\x9C\xAC.txa",
                               "\xEF\xBD\x86\xEF\xBD\x95\xEF\xBD\x8C\xEF\xBD\x8C.TXA"},
                      NamePair{"EqualNames", "left/Sales.txa", "right/Sales.txa"},
                      // One export name makes the pair one: svn's base copy
                      // is "...svn-base".
                      NamePair{"OneExportName", "base.svn-base", "Sales.txa"}),
    [](const auto& info) { return std::string(info.param.name); });

// An added or a deleted file: the side it lacks is an empty file, under the
// other side's name when the tool gave the null device.
TEST_F(Compare, MissingSideIsAnEmptyFile) {
  runs_.Write("Sales.txa", NEW);
  struct Case {
    std::string old_name, new_name, old_shown, new_shown, old_bytes, new_bytes;
  };
  const std::vector<Case> cases = {
      {NULL_DEVICE, "Sales.txa", "Sales.txa", "Sales.txa", "", NEW_CONVERTED},
      {"Sales.txa", NULL_DEVICE, "Sales.txa", "Sales.txa", NEW_CONVERTED, ""},
      {"Gone.txa", "Sales.txa", "Gone.txa", "Sales.txa", "", NEW_CONVERTED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.old_name + " " + c.new_name);
    fs::remove_all(runs_.RecordFolder());
    const auto result = runs_.Run({c.old_name, c.new_name});
    ASSERT_EQ(result.exit_code, 0) << result.errors;
    const auto record = runs_.Record();
    ASSERT_EQ(record.arguments.size(), 2u);
    EXPECT_EQ(PathOf(record.arguments[0]).filename(), c.old_shown);
    EXPECT_EQ(PathOf(record.arguments[1]).filename(), c.new_shown);
    EXPECT_EQ(record.Bytes(1), c.old_bytes);
    EXPECT_EQ(record.Bytes(2), c.new_bytes);
    EXPECT_EQ(record.modes.at("1/."), "read-only");
  }
}

// A difftool set up for every file still shows the others as they are.
TEST_F(Compare, OtherFilesAreHandedOverAsTheyAre) {
  runs_.Write("main.c", "int main() {}\n");
  runs_.Write("main2.c", "int main() { return 1; }\n");
  const auto result = runs_.Run({"-u", "main.c", "main2.c"});
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  const auto record = runs_.Record();
  EXPECT_EQ(record.arguments, (std::vector<std::string>{"-u", "main.c", "main2.c"}));
  EXPECT_EQ(record.modes.at("2/."), "writable");
}

// Several changed files come as two folders: exports converted, the other
// files copied, folders made again, every file read-only.
TEST_F(Compare, TwoFoldersAreMirrored) {
  runs_.Write("left/APP.TXA", OLD);
  runs_.Write("left/notes.c", "int x;\r\n");
  runs_.Write("left/sub/dict.txd", NEW);
  fs::create_directories(runs_.Work() / "left" / "empty");
  runs_.Write("right/APP.TXA", NEW);
  runs_.Write("right/sub/dict.txd", OLD);

  const auto result = runs_.Run({"left", "right"}, 1);
  ASSERT_EQ(result.exit_code, 1) << result.errors;
  const auto record = runs_.Record();
  ASSERT_EQ(record.arguments.size(), 2u);
  EXPECT_EQ(PathOf(record.arguments[0]).filename(), "left");
  EXPECT_EQ(PathOf(record.arguments[1]).filename(), "right");
  EXPECT_EQ(record.Bytes(1, "APP.TXA"), OLD_CONVERTED);
  EXPECT_EQ(record.Bytes(1, "notes.c"), "int x;\r\n");
  EXPECT_EQ(record.Bytes(1, "sub/dict.txd"), NEW_CONVERTED);
  EXPECT_TRUE(fs::is_directory(record.folder / "1" / "empty"));
  EXPECT_EQ(record.Bytes(2, "APP.TXA"), NEW_CONVERTED);
  EXPECT_EQ(record.Bytes(2, "sub/dict.txd"), OLD_CONVERTED);
  EXPECT_EQ(record.modes.size(), 5u);
  for (const auto& [file, mode] : record.modes) EXPECT_EQ(mode, "read-only") << file;
}

// diff's 1 for "different" and every other status survive.
TEST_F(Compare, ExitStatusIsTheProgramsAndCopiesGoAfterEach) {
  runs_.Write("a.txa", OLD);
  runs_.Write("b.txa", NEW);
  for (const int status : {0, 1, 3, 42}) {
    const auto result = runs_.Run({"a.txa", "b.txa"}, status);
    EXPECT_EQ(result.exit_code, status);
    EXPECT_EQ(FilesIn(runs_.Temporary()), std::vector<std::string>()) << status;
  }
}

// What cannot be compared stops the run before the program starts, naming
// the file.
TEST_F(Compare, ProblemsStopTheRunBeforeTheProgram) {
  runs_.Write("Sales.txa", OLD);
  fs::create_directories(runs_.Work() / "folder");
  const auto folder_and_file = runs_.Run({"folder", "Sales.txa"});
  EXPECT_EQ(folder_and_file.exit_code, 2);
  EXPECT_EQ(folder_and_file.errors,
            "identstrip-cli: Sales.txa: cannot be compared with a folder\n");
  EXPECT_FALSE(runs_.Record().ran);

  const auto not_found = RunCli({"--compare", "no-such-diff-program", "Sales.txa", "Sales.txa"},
                                {.folder = runs_.Work(), .environment = runs_.Environment(0)});
  EXPECT_EQ(not_found.exit_code, 127);
  EXPECT_TRUE(not_found.errors.starts_with("identstrip-cli: no-such-diff-program: cannot run: "))
      << not_found.errors;
}

}  // namespace
}  // namespace identstrip::cli::testing
