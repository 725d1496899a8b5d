// Command lines that are not usable, --help and --version.
#include <gtest/gtest.h>

#include "tests/cli/cli_process.h"
#include "tests/cli/system_streams.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;

// The closing line of every refusal of a command line, expected right after the reason line.
constexpr char TRY_HELP[] = "Try 'identstrip-cli --help' for more information.\n";

// One command line that must be refused, with the reason the program gives after its name.
struct UsageCase {
  // Becomes the test's name through the generator lambda below and the PrintTo above, so it must
  // be unique and made of letters and digits only.
  const char* name;
  std::vector<std::string> arguments;
  // The reason, worded for an option as getopt words it.
  std::string reason;
};

// Cases show by name in test output.
void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << c.name;
}

class UsageTest : public ::testing::TestWithParam<UsageCase> {};

// Each case must end with exit code 2, exactly the reason and the hint on standard error, nothing
// on standard output and no file written.
TEST_P(UsageTest, ExitsWithTwoAndConvertsNothing) {
  TempDir folder;
  // Real inputs are present so that a command line wrongly accepted would find something to
  // convert and leave a file behind, which the count at the end catches.
  WriteBytes(folder.Path() / "a.txa", "!!> IDENT(1),A\r\n");
  WriteBytes(folder.Path() / "b.txa", "!!> IDENT(2),B\r\n");
  const auto result = RunCli(GetParam().arguments, {.folder = folder.Path()});
  EXPECT_EQ(result.exit_code, 2);
  // The whole of standard error is compared: for UnknownOption it is "identstrip-cli: invalid
  // option -- 'x'\n" followed by TRY_HELP, so any extra line fails the case.
  EXPECT_EQ(result.errors, "identstrip-cli: " + GetParam().reason + "\n" + TRY_HELP);
  EXPECT_EQ(result.output, "");
  // The folder starts with a.txa and b.txa, so any third entry, such as a converted output or a
  // created output folder, makes the count 3.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 2)
      << "a file was written";
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, UsageTest,
    ::testing::Values(
        UsageCase{"UnknownOption", {"-x", "a.txa"}, "invalid option -- 'x'"},
        UsageCase{
            "UnknownLongOption", {"--frobnicate", "a.txa"}, "unrecognized option '--frobnicate'"},
        // "--output" and "--output-dir" both begin so.
        UsageCase{"AmbiguousAbbreviation", {"--out=x.txa", "a.txa"}, "option '--out' is ambiguous"},
        // Without "--" a name with a leading dash is options.
        UsageCase{"DashNameWithoutDoubleDash", {"-in.txa", "a.txa"}, "invalid option -- 'i'"},
        UsageCase{"OutputMissing", {"a.txa", "-o"}, "option requires an argument -- 'o'"},
        UsageCase{"FolderMissing",
                  {"a.txa", "--output-dir"},
                  "option '--output-dir' requires an argument"},
        UsageCase{"ArgumentToAFlag",
                  {"--stdout=x", "a.txa"},
                  "option '--stdout' doesn't allow an argument"},
        // An option is shown as names are: one message, one line.
        UsageCase{
            "OptionWithALineBreak", {"--bo\ngus", "a.txa"}, "unrecognized option \"--bo\\ngus\""},
        UsageCase{"UnknownOptionBundled", {"-qx", "a.txa"}, "invalid option -- 'x'"},
        UsageCase{"EmptyOutput", {"--output=", "a.txa"}, "the output file name is empty"},
        UsageCase{"EmptyFolder", {"-d", "", "a.txa"}, "the output folder name is empty"},
        UsageCase{
            "TwoOutputs", {"-o", "x", "-o", "y", "a.txa"}, "option -o may be given only once"},
        UsageCase{"TwoFolders", {"-d", "x", "-dy", "a.txa"}, "option -d may be given only once"},
        UsageCase{"OutputWithTwoInputs",
                  {"-o", "out.txa", "a.txa", "b.txa"},
                  "option -o takes exactly one input file"},
        UsageCase{"OutputAndFolder",
                  {"-o", "out.txa", "-d", "x", "a.txa"},
                  "options -o and -d cannot be used together"},
        UsageCase{"StdoutAndOutput",
                  {"-c", "-o", "out.txa", "a.txa"},
                  "options -c and -o cannot be used together"},
        UsageCase{"FolderAndStdout",
                  {"--output-dir=x", "--stdout", "a.txa"},
                  "options -d and -c cannot be used together"},
        UsageCase{"StandardInputTwice",
                  {"-", "a.txa", "-"},
                  "standard input ('-') can be read only once"},
        UsageCase{"StandardInputIntoAFolder",
                  {"-d", "x", "-"},
                  "standard input ('-') has no name to give its output in a folder"},
        UsageCase{"CompareWithOneFile",
                  {"--compare", "diff", "a.txa"},
                  "option --compare needs a PROGRAM and the two files to compare"},
        // -o takes "--compare" as its argument here, and --compare names no
        // program.
        UsageCase{"CompareAsAnOptionsArgument",
                  {"-o", "--compare", "diff", "a.txa", "b.txa"},
                  "option -o takes exactly one input file"},
        UsageCase{"CompareWithAnOutput",
                  {"-d", "x", "--comp", "diff", "a.txa", "b.txa"},
                  "option --compare cannot be used with -d"},
        UsageCase{"CompareAfterFiles",
                  {"a.txa", "--compare", "diff", "a.txa", "b.txa"},
                  "the files to compare go after the PROGRAM of --compare"},
        UsageCase{"GlobalAlone",
                  {"--global", "a.txa"},
                  "option --global goes with --git-install or --git-uninstall"},
        UsageCase{"InstallAndUninstall",
                  {"--git-install", "--git-uninstall"},
                  "options --git-install and --git-uninstall cannot be used together"},
        UsageCase{
            "InstallWithAFile", {"--git-install", "a.txa"}, "option --git-install takes no FILE"},
        UsageCase{"InstallWithoutProgram",
                  {"--git-install", "--compare"},
                  "option --compare needs a PROGRAM"},
        UsageCase{"UninstallWithCompare",
                  {"--git-uninstall", "--compare", "meld"},
                  "option --git-uninstall takes no --compare"},
        UsageCase{"GitAbbreviated", {"--g"}, "option '--g' is ambiguous"}),
    [](const auto& info) { return std::string(info.param.name); });

