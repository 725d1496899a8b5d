// Names at the edges: one holding a line break still makes one message line,
// and the longest proposal that needs no cutting is used, not refused.
#include <gtest/gtest.h>

#include <string>

#include "conversion/output_name.h"
#include "tests/cli/cli_process.h"
#include "tests/support/line_model.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;
using identstrip::testing::ModelConvert;

const std::string EXPORT = "!!> IDENT(1),PRE(A)\r\nline\r\n";

TEST(NamesInMessagesTest, ANameWithControlCharactersIsQuotedOnOneLine) {
  TempDir folder;
  WriteBytes(folder.Path() / "in.txa", EXPORT);
  struct Case {
    std::vector<std::string> arguments;
    std::string errors;
  };
  const Case cases[] = {
      {{"a\nb.txa"}, "identstrip-cli: \"a\\nb.txa\": cannot open: No such file or directory\n"},
      {{"in.txa", "-o", "no\ndir/out\t\x1b.txa"},
       "identstrip-cli: \"no\\ndir/out\\t\\x1B.txa\": cannot open: No such file or directory\n"},
      // C1 controls, in UTF-8 and as stray bytes; other characters stay.
      {{"a\xc2\x9b"
        "2J.txa"},
       "identstrip-cli: \"a\\xC2\\x9B2J.txa\": cannot open: No such file or directory\n"},
      {{"\x9b"
        "2J\xe9.txa"},
       "identstrip-cli: \"\\x9B2J\xe9.txa\": cannot open: No such file or directory\n"},
      // An unpaired surrogate in its three-byte form is no UTF-8 either.
      {{"s\xed\xa0\x80.txa"},
       "identstrip-cli: \"s\\xED\\xA0\\x80.txa\": cannot open: No such file or directory\n"},
      {{"caf\xc3\xa9 \xe2\x80\x9c.txa"},
       "identstrip-cli: caf\xc3\xa9 \xe2\x80\x9c.txa: cannot open: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    const auto result = RunCli(c.arguments, {.folder = folder.Path()});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.errors, c.errors);
  }
}

// Run from the folder above the test's folder, so that the full path stays
// within what the line files accept while the proposal, as typed, reaches
// its limit.
TEST(NamesInMessagesTest, TheLongestProposalIsUsedAndALongerOneRefused) {
  TempDir folder(fs::path("/tmp"));
  const fs::path above = folder.Path().parent_path();
  const std::string prefix = folder.Path().filename().string() + "/";
  const std::string ending = "NI.txa";
  const auto input_for = [&](std::size_t proposal_length) {
    return prefix + std::string(proposal_length - prefix.size() - ending.size(), 'p') + ".txa";
  };

  const std::string longest = input_for(PROPOSAL_CAPACITY);
  WriteBytes(above / longest, EXPORT);
  const auto used = RunCli({longest}, {.folder = above});
  EXPECT_EQ(used.exit_code, 0) << used.errors;
  const std::string proposal = longest.substr(0, longest.size() - 4) + ending;
  ASSERT_EQ(proposal.size(), PROPOSAL_CAPACITY);
  EXPECT_EQ(ReadBytes(above / proposal), ModelConvert(EXPORT));

  const std::string too_long = input_for(PROPOSAL_CAPACITY + 1);
  WriteBytes(above / too_long, EXPORT);
  const auto refused = RunCli({too_long}, {.folder = above});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.errors, "identstrip-cli: " + too_long +
                                ": cannot propose an output name: it would be longer than 254 "
                                "characters; give one with -o or -d\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 3);
}

}  // namespace
}  // namespace identstrip::cli::testing
