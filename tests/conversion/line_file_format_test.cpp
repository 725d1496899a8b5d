// The byte format of the line files: which bytes become which records, and
// which bytes a record becomes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/file_system.h"
#include "conversion/line_file.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/temp_dir.h"

namespace identstrip {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Byte 26 ends the input where a line would start, and ends the current line where it appears
// inside one.
const std::string SUB(1, '\x1a');

// The records ReadNext returns, as their texts without the padding, before
// it fails with 33.
std::vector<std::string> ReadAllLines(FileSystem& file_system, const std::string& path) {
  // Opens the file read-write, rewinds, and collects each record's Content() until ReadNext fails;
  // the checks after the loop require that failure to be the end of the records and require Close
  // to succeed.
  LineFile file(file_system, path);
  EXPECT_EQ(file.Open(MODE_READ_WRITE_DENY_WRITE), SUCCESS);
  EXPECT_EQ(file.Rewind(), SUCCESS);
  std::vector<std::string> lines;
  while (file.ReadNext() == SUCCESS) {
    const std::string_view text = file.Record().Text();
    // Every record's Text() is padded to the full LINE_CAPACITY, whatever the line's length.
    EXPECT_EQ(text.size(), LINE_CAPACITY);
    lines.emplace_back(file.Record().Content());
    // Keeps a reader that never reaches the end from looping forever; the comparison with the
    // expected lines then fails instead.
    if (lines.size() > 100000) break;
  }
  EXPECT_EQ(LastError(), ERR_RECORD_NOT_AVAILABLE);
  EXPECT_EQ(file.Close(), SUCCESS);
  return lines;
}

struct ReadCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.what;
}

class ReadFormatTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadFormatTest, ReadsTheExpectedRecords) {
  const ReadCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("in.txa");
  WriteBytes(path, c.bytes);
  EXPECT_EQ(ReadAllLines(SystemFileSystem(), path), c.lines);
}

std::string Repeat(char c, std::size_t n) {
  return std::string(n, c);
}

// 3000 lines ended by LF alone, 15000 bytes; with no CR LF the reader sees a single line and keeps
// its first 5012 bytes.
std::string LfOnlyText() {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "line\n";
  return text;
}

// A tab pads to the next multiple of eight, adding seven blanks after one character and one blank
// after seven; only CR LF and byte 26 end a line, while a lone CR or LF stays in the text.
INSTANTIATE_TEST_SUITE_P(
    ByteTable, ReadFormatTest,
    ::testing::Values(
        ReadCase{"empty file", "", {}}, ReadCase{"two lines", "AB\r\nCD\r\n", {"AB", "CD"}},
        ReadCase{"last line unterminated", "AB\r\nCD", {"AB", "CD"}},
        ReadCase{"two empty lines", "\r\n\r\n", {"", ""}},
        ReadCase{"tab after one character", "A\tB\r\n", {"A       B"}},
        ReadCase{"tab first", "\tX\r\n", {"        X"}},
        ReadCase{"tab after seven", "1234567\tX\r\n", {"1234567 X"}},
        ReadCase{"lone LF is text", "A\nB\r\n", {"A\nB"}},
        ReadCase{"lone CR is text", "A\rB\r\n", {"A\rB"}},
        ReadCase{"CR at the end of the file", "ABC\r", {"ABC\r"}},
        ReadCase{"SUB ends a line", "A" + SUB + "B\r\n", {"A", "B"}},
        ReadCase{"SUB then CR LF", "A" + SUB + "\r\nB\r\n", {"A", "", "B"}},
        ReadCase{"SUB where a line begins", "AB\r\n" + SUB + "CD\r\n", {"AB"}},
        ReadCase{"long line cut", Repeat('X', 6000) + "\r\nY\r\n", {Repeat('X', 5012), "Y"}},
        ReadCase{"LF-only text", LfOnlyText(), {LfOnlyText().substr(0, 5012)}}));

// An over-long line keeps 5012 bytes and skips the rest up to its end; in that skipped rest a lone
// CR does not end the line but byte 26 does, so "Q" survives in one case and is lost in the other,
// and a tab reaching past the record is dropped with everything after it.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ReadFormatTest,
    ::testing::Values(
        ReadCase{"exactly full", Repeat('a', 5012) + "\r\nZ", {Repeat('a', 5012), "Z"}},
        ReadCase{"one too long", Repeat('a', 5012) + "b\r\nZ", {Repeat('a', 5012), "Z"}},
        ReadCase{"tabs past the end", Repeat('a', 5010) + "\t\tZ\r\nN", {Repeat('a', 5010), "N"}},
        ReadCase{"control and high bytes kept",
                 std::string("A\0\xe9\xff\r\n", 6),
                 {std::string("A\0\xe9\xff", 4)}},
        ReadCase{"trailing blanks read", "AB  \r\n", {"AB"}}, ReadCase{"only SUB", SUB + SUB, {}},
        ReadCase{
            "SUB in a skipped rest", Repeat('a', 5100) + SUB + "Q\r\n", {Repeat('a', 5012), "Q"}},
        ReadCase{"lone CR in a skipped rest",
                 Repeat('a', 5100) + "\rQ\r\nR",
                 {Repeat('a', 5012), "R"}}));

