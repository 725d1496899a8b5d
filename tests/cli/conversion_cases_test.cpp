// What identstrip-cli writes, byte for byte, in each of its ways of naming the
// input and the output.
#include <gtest/gtest.h>

#include <functional>

#include "conversion/conversion_job.h"
#include "conversion/file_system.h"
#include "tests/cli/cli_process.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;

struct ContentCase {
  const char* name;
  std::string input;
  std::string expected;
  std::string warnings = {};
};

// Cases show by name in test output.
void PrintTo(const ContentCase& c, std::ostream* os) {
  *os << c.name;
}

class ContentTest : public ::testing::TestWithParam<ContentCase> {};

// Each case gets a fresh folder, runs with in.txa -o out.txa there and checks four things: exit
// code 0, standard error exactly equal to the case's warnings, the output bytes, and that the
// input still holds what was written.
TEST_P(ContentTest, WritesTheConvertedBytes) {
  TempDir folder;
  WriteBytes(folder.Path() / "in.txa", GetParam().input);
  // The names are relative to the folder the program runs in, which is why the expected warnings
  // name the file as in.txa.
  const auto result = RunCli({"in.txa", "-o", "out.txa"}, {.folder = folder.Path()});
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  // Standard error is compared whole, not by prefix, so one stray warning line fails a case that
  // expects none.
  EXPECT_EQ(result.errors, GetParam().warnings);
  EXPECT_EQ(ReadBytes(folder.Path() / "out.txa"), GetParam().expected);
  EXPECT_EQ(ReadBytes(folder.Path() / "in.txa"), GetParam().input) << "the input was changed";
}

// Longer than the 5012 characters at which the expected output is cut, and written without a line
// terminator of its own.
const std::string LONG_LINE(6000, 'X');
// What one LONG_LINE becomes: its first 5012 characters and a CR LF; in LongLinesAreCounted the
// third long line gets this terminator even though the input ends without one.
const std::string CUT_LINE = std::string(5012, 'X') + "\r\n";

// Traced from the cases: a line that begins exactly with "!!> IDENT(n)," loses "IDENT(n),", and
// one that is only "!!> IDENT(n)" is dropped. "A\tB" becomes A, seven blanks and B, and
// "1234567\tX" gets one blank, so each tab fills up to column 8. A Ctrl-Z after characters ends
// that line, and one at the start of a line ends the text. The first cut line is named by number
// and later ones are only counted. A line of exactly 5012 characters brings no warning. The last
// case builds its string with length 6 so that the NUL stays in it.
INSTANTIATE_TEST_SUITE_P(
    Lines, ContentTest,
    ::testing::Values(
        ContentCase{"Empty", "", ""},
        ContentCase{"IdentWithComma", "!!> IDENT(12),PRE(CUS)\r\n", "!!> PRE(CUS)\r\n"},
        ContentCase{"IdentWithoutCommaDisappears", "A\r\n!!> IDENT(3)\r\nB\r\n", "A\r\nB\r\n"},
        ContentCase{"IdentKeepsBlanksAfterComma", "!!> IDENT(1),  X\r\n", "!!>   X\r\n"},
        ContentCase{"OnlyTheExactPrefixCounts", "!!> ident(1),X\r\n !!> IDENT(1),X\r\n",
                    "!!> ident(1),X\r\n !!> IDENT(1),X\r\n"},
        ContentCase{"LastLineGetsItsTerminator", "AB\r\nCD", "AB\r\nCD\r\n"},
        ContentCase{"TabsExpandTrailingBlanksGo", "A\tB \t \r\n1234567\tX\r\n",
                    "A       B\r\n1234567 X\r\n"},
        ContentCase{"LoneLineFeedIsText", "A\nB\r\nC\rD\r\n", "A\nB\r\nC\rD\r\n"},
        ContentCase{"CtrlZEndsLineAndText",
                    "A\x1A"
                    "B\r\nC\r\n\x1A"
                    "D\r\n",
                    "A\r\nB\r\nC\r\n"},
        ContentCase{"LongLineIsCut", "A\r\n" + LONG_LINE + "\r\nY\r\n",
                    "A\r\n" + std::string(5012, 'X') + "\r\nY\r\n",
                    "identstrip-cli: in.txa: line 2 is longer than 5012 characters; the rest of "
                    "it was cut\n"},
        ContentCase{"LongLinesAreCounted", LONG_LINE + "\r\n" + LONG_LINE + "\r\n" + LONG_LINE,
                    CUT_LINE + CUT_LINE + CUT_LINE,
                    "identstrip-cli: in.txa: line 1 is longer than 5012 characters; the rest of "
                    "it was cut\n"
                    "identstrip-cli: in.txa: 2 more lines longer than 5012 characters were "
                    "cut\n"},
        ContentCase{"LineOfExactlyTheRecordIsWhole", std::string(5012, 'X') + "\r\n",
                    std::string(5012, 'X') + "\r\n"},
        ContentCase{"HighBytesAndNulPass", std::string("\xE4\xF6\0Z\r\n", 6),
                    std::string("\xE4\xF6\0Z\r\n", 6)}),
    [](const auto& info) { return std::string(info.param.name); });

