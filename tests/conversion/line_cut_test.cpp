// Whether a line read lost its end to the record's capacity: only characters
// beyond the record count, not a terminator or a tab's blanks that fall just
// past its end.
#include <gtest/gtest.h>

#include <string>

#include "conversion/line_file.h"
#include "tests/support/temp_dir.h"

namespace identstrip {
namespace {

using testing::TempDir;
using testing::WriteBytes;

struct CutCase {
  const char* what;
  std::string first_line;  // with whatever ends it
  bool cut;
};

void PrintTo(const CutCase& c, std::ostream* os) {
  *os << c.what;
}

std::string Chars(std::size_t count) {
  return std::string(count, 'x');
}

class LastLineWasCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(LastLineWasCutTest, TellsWhetherTheLineLostItsEnd) {
  const CutCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("in.txa");
  WriteBytes(path, c.first_line + "next\r\n");
  LineFile input(SystemFileSystem(), path);
  ASSERT_EQ(input.Open(MODE_READ_ONLY_DENY_WRITE), SUCCESS);
  ASSERT_EQ(input.Rewind(), SUCCESS);
  ASSERT_EQ(input.ReadNext(), SUCCESS);
  EXPECT_EQ(input.LastLineWasCut(), c.cut);
  // The next line starts behind the first one's end, and is not cut.
  ASSERT_EQ(input.ReadNext(), SUCCESS);
  EXPECT_EQ(input.Record().Content(), "next");
  EXPECT_FALSE(input.LastLineWasCut());
  input.Close();
}

// The same at the end of the file, where no further byte tells.
TEST_P(LastLineWasCutTest, TellsItAtTheEndOfTheFileToo) {
  const CutCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("in.txa");
  WriteBytes(path, c.first_line);
  LineFile input(SystemFileSystem(), path);
  ASSERT_EQ(input.Open(MODE_READ_ONLY_DENY_WRITE), SUCCESS);
  ASSERT_EQ(input.Rewind(), SUCCESS);
  ASSERT_EQ(input.ReadNext(), SUCCESS);
  EXPECT_EQ(input.LastLineWasCut(), c.cut);
  EXPECT_EQ(input.ReadNext(), ERR_RECORD_NOT_AVAILABLE);
  input.Close();
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, LastLineWasCutTest,
    ::testing::Values(
        CutCase{"one short of the record", Chars(LINE_CAPACITY - 1) + "\r\n", false},
        CutCase{"exactly the record", Chars(LINE_CAPACITY) + "\r\n", false},
        CutCase{"exactly the record, ended by 26", Chars(LINE_CAPACITY) + "\x1a", false},
        CutCase{"one over the record", Chars(LINE_CAPACITY + 1) + "\r\n", true},
        CutCase{"one over, ended by 26", Chars(LINE_CAPACITY + 1) + "\x1a", true},
        CutCase{"a CR without LF past the record", Chars(LINE_CAPACITY) + "\ry\r\n", true},
        CutCase{"a tab whose blanks reach past the record", Chars(LINE_CAPACITY - 4) + "\t\r\n",
                false},
        CutCase{"a character behind a tab that filled the record",
                Chars(LINE_CAPACITY - 4) + "\ty\r\n", true}));

// A line that runs to the end of the file without a terminator.
TEST(LastLineWasCut, ALineCutAtTheEndOfTheFileWithoutTerminator) {
  for (const std::size_t length : {LINE_CAPACITY, LINE_CAPACITY + 1, 3 * LINE_CAPACITY}) {
    TempDir dir;
    const std::string path = dir.File("in.txa");
    WriteBytes(path, Chars(length));
    LineFile input(SystemFileSystem(), path);
    ASSERT_EQ(input.Open(MODE_READ_ONLY_DENY_WRITE), SUCCESS);
    ASSERT_EQ(input.Rewind(), SUCCESS);
    ASSERT_EQ(input.ReadNext(), SUCCESS);
    EXPECT_EQ(input.LastLineWasCut(), length > LINE_CAPACITY) << length;
    EXPECT_EQ(input.ReadNext(), ERR_RECORD_NOT_AVAILABLE) << length;
    input.Close();
  }
}

}  // namespace
}  // namespace identstrip