// The help must be given whichever spelling is used, including the abbreviation "--he", and even
// with a FILE named before the option.
TEST(Help, DescribesTheOptionsExitCodesAndRecipe) {
  for (const char* option : {"--help", "-h", "--he"}) {
    const auto result = RunCli({"a.txa", option}, {});
    // Exit code 0 with nothing on standard error shows that a.txa raised no failure in this run.
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.errors, "");
    for (const char* part :
         {"Usage: identstrip-cli [OPTION]... [FILE]...",
          "or:  identstrip-cli [-q] --compare PROGRAM [ARGUMENT]... OLD NEW", "--git-install",
          "--git-uninstall", "--global", "-o, --output=FILE", "-d, --output-dir=DIR",
          "-c, --stdout", "-q, --quiet", "-V, --version", "  0  every FILE was converted",
          "  1  at least one FILE could not be converted", "  2  the command line was not usable",
          "identstrip-cli --stdout FILE"}) {
      // Only the presence of each part is checked, not its order or layout, so the help may be
      // reworded around these parts.
      EXPECT_NE(result.output.find(part), std::string::npos) << option << " lacks: " << part;
    }
    // These parts differ between the systems and come from the system-specific helpers declared in
    // system_streams.h.
    for (const std::string& part : HelpPartsOfTheSystem()) {
      EXPECT_NE(result.output.find(part), std::string::npos) << option << " lacks: " << part;
    }
    // This phrase must not appear anywhere in the help.
    EXPECT_EQ(result.output.find("under the same names"), std::string::npos);
  }
}

// The version text is compared byte for byte for each spelling, the abbreviation "--vers"
// included, so a change to the version or the notice must be made here too.
TEST(Version, IsTheExecutablesVersion) {
  for (const char* option : {"--version", "-V", "--vers"}) {
    const auto result = RunCli({option}, {});
    EXPECT_EQ(result.exit_code, 0) << option;
    EXPECT_EQ(result.output,
              "identstrip-cli 1.3.0.0\n"
              "Copyright (C) 2026 the identstrip developers\n"
              "License: MIT <https://opensource.org/licenses/MIT>\n"
              "This is free software: you are free to change and redistribute it.\n"
              "There is NO WARRANTY, to the extent permitted by law.\n")
        << option;
  }
}

// After "--" nothing is an option.
TEST(DoubleDash, MakesOptionsNames) {
  // The folder is empty, so no file named "--help" exists.
  TempDir folder;
  const auto result = RunCli({"--", "--help"}, {.folder = folder.Path()});
  // Exit code 1 rather than the 0 of the help or the 2 of a usage error shows that "--help" was
  // taken as a FILE that could not be converted.
  EXPECT_EQ(result.exit_code, 1);
  // Only the start is checked, because the reason after "cannot open: " is the system's error
  // text.
  EXPECT_TRUE(result.errors.starts_with("identstrip-cli: --help: cannot open: ")) << result.errors;
  // The help must not have been printed.
  EXPECT_EQ(result.output, "");
}

}  // namespace
}  // namespace identstrip::cli::testing