// A small export with every kind of line the conversion treats differently.
const std::string EXPORT =
    "!!> IDENT(1),VERSION(1)\r\n"
    "[DICTIONARY]\r\n"
    "!!> IDENT(24),PRE(CUS),NAME('CUSTOMER')   \r\n"
    "\tName\tSTRING(20)\r\n"
    "!!> IDENT(25)\r\n"
    "KEY(CUS:Name)\x1A"
    "End\r\n";

// The bytes that the conversion job writes for `input`, run in this process.
std::string ConvertedByTheJob(const TempDir& folder, const std::string& input) {
  // A window that shows nothing, except that any message fails the test, since converting EXPORT
  // must not make the job report anything.
  struct QuietWindow final : JobWindow {
    void ShowMessage(std::string_view, std::string_view) override { ADD_FAILURE(); }
    void ShowRunningLook() override {}
    void ShowIdleLook() override {}
    void SetTimerPeriod(int) override {}
    void RedisplayProgress() override {}
  } window;
  // The job- prefix keeps these files apart from the names the command-line runs use in the same
  // folder.
  const std::string input_name = (folder.Path() / "job-in.txa").string();
  const std::string output_name = (folder.Path() / "job-out.txa").string();
  WriteBytes(input_name, input);
  ConversionJob job(SystemFileSystem(), input_name, output_name, window);
  // Ticks are driven by hand until the job is Idle, so no timer is needed and SetTimerPeriod can
  // ignore its argument.
  job.StartConversion();
  while (job.State() != JobState::Idle) job.HandleTick();
  return ReadBytes(output_name);
}

TEST(ConvertedBytes, AreTheBytesTheWindowsJobWrites) {
  TempDir folder;
  const std::string by_the_job = ConvertedByTheJob(folder, EXPORT);
  // EXPORT traced: both "IDENT(n)," parts go, and the three trailing blanks after NAME('CUSTOMER')
  // go too. The leading tab becomes eight blanks, and the tab after "Name" (column 12) becomes
  // four. The line "!!> IDENT(25)" disappears. The Ctrl-Z after KEY(CUS:Name) ends that line, and
  // "End" follows as a line of its own.
  EXPECT_EQ(by_the_job,
            "!!> VERSION(1)\r\n[DICTIONARY]\r\n!!> PRE(CUS),NAME('CUSTOMER')\r\n"
            "        Name    STRING(20)\r\nKEY(CUS:Name)\r\nEnd\r\n");

  // Writing the same EXPORT and comparing with the job's bytes ties the command line to the job,
  // not just to the literal above.
  WriteBytes(folder.Path() / "in.txa", EXPORT);
  const auto result = RunCli({"in.txa", "-o", "out.txa"}, {.folder = folder.Path()});
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(ReadBytes(folder.Path() / "out.txa"), by_the_job);
}

