// Files that cannot be converted: the one-line message on standard error, exit
// code 1, nothing written for a failed open, and every input left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/cli/cli_process.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;

const std::string INPUT_TEXT = "!!> IDENT(7),PRE(A)\r\nline\r\n";

// One failing run: the arguments, the expected standard error, and the names that must not exist
// afterwards.
struct FailureCase {
  const char* name;
  // Prepares the folder beyond "a.txa", which every case has.
  std::function<void(const fs::path&)> prepare;
  std::vector<std::string> arguments;
  // Either a prefix, with the system's own words following, or a complete message ending in "!",
  // which stands for the line end.
  std::string expected_errors;
  std::vector<std::string> must_not_exist;
};

// Cases show by name in test output.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class FailureTest : public ::testing::TestWithParam<FailureCase> {};

// Flow: write a.txa, prepare the folder, run, then check the exit code, standard error, empty
// standard output, the untouched input and the names that must be absent.
TEST_P(FailureTest, ReportsAndLeavesTheFilesAlone) {
  const FailureCase& failure = GetParam();
  TempDir folder;
  WriteBytes(folder.Path() / "a.txa", INPUT_TEXT);
  // A case given nullptr leaves the std::function empty, and the call is skipped.
  if (failure.prepare) failure.prepare(folder.Path());

  const auto result = RunCli(failure.arguments, {.folder = folder.Path()});
  EXPECT_EQ(result.exit_code, 1);
  const std::string& expected = failure.expected_errors;
  // For example, "...so create it first!" must equal "...so create it first\n" exactly.
  if (expected.ends_with('!')) {
    EXPECT_EQ(result.errors, expected.substr(0, expected.size() - 1) + "\n");
  } else {
    // A prefix case still requires exactly one newline, so that the system's words cannot spread
    // the message over more lines.
    EXPECT_TRUE(result.errors.starts_with(expected)) << result.errors;
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
  }
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(ReadBytes(folder.Path() / "a.txa"), INPUT_TEXT) << "the input was changed";
  for (const auto& name : failure.must_not_exist) {
    // symlink_status counts a link under the name even when its target is missing, so nothing at
    // all may be left there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder.Path() / name))) << name << " was written";
  }
}