// Over-long lines whose ends fall on and around the refills of the buffer.
class LongLineTest : public ::testing::TestWithParam<std::size_t> {};

// Each file has one over-long line ended by CR LF and one whose skipped rest holds a lone CR, so
// "W" is skipped with it, and "last", without a terminator, is still the final record.
TEST_P(LongLineTest, SkipsTheRestAcrossRefills) {
  TempDir dir;
  const std::string path = dir.File("long.txa");
  const std::size_t length = GetParam();
  WriteBytes(path,
             "first\r\n" + Repeat('X', length) + "\r\nY\r\n" + Repeat('Z', length) + "\rW\r\nlast");
  EXPECT_EQ(ReadAllLines(SystemFileSystem(), path),
            (std::vector<std::string>{"first", Repeat('X', 5012), "Y", Repeat('Z', 5012), "last"}));
}

// Lengths on and around two and four records (10024 is 2 × 5012, 20048 is 4 × 5012) and around the
// read buffer's size, so a skipped rest ends just before, on or just after a refill.
INSTANTIATE_TEST_SUITE_P(Lengths, LongLineTest,
                         ::testing::Values(5013, 5014, 10015, 10016, 10017, 10018, 10022, 10023,
                                           10024, 10025, 20040, 20047, 20048, 100000,
                                           READ_BUFFER_SIZE - 9, READ_BUFFER_SIZE - 8,
                                           READ_BUFFER_SIZE - 7, READ_BUFFER_SIZE - 6,
                                           READ_BUFFER_SIZE, 2 * READ_BUFFER_SIZE + 1));

TEST(LineFileRead, ManyLinesThroughTheBuffer) {
  TempDir dir;
  const std::string path = dir.File("many.txa");
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; i < 12000; ++i) {
    // Line i is "line i" followed by i % 97 dots, so line ends fall at many different places in
    // the buffer.
    std::string line = "line " + std::to_string(i) + Repeat('.', static_cast<std::size_t>(i % 97));
    bytes += line + "\r\n";
    expected.push_back(line);
  }
  WriteBytes(path, bytes);

  testing::FaultyFileSystem counting(SystemFileSystem());
  EXPECT_EQ(ReadAllLines(counting, path), expected);
  // One system read for several thousand bytes, not one a line.
  EXPECT_LE(counting.ReadCalls(), static_cast<int>(bytes.size() / 5000 + 2));
  // More than two buffers of input, so the reader has to refill at least twice and the counts
  // above are meaningful.
  ASSERT_GT(bytes.size(), 2 * READ_BUFFER_SIZE);
  // Every read the reader issues starts at a multiple of FILE_PAGE_SIZE.
  EXPECT_EQ(counting.ReadStartsOffPages(FILE_PAGE_SIZE), std::vector<FileOffset>{})
      << "the system copies whole pages fastest";
}

TEST(LineFileRead, RewindGivesTheSameRecordsAgain) {
  TempDir dir;
  const std::string path = dir.File("in.txa");
  WriteBytes(path, "A\tB\r\n" + Repeat('x', 7000) + "\r\nC");
  LineFile file(SystemFileSystem(), path);
  ASSERT_EQ(file.Open(MODE_READ_WRITE_DENY_WRITE), SUCCESS);
  // The file is read twice, each pass after its own Rewind; the 7000-byte line is cut, so each
  // pass holds three records.
  std::vector<LineRecord> passes[2];
  for (auto& pass : passes) {
    ASSERT_EQ(file.Rewind(), SUCCESS);
    while (file.ReadNext() == SUCCESS) pass.push_back(file.Record());
    EXPECT_EQ(file.ReadNext(), ERR_RECORD_NOT_AVAILABLE) << "keeps failing after the end";
  }
  EXPECT_EQ(passes[0].size(), 3u);
  EXPECT_EQ(passes[0], passes[1]);
}

struct AppendCase {
  const char* what;
  std::string record;
  std::string bytes;
};

void PrintTo(const AppendCase& c, std::ostream* os) {
  *os << c.what;
}

class AppendFormatTest : public ::testing::TestWithParam<AppendCase> {};

// Append leaves bytes in the buffer that only Close writes, so the file is compared after a
// successful Close.
TEST_P(AppendFormatTest, WritesTheExpectedBytes) {
  const AppendCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("out.txa");
  LineFile file(SystemFileSystem(), path);
  ASSERT_EQ(file.Create(), SUCCESS);
  ASSERT_EQ(file.Open(MODE_READ_WRITE_DENY_WRITE), SUCCESS);
  file.Record().Assign(c.record);
  ASSERT_EQ(file.Append(), SUCCESS);
  ASSERT_EQ(file.Close(), SUCCESS);
  EXPECT_EQ(ReadBytes(path), c.bytes);
}