// One way of naming the files: the arguments, where the input comes from and
// where the converted text is found afterwards.
struct NamingCase {
  const char* name;
  std::vector<std::string> arguments;
  // When set, the program's standard input is connected to Sales.TXA instead of naming a file.
  bool input_from_standard_input;
  // The converted file, relative to the folder; empty for standard output.
  std::string converted;
};

// Cases show by name in test output.
void PrintTo(const NamingCase& c, std::ostream* os) {
  *os << c.name;
}

class NamingTest : public ::testing::TestWithParam<NamingCase> {};

TEST_P(NamingTest, ConvertsTheInputIntoTheNamedPlace) {
  const NamingCase& naming = GetParam();
  TempDir folder;
  fs::create_directories(folder.Path() / "sub.d");
  fs::create_directories(folder.Path() / "out");
  // Three inputs: an upper-case extension, a file in a subfolder with another extension, and a
  // name that begins with a dash.
  for (const char* input : {"Sales.TXA", "sub.d/Stock.txd", "-dash.txa"}) {
    WriteBytes(folder.Path() / input, EXPORT);
  }
  // The expected bytes come from the job, so these cases test only where the text goes, not how it
  // is converted.
  const std::string expected = ConvertedByTheJob(folder, EXPORT);

  ProcessSetup setup{.folder = folder.Path()};
  if (naming.input_from_standard_input) setup.input_file = folder.Path() / "Sales.TXA";
  const auto result = RunCli(naming.arguments, setup);
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  // An empty converted name means the text must be on standard output; otherwise standard output
  // must stay empty and the file must hold it.
  if (naming.converted.empty()) {
    EXPECT_EQ(result.output, expected);
  } else {
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(ReadBytes(folder.Path() / naming.converted), expected);
  }
  // Sales.TXA must be unchanged in every case, including when it was read through standard input.
  EXPECT_EQ(ReadBytes(folder.Path() / "Sales.TXA"), EXPORT);
}