// Clears the write bits for owner, group and others and leaves every other permission bit as it
// is.
void MakeReadOnly(const fs::path& file) {
  fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

// The system's own words differ between systems; a case gives the part of the
// message before them, and "!" where the message ends there.
INSTANTIATE_TEST_SUITE_P(
    Opening, FailureTest,
    ::testing::Values(
        FailureCase{"MissingInput",
                    nullptr,
                    {"missing.txa", "-o", "out.txa"},
                    "identstrip-cli: missing.txa: cannot open: ",
                    {"out.txa"}},
        FailureCase{"MissingInputNoProposalWritten",
                    nullptr,
                    {"missing.txa"},
                    "identstrip-cli: missing.txa: cannot open: ",
                    {"missingNI.txa"}},
        FailureCase{"InputInMissingFolder",
                    nullptr,
                    {"nodir/a.txa", "-o", "out.txa"},
                    "identstrip-cli: nodir/a.txa: cannot open: ",
                    {"out.txa"}},
        FailureCase{"InputIsAFolder",
                    [](const fs::path& f) { fs::create_directory(f / "d.txa"); },
                    {"d.txa", "-o", "out.txa"},
                    "identstrip-cli: d.txa: cannot open: ",
                    {"out.txa"}},
        FailureCase{"OutputInMissingFolder",
                    nullptr,
                    {"a.txa", "-o", "nodir/out.txa"},
                    "identstrip-cli: nodir/out.txa: cannot open: ",
                    {"nodir"}},
        FailureCase{"OutputFolderMissing",
                    nullptr,
                    {"-d", "nodir", "a.txa"},
                    "identstrip-cli: nodir: not an existing folder: -d writes into a folder that "
                    "is there, so create it first!",
                    {"nodir", "aNI.txa"}},
        FailureCase{"OutputFolderIsAFile",
                    [](const fs::path& f) { WriteBytes(f / "out", "a file\r\n"); },
                    {"-d", "out", "a.txa", "b.txa"},
                    "identstrip-cli: out: not an existing folder: -d writes into a folder that "
                    "is there, so create it first!",
                    {"aNI.txa", "bNI.txa"}},
        FailureCase{"OutputIsAFolder",
                    [](const fs::path& f) { fs::create_directory(f / "d"); },
                    {"a.txa", "-o", "d"},
                    "identstrip-cli: d: cannot open: ",
                    {}},
        FailureCase{"OntoItself",
                    nullptr,
                    {"a.txa", "-o", "a.txa"},
                    "identstrip-cli: a.txa: cannot write: it is an input of this run!",
                    {}},
        FailureCase{"OntoItselfSpelledOtherwise",
                    [](const fs::path& f) { fs::create_directory(f / "sub"); },
                    {"a.txa", "-o", "sub/../a.txa"},
                    "identstrip-cli: sub/../a.txa: cannot write: it is an input of this run!",
                    {}},
        FailureCase{"OntoItselfThroughALink",
                    [](const fs::path& f) { fs::create_hard_link(f / "a.txa", f / "link.txa"); },
                    {"a.txa", "-o", "link.txa"},
                    "identstrip-cli: link.txa: cannot write: it is an input of this run!",
                    {}},
        // The output is one line however its name is spelled.
        FailureCase{"NameWithANewline",
                    nullptr,
                    {"new\nline.txa"},
                    "identstrip-cli: \"new\\nline.txa\": cannot open: ",
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadOnlyOutput, StaysAsItWas) {
  TempDir folder;
  WriteBytes(folder.Path() / "a.txa", INPUT_TEXT);
  WriteBytes(folder.Path() / "out.txa", "kept\r\n");
  // The existing output may not be written, so opening it fails and its bytes stay "kept\r\n".
  MakeReadOnly(folder.Path() / "out.txa");
  const auto result = RunCli({"a.txa", "-o", "out.txa"}, {.folder = folder.Path()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.errors.starts_with("identstrip-cli: out.txa: cannot open: ")) << result.errors;
  EXPECT_EQ(ReadBytes(folder.Path() / "out.txa"), "kept\r\n");
}

// An input is only read: one that may not be written converts.
TEST(ReadOnlyInput, Converts) {
  // Read-only input is checked both ways, into a file and to standard output, each in a fresh
  // folder.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"a.txa", "-o", "out.txa"}, {"--stdout", "a.txa"}}) {
    TempDir folder;
    WriteBytes(folder.Path() / "a.txa", INPUT_TEXT);
    MakeReadOnly(folder.Path() / "a.txa");
    const auto result = RunCli(arguments, {.folder = folder.Path()});
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    // The first argument tells where the converted text is expected.
    EXPECT_EQ(arguments[0] == "--stdout" ? result.output : ReadBytes(folder.Path() / "out.txa"),
              "!!> PRE(A)\r\nline\r\n");
    EXPECT_EQ(ReadBytes(folder.Path() / "a.txa"), INPUT_TEXT);
  }
}

// The missing input in the middle fails, but the inputs before and after it are still converted,
// and the run exits with 1.
TEST(Batch, GoesOnAfterAFailureAndExitsWithOne) {
  TempDir folder;
  WriteBytes(folder.Path() / "a.txa", INPUT_TEXT);
  WriteBytes(folder.Path() / "c.txa", INPUT_TEXT);
  const auto result = RunCli({"a.txa", "missing.txa", "c.txa"}, {.folder = folder.Path()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.errors.starts_with("identstrip-cli: missing.txa: cannot open: "))
      << result.errors;
  // Exactly one line: only the missing input reports anything.
  EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
  EXPECT_EQ(ReadBytes(folder.Path() / "aNI.txa"), "!!> PRE(A)\r\nline\r\n");
  EXPECT_EQ(ReadBytes(folder.Path() / "cNI.txa"), "!!> PRE(A)\r\nline\r\n");
}

// A proposal whose name leads to another input of the run (a link to it)
// would change that input.
TEST(Batch, NeverWritesOverAnotherInput) {
  TempDir folder;
  WriteBytes(folder.Path() / "a.txa", INPUT_TEXT);
  WriteBytes(folder.Path() / "b.txa", "other input\r\n");
  // a.txa's output name leads to the input b.txa.
  fs::create_hard_link(folder.Path() / "b.txa", folder.Path() / "aNI.txa");
  // a.txa's proposal aNI.txa is a hard link to b.txa, so writing it would change the input b.txa.
  const auto result = RunCli({"a.txa", "b.txa"}, {.folder = folder.Path()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.errors, "identstrip-cli: aNI.txa: cannot write: it is an input of this run\n");
  // The refused name still shows b.txa's bytes through the link.
  EXPECT_EQ(ReadBytes(folder.Path() / "aNI.txa"), "other input\r\n");
  EXPECT_EQ(ReadBytes(folder.Path() / "b.txa"), "other input\r\n");
  // b.txa has no IDENT part and converts to itself, which shows that b.txa was still converted
  // after a.txa failed.
  EXPECT_EQ(ReadBytes(folder.Path() / "bNI.txa"), "other input\r\n");
}

// Two inputs with one file name go into one folder: the second would replace
// the first one's result without a word.
TEST(Batch, NeverReplacesTheOutputOfAnEarlierInput) {
  TempDir folder;
  fs::create_directories(folder.Path() / "x");
  fs::create_directories(folder.Path() / "y");
  fs::create_directories(folder.Path() / "out");
  WriteBytes(folder.Path() / "x/a.txa", "from x\r\n");
  WriteBytes(folder.Path() / "y/a.txa", "from y\r\n");
  // Both inputs are called a.txa, so both propose out/aNI.txa.
  const auto result = RunCli({"-d", "out", "x/a.txa", "y/a.txa"}, {.folder = folder.Path()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.errors,
            "identstrip-cli: out/aNI.txa: cannot write: it is the output of an earlier file of "
            "this run\n");
  // The first input's result stays; the second is refused.
  EXPECT_EQ(ReadBytes(folder.Path() / "out/aNI.txa"), "from x\r\n");
}

// The proposal is stored in 254 characters: one that fits is written, one that
// would have to be cut could name any file and is refused.
TEST(Proposal, IsWrittenWhenItFitsAndRefusedWhenItWouldBeCut) {
  // Every length below is in characters of the relative path, the way the message counts them.
  TempDir folder;
  // Paths relative to the root, whose full paths are short enough to be opened.
  const fs::path root = folder.Path().root_path();
  const std::string relative_folder = folder.Path().relative_path().string();
  for (const std::size_t proposal_length : {std::size_t{254}, std::size_t{255}}) {
    // The proposal is the input plus the two characters NI, so name = proposal - 2 - folder - 1
    // for the slash; with a 20-character folder, 254 gives a name of 231 characters: 227 n's and
    // ".txa".
    const std::size_t name_length = proposal_length - 2 - relative_folder.size() - 1;
    const std::string name = std::string(name_length - 4, 'n') + ".txa";
    WriteBytes(folder.Path() / name, INPUT_TEXT);
    const std::string input = relative_folder + "/" + name;
    const std::string proposal = input.substr(0, input.size() - 4) + "NI.txa";
    ASSERT_EQ(proposal.size(), proposal_length);

    // Run from the root, the argument is the relative path whose length was just fixed.
    const auto result = RunCli({input}, {.folder = root});
    if (proposal_length == 254) {
      EXPECT_EQ(result.exit_code, 0) << result.errors;
      EXPECT_EQ(ReadBytes(root / proposal), "!!> PRE(A)\r\nline\r\n");
    } else {
      EXPECT_EQ(result.exit_code, 1);
      EXPECT_EQ(result.errors, "identstrip-cli: " + input +
                                   ": cannot propose an output name: it would be longer than 254 "
                                   "characters; give one with -o or -d\n");
      // The refused proposal must not be written cut to its first 254 characters either.
      EXPECT_FALSE(fs::exists(root / proposal.substr(0, 254)));
    }
  }
}

}  // namespace
}  // namespace identstrip::cli::testing
