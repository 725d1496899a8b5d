/*
 * Tests ApplyIdentRule against a table of lines. A line that starts with CHANGED_LINES_PREFIX
 * keeps its first four characters and goes on after its first comma, or yields no line when it has
 * no comma; every other line is copied unchanged. Each table case is checked twice: once for its
 * expected result, and once for the promise that a line outside the prefix comes out exactly as it
 * went in. Further tests cover every near miss of the prefix, a record rewritten in place, and
 * plain copies of many lengths over records that held other text.
 */
#include "conversion/ident_rule.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace identstrip {
namespace {

// Records are padded with blanks to LINE_CAPACITY, so RecordOf("KEEP   ") and RecordOf("KEEP")
// compare equal; trailing blanks never decide a case.
LineRecord RecordOf(std::string_view text) {
  LineRecord record;
  record.Assign(text);
  return record;
}

// One row of the table; `what` labels failures and, sanitised, names the generated test.
struct RuleCase {
  const char* what;
  std::string input;
  std::optional<std::string> output;  // nothing: the line is dropped
};

// Lets gtest show a case by its description instead of its text, which for the full-line cases
// runs to thousands of characters.
void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << c.what;
}

class IdentRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(IdentRuleTest, YieldsTheExpectedLine) {
  const RuleCase& c = GetParam();
  const LineRecord input = RecordOf(c.input);
  // The output starts with unrelated text, so a rule that wrote only part of the record would
  // leave some of it behind and fail the comparison.
  LineRecord output = RecordOf("stale text from an earlier line that must not survive");
  const bool has_line = ApplyIdentRule(input, output);
  // ASSERT, because a dropped line has nothing to compare, and an unexpectedly kept line has an
  // empty c.output that must not be dereferenced.
  ASSERT_EQ(has_line, c.output.has_value());
  if (has_line) {
    EXPECT_EQ(output, RecordOf(*c.output)) << "got: " << output.Content();
  }
}

// identstrip-cli copies every line outside CHANGED_LINES_PREFIX without the
// rule: each case of the table that lies outside it must come out unchanged.
TEST_P(IdentRuleTest, KeepsThePromiseOfThePlainLinePass) {
  const RuleCase& c = GetParam();
  const LineRecord input = RecordOf(c.input);
  // Lines inside the prefix are the rule's own cases, checked only by the test above.
  if (input.Text().starts_with(CHANGED_LINES_PREFIX)) return;
  LineRecord output = RecordOf("stale text from an earlier line that must not survive");
  ASSERT_TRUE(ApplyIdentRule(input, output)) << "a line outside the prefix was dropped";
  EXPECT_EQ(output, input) << "a line outside the prefix was changed to: " << output.Content();
}

// FULL.substr(9), behind the nine characters of "!!> IDENT" and before one comma, makes a line of
// exactly LINE_CAPACITY whose comma is its last character, which yields "!!>" alone.
const std::string FULL(LINE_CAPACITY - 1, 'x');