// Append trims only trailing blanks, so a NUL or tab at the end stays; every record ends with CR
// LF, and a full 5012-character record is written whole.
INSTANTIATE_TEST_SUITE_P(
    ByteTable, AppendFormatTest,
    ::testing::Values(AppendCase{"text and blanks", "AB", "AB\r\n"},
                      AppendCase{"all blanks", "", "\r\n"},
                      AppendCase{"inner blanks kept", "A  B   ", "A  B\r\n"},
                      AppendCase{"NUL ends the trimming", std::string("A\0  ", 4),
                                 std::string("A\0\r\n", 4)},
                      AppendCase{"tab ends the trimming", "A\t  ", "A\t\r\n"},
                      AppendCase{"full record", Repeat('q', 5012), Repeat('q', 5012) + "\r\n"},
                      AppendCase{"control bytes pass", "A\rB\nC\xe9", "A\rB\nC\xe9\r\n"}));

// Appended lines reach the file in order behind what it held, in few writes,
// each ending on a page boundary of the file until the last, also when the
// file did not start on one.
TEST(LineFileAppend, LinesComeOutInOrderThroughTheBuffer) {
  // Once into a file created empty, and once behind 1000 bytes already there, where page
  // boundaries lie at file offsets and not at the start of the appended text.
  for (const std::size_t held : {std::size_t{0}, std::size_t{1000}}) {
    TempDir dir;
    const std::string path = dir.File("out.txa");
    std::string expected(held, 'h');
    WriteBytes(path, expected);
    testing::FaultyFileSystem counting(SystemFileSystem());
    LineFile file(counting, path);
    if (held == 0) {
      ASSERT_EQ(file.Create(), SUCCESS);
    }
    ASSERT_EQ(file.Open(MODE_READ_WRITE_DENY_WRITE), SUCCESS);
    for (int i = 0; i < 3000; ++i) {
      const std::string line = std::to_string(i) + Repeat('-', static_cast<std::size_t>(i % 301));
      // The three trailing blanks must be trimmed by Append, so `expected` receives the line
      // without them.
      file.Record().Assign(line + "   ");
      ASSERT_EQ(file.Append(), SUCCESS);
      expected += line + "\r\n";
    }
    ASSERT_EQ(file.Close(), SUCCESS);
    EXPECT_EQ(ReadBytes(path), expected) << held;
    EXPECT_LE(counting.WriteCalls(), static_cast<int>(expected.size() / 5000 + 2)) << held;
    EXPECT_EQ(counting.EndsOffPagesBeforeTheLastWrite(FILE_PAGE_SIZE), std::vector<FileOffset>{})
        << held << ": the system copies whole pages fastest";
  }
}

// Create truncates an existing file at once; opening and closing without Append writes nothing,
// and a later Append starts at offset zero.
TEST(LineFileAppend, CreateEmptiesAndTheFirstLineStartsAtZero) {
  TempDir dir;
  const std::string path = dir.File("out.txa");
  WriteBytes(path, "old content\r\nmore\r\n");
  LineFile file(SystemFileSystem(), path);
  ASSERT_EQ(file.Create(), SUCCESS);
  EXPECT_EQ(ReadBytes(path), "");
  ASSERT_EQ(file.Open(MODE_READ_WRITE_DENY_WRITE), SUCCESS);
  ASSERT_EQ(file.Close(), SUCCESS);
  EXPECT_EQ(ReadBytes(path), "") << "no Append leaves the file empty";

  ASSERT_EQ(file.Open(MODE_READ_WRITE_DENY_WRITE), SUCCESS);
  file.Record().Assign("new");
  ASSERT_EQ(file.Append(), SUCCESS);
  ASSERT_EQ(file.Close(), SUCCESS);
  EXPECT_EQ(ReadBytes(path), "new\r\n");
}

TEST(LineFileRoundTrip, ReadThenAppendNormalisesEveryLine) {
  TempDir dir;
  const std::string in = dir.File("in.txa");
  const std::string out = dir.File("out.txa");
  WriteBytes(in, "  keep  inner \t\r\n\tTab\r\nlf\nonly\r\n" + Repeat('z', 5100) + "\r\n" + SUB);
  LineFile input(SystemFileSystem(), in);
  LineFile output(SystemFileSystem(), out);
  ASSERT_EQ(input.Open(MODE_READ_WRITE_DENY_WRITE), SUCCESS);
  ASSERT_EQ(output.Create(), SUCCESS);
  ASSERT_EQ(output.Open(MODE_READ_WRITE_DENY_WRITE), SUCCESS);
  input.Rewind();
  while (input.ReadNext() == SUCCESS) {
    output.Record() = input.Record();
    output.Append();
  }
  input.Close();
  output.Close();
  // The tab after "inner " fills to column 16 with blanks that Append trims with the others; the
  // tab line starts with eight blanks; the lone LF stays; the 5100-byte line is cut to 5012; and
  // byte 26 ends the input.
  EXPECT_EQ(ReadBytes(out),
            "  keep  inner\r\n        Tab\r\nlf\nonly\r\n" + Repeat('z', 5012) + "\r\n");
}

}  // namespace
}  // namespace identstrip