// The proposal inserts NI before the extension and keeps that extension's case, so Sales.TXA gives
// SalesNI.TXA, beside the input unless -d names a folder. --output-d and --std work as
// abbreviations, -qc bundles two short options, "--" lets -dash.txa be an input, and an -o value
// beginning with a dash or spelled "(standard input)" is just a file name.
INSTANTIATE_TEST_SUITE_P(
    Ways, NamingTest,
    ::testing::Values(
        NamingCase{"OutputOption", {"Sales.TXA", "-o", "converted.txa"}, false, "converted.txa"},
        NamingCase{"OutputJoined", {"-oconverted.txa", "Sales.TXA"}, false, "converted.txa"},
        NamingCase{
            "OutputLong", {"--output", "converted.txa", "Sales.TXA"}, false, "converted.txa"},
        NamingCase{
            "OutputLongAssigned", {"--output=converted.txa", "Sales.TXA"}, false, "converted.txa"},
        NamingCase{"OneInputToItsProposal", {"Sales.TXA"}, false, "SalesNI.TXA"},
        NamingCase{"ProposalBesideTheInput", {"sub.d/Stock.txd"}, false, "sub.d/StockNI.txd"},
        NamingCase{"IntoFolder", {"-d", "out", "sub.d/Stock.txd"}, false, "out/StockNI.txd"},
        NamingCase{
            "IntoFolderWithSlash", {"--output-dir=out/", "Sales.TXA"}, false, "out/SalesNI.TXA"},
        NamingCase{
            "IntoFolderAbbreviated", {"--output-d", "out", "Sales.TXA"}, false, "out/SalesNI.TXA"},
        NamingCase{"OptionAfterInput", {"Sales.TXA", "-d", "out"}, false, "out/SalesNI.TXA"},
        NamingCase{"LeadingDashAfterDoubleDash", {"--", "-dash.txa"}, false, "-dashNI.txa"},
        NamingCase{"LeadingDashOutput", {"-o", "-out.txa", "Sales.TXA"}, false, "-out.txa"},
        NamingCase{"StdoutOption", {"--stdout", "Sales.TXA"}, false, ""},
        NamingCase{"StdoutShort", {"-c", "Sales.TXA"}, false, ""},
        NamingCase{"StdoutBundled", {"-qc", "Sales.TXA"}, false, ""},
        NamingCase{"StdoutAbbreviated", {"--std", "Sales.TXA"}, false, ""},
        NamingCase{"StandardInputToStdout", {"--stdout", "-"}, true, ""},
        NamingCase{"DashAlone", {"-"}, true, ""}, NamingCase{"Filter", {}, true, ""},
        NamingCase{"StandardInputToFile", {"-", "-o", "from-stdin.txa"}, true, "from-stdin.txa"},
        NamingCase{"FilterToFile", {"-o", "from-stdin.txa"}, true, "from-stdin.txa"},
        NamingCase{
            "FileCalledLikeAStream", {"-", "-o", "(standard input)"}, true, "(standard input)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two names are two inputs, as a shell pattern that matched two files gives
// them: neither is ever taken for the other's output.
TEST(Batch, TwoNamesAreTwoInputs) {
  TempDir folder;
  WriteBytes(folder.Path() / "a.txa", "!!> IDENT(1),A\r\n");
  WriteBytes(folder.Path() / "b.txa", "!!> IDENT(2),B\r\n");
  // With no option, the second name is a second input, not the first one's output.
  const auto result = RunCli({"a.txa", "b.txa"}, {.folder = folder.Path()});
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(ReadBytes(folder.Path() / "a.txa"), "!!> IDENT(1),A\r\n");
  EXPECT_EQ(ReadBytes(folder.Path() / "b.txa"), "!!> IDENT(2),B\r\n");
  // The outputs show that IDENT(1), and IDENT(2), were removed.
  EXPECT_EQ(ReadBytes(folder.Path() / "aNI.txa"), "!!> A\r\n");
  EXPECT_EQ(ReadBytes(folder.Path() / "bNI.txa"), "!!> B\r\n");
}

// The input has 6000 characters, which would bring a cut warning; -q silences it, but the output
// is still cut to 5012 characters and given a CR LF.
TEST(Batch, QuietLeavesOutTheWarnings) {
  TempDir folder;
  WriteBytes(folder.Path() / "a.txa", std::string(6000, 'X'));
  const auto result = RunCli({"-q", "a.txa"}, {.folder = folder.Path()});
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(ReadBytes(folder.Path() / "aNI.txa"), std::string(5012, 'X') + "\r\n");
}

// Each proposal keeps its input's extension and lands in its input's folder, b/ included.
TEST(Batch, ConvertsEveryInputToItsProposal) {
  TempDir folder;
  fs::create_directories(folder.Path() / "b");
  WriteBytes(folder.Path() / "one.txa", "!!> IDENT(1),A\r\n");
  WriteBytes(folder.Path() / "two.txd", "!!> IDENT(2),B\r\n");
  WriteBytes(folder.Path() / "b/three.txa", "!!> IDENT(3),C\r\n");
  const auto result = RunCli({"one.txa", "two.txd", "b/three.txa"}, {.folder = folder.Path()});
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(ReadBytes(folder.Path() / "oneNI.txa"), "!!> A\r\n");
  EXPECT_EQ(ReadBytes(folder.Path() / "twoNI.txd"), "!!> B\r\n");
  EXPECT_EQ(ReadBytes(folder.Path() / "b/threeNI.txa"), "!!> C\r\n");
}

// The old output is longer than the new one, so any leftover tail of it would show in the
// comparison.
TEST(ExistingOutput, IsReplacedWhole) {
  TempDir folder;
  WriteBytes(folder.Path() / "in.txa", "new\r\n");
  WriteBytes(folder.Path() / "out.txa", "older and longer content\r\n");
  const auto result = RunCli({"in.txa", "-o", "out.txa"}, {.folder = folder.Path()});
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(ReadBytes(folder.Path() / "out.txa"), "new\r\n");
  // Only the input and the output may remain, so any other file the run made along the way must be
  // gone.
  EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"in.txa", "out.txa"}))
      << "the new file it was written into was left";
}

}  // namespace
}  // namespace identstrip::cli::testing