INSTANTIATE_TEST_SUITE_P(
    Lines, IdentRuleTest,
    ::testing::Values(
        RuleCase{"ident item dropped", "!!> IDENT(4711),PRE(CUS)", "!!> PRE(CUS)"},
        RuleCase{"blank after comma kept", "!!> IDENT(12), NAME('X')", "!!>  NAME('X')"},
        RuleCase{"no comma: no line", "!!> IDENT(12)", std::nullopt},
        RuleCase{"prefix only: no line", "!!> IDENT", std::nullopt},
        RuleCase{"letters but no comma: no line", "!!> IDENT(1) NAME", std::nullopt},
        RuleCase{"comma last", "!!> IDENT(3),", "!!>"},
        RuleCase{"longer word matches", "!!> IDENTITY(2),KEEP", "!!> KEEP"},
        RuleCase{"first comma wins in parentheses", "!!> IDENT(1,2),REST", "!!> 2),REST"},
        RuleCase{"first comma wins in quotes", "!!> IDENT',',X", "!!> ',X"},
        RuleCase{"small letters pass", "!!> ident(1),X", "!!> ident(1),X"},
        RuleCase{"missing blank passes", "!!>IDENT(1),X", "!!>IDENT(1),X"},
        RuleCase{"leading blank passes", " !!> IDENT(1),X", " !!> IDENT(1),X"},
        RuleCase{"eight characters pass", "!!> IDEN", "!!> IDEN"},
        RuleCase{"eight characters and a comma pass", "!!> IDEN,T(1),X", "!!> IDEN,T(1),X"},
        RuleCase{"two blanks pass", "!!>  IDENT(1),X", "!!>  IDENT(1),X"},
        RuleCase{"prefix later in the line passes", "X !!> IDENT(1),Y", "X !!> IDENT(1),Y"},
        RuleCase{"commas elsewhere pass", ",a, b ,", ",a, b ,"},
        RuleCase{"trailing blanks pass", "KEEP   ", "KEEP"}, RuleCase{"empty line passes", "", ""},
        RuleCase{"ordinary line passes", "  Field  STRING(20)", "  Field  STRING(20)"},
        RuleCase{"inner blanks kept", "!!> IDENT(9),A  B   ", "!!> A  B"},
        RuleCase{"comma at the last position", "!!> IDENT" + FULL.substr(9) + ",", "!!>"},
        RuleCase{"full line", "!!> IDENT(1)," + std::string(LINE_CAPACITY - 13, 'y'),
                 "!!> " + std::string(LINE_CAPACITY - 13, 'y')}),
    [](const auto& info) {
      // gtest names take only letters, digits and underscores, so every other character becomes
      // '_': "no comma: no line" becomes "no_comma__no_line".
      std::string name = info.param.what;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// A line whose start differs from the prefix in any one character, or stops
// short of it, is outside the rule and outside the promise's prefix.
TEST(IdentRule, EveryNearMissOfThePrefixPassesUnchanged) {
  // For a prefix of n characters this tries 2n starts: each proper beginning of the prefix, and
  // the prefix with one character replaced by 'x', or by 'y' where it already was 'x', so the
  // replacement always differs.
  for (std::size_t at = 0; at < CHANGED_LINES_PREFIX.size(); ++at) {
    std::string shorter(CHANGED_LINES_PREFIX.substr(0, at));
    std::string changed(CHANGED_LINES_PREFIX);
    changed[at] = changed[at] == 'x' ? 'y' : 'x';
    for (const std::string& start : {shorter, changed}) {
      const LineRecord input = RecordOf(start + "(1),REST");
      LineRecord output;
      ASSERT_TRUE(ApplyIdentRule(input, output)) << start;
      EXPECT_EQ(output, input) << start;
    }
  }
}

TEST(IdentRule, RewritesARecordInPlace) {
  LineRecord record = RecordOf("!!> IDENT(7),ABCDEFGHIJ");
  // Input and output are the same record, so the text behind the comma has to survive being
  // shifted over its own positions.
  ASSERT_TRUE(ApplyIdentRule(record, record));
  EXPECT_EQ(record, RecordOf("!!> ABCDEFGHIJ"));
}

// A line copied as it stands into a record that held a line of another
// length: every length around the copy's chunks and the record's end, after
// a shorter and after a longer line, padding included.
TEST(IdentRule, CopiesALineOverAnyEarlierOne) {
  // Lengths on and beside multiples of 16 and within 17 characters of the record's end, with an
  // empty and a full line among them.
  const std::size_t lengths[] = {0,
                                 1,
                                 15,
                                 16,
                                 17,
                                 31,
                                 32,
                                 33,
                                 100,
                                 LINE_CAPACITY - 17,
                                 LINE_CAPACITY - 16,
                                 LINE_CAPACITY - 5,
                                 LINE_CAPACITY - 4,
                                 LINE_CAPACITY - 1,
                                 LINE_CAPACITY};
  for (const std::size_t length : lengths) {
    // Each length lands on a record that held nothing, seven characters, or a full record, so any
    // stale 'e' past the new text shows up in Text().
    for (const std::size_t earlier : {std::size_t{0}, std::size_t{7}, LINE_CAPACITY}) {
      const std::string text(length, 'n');
      LineRecord output = RecordOf(std::string(earlier, 'e'));
      ASSERT_TRUE(ApplyIdentRule(RecordOf(text), output));
      // Text() is the whole record, the copied characters followed by blanks up to LINE_CAPACITY,
      // while Content() drops that padding.
      EXPECT_EQ(output.Text(), text + std::string(LINE_CAPACITY - length, ' '))
          << length << " after " << earlier;
      EXPECT_EQ(output.Content(), text);
    }
  }
}

}  // namespace
}  // namespace identstrip
