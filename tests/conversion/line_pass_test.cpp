// PassPlainLines, the short way identstrip-cli takes for most lines, must give
// the output exactly the bytes that ReadNext, ApplyIdentRule and Append give,
// and leave every line it cannot pass to ReadNext. These tests convert the
// same files both ways and compare them with each other and with the model,
// with the lines that could differ placed everywhere the short way decides
// something: on the buffer's end, on the record's capacity, on a word.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "conversion/ident_rule.h"
#include "conversion/line_file.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/line_model.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/temp_dir.h"

namespace identstrip {
namespace {

using testing::MemoryFileSystem;

const std::string SUB(1, '\x1a');
const std::string INPUT_NAME = "in.txa";
const std::string OUTPUT_NAME = "out.txa";

struct Converted {
  std::string bytes;
  std::int64_t lines = 0;   // lines read, either way
  std::int64_t passed = 0;  // of those, lines passed by PassPlainLines
};

// Converts `input` line by line with ReadNext, ApplyIdentRule and Append (the
// long way), or, when `passing`, as identstrip-cli's loop does: as many lines
// as PassPlainLines takes, then one line the long way. Each PassPlainLines must
// leave both records as they were.
Converted Convert(const std::string& input, bool passing) {
  MemoryFileSystem files;
  files.Put(INPUT_NAME, input);
  files.Put(OUTPUT_NAME, "");
  LineFile in(files, INPUT_NAME);
  LineFile out(files, OUTPUT_NAME);
  EXPECT_EQ(in.Open(MODE_READ_WRITE_DENY_WRITE), SUCCESS);
  EXPECT_EQ(out.Open(MODE_READ_WRITE_DENY_WRITE), SUCCESS);
  in.Rewind();
  Converted converted;
  for (;;) {
    if (passing) {
      const LineRecord in_before = in.Record();
      const LineRecord out_before = out.Record();
      std::int64_t passed = -1;
      EXPECT_EQ(in.PassPlainLines(out, IDENT_PREFIX, passed), SUCCESS);
      EXPECT_GE(passed, 0);
      EXPECT_TRUE(in.Record() == in_before) << "after line " << converted.lines;
      EXPECT_TRUE(out.Record() == out_before) << "after line " << converted.lines;
      if (passed > 0) {
        EXPECT_FALSE(in.LastLineWasCut());
      }
      converted.passed += passed;
      converted.lines += passed;
    }
    if (in.ReadNext() != SUCCESS) break;
    ++converted.lines;
    if (ApplyIdentRule(in.Record(), out.Record())) {
      EXPECT_EQ(out.Append(), SUCCESS);
    }
  }
  EXPECT_EQ(LastError(), ERR_RECORD_NOT_AVAILABLE);
  EXPECT_EQ(out.Close(), SUCCESS);
  in.Close();
  converted.bytes = files.Contents(OUTPUT_NAME);
  return converted;
}

// Both ways give the model's bytes for the same lines; returns the passing
// way's figures.
Converted ExpectTheSameBytesBothWays(const std::string& input) {
  const Converted slow = Convert(input, false);
  const Converted fast = Convert(input, true);
  const std::string expected = testing::ModelConvert(input);
  EXPECT_EQ(slow.bytes, expected) << "line by line";
  EXPECT_EQ(fast.lines, slow.lines);
  if (fast.bytes != expected) {
    std::size_t at = 0;
    while (at < fast.bytes.size() && at < expected.size() && fast.bytes[at] == expected[at]) ++at;
    ADD_FAILURE() << "passing lines: first difference at byte " << at << " of " << expected.size()
                  << ": " << ::testing::PrintToString(fast.bytes.substr(at > 20 ? at - 20 : 0, 60))
                  << " instead of "
                  << ::testing::PrintToString(expected.substr(at > 20 ? at - 20 : 0, 60));
  }
  return fast;
}

std::string Repeat(char c, std::size_t count) {
  return std::string(count, c);
}

struct LineCase {
  const char* what;
  std::string line;  // without its CR LF
  bool passes;       // whether PassPlainLines takes it
};

// Lines that the short way copies as they lie, expands, or must leave alone.
const std::vector<LineCase>& LineCases() {
  static const std::vector<LineCase> cases = {
      {"plain", "Name                     STRING(40)", true},
      {"empty", "", true},
      {"trailing blanks", "x   ", true},
      {"only blanks", "        ", true},
      {"leading tab", "\tLoc:Total += DQ:Amount", true},
      {"tab run and tab inside", "\t\t\tIF x\tTHEN", true},
      {"tab run alone", "\t\t\t", true},
      {"tab run, then a trailing blank", "\t\tx  ", true},
      {"tab run, then a lone CR", "\ta\rb", true},
      {"tab run, then byte 26", "\tab" + SUB + "cd", false},
      {"tab run, then blanks alone", "\t   ", true},
      {"tab run filling the capacity", Repeat('\t', LINE_CAPACITY / TAB_STOP) + "abcd", true},
      {"tab run, one over the capacity", Repeat('\t', LINE_CAPACITY / TAB_STOP) + "abcde", false},
      {"tab run past the capacity", Repeat('\t', LINE_CAPACITY / TAB_STOP + 1) + "x", false},
      {"tabs at the end", "text\t\t", true},
      {"blank then tab", "a \t b", true},
      {"lone CR", "a\rb", true},
      {"lone CRs and a tab", "\r\r\tc\r", true},
      {"high bytes", "Betr\xe4ge \x8d\xff", true},
      {"LF alone", "a\nb", true},
      {"capacity exactly", Repeat('c', LINE_CAPACITY), true},
      {"capacity with trailing blanks", Repeat('c', LINE_CAPACITY - 3) + "   ", true},
      {"a tab just inside the capacity", Repeat('t', LINE_CAPACITY - 5) + "\t", true},
      {"a tab cut short by the capacity", Repeat('t', LINE_CAPACITY - 4) + "\t", false},
      {"one over the capacity", Repeat('c', LINE_CAPACITY + 1), false},
      {"a tab past the capacity", Repeat('c', LINE_CAPACITY) + "\t", false},
      {"tabs past the capacity", "\t" + Repeat('c', LINE_CAPACITY - 9) + "\t\tX", false},
      {"blank past the capacity", Repeat('c', LINE_CAPACITY) + " ", false},
      {"byte 26 inside", "ab" + SUB + "cd", false},
      {"IDENT with comma", "!!> IDENT(14),PROMPT('&Cust No:')", false},
      {"IDENT without comma", "!!> IDENT(3)", false},
      {"IDENT after a tab", "\t!!> IDENT(3),X", true},
      {"IDENT prefix cut short", "!!> IDEN", true},
      {"IDENT through a tab", "!!>\tIDENT(1),X", true},
      {"IDENT with trailing blanks", "!!> IDENT   ", false},
      {"held prefix's first byte alone", "!", true},
      {"held prefix's first byte, then a comment", "! a comment", true},
      {"CR LF after a lone CR", "a\r", true},
      {"blank before a lone CR", "a \rb", true},
      {"LF then CR", "a\n\rb", true},
  };
  return cases;
}

// Each kind of line between plain ones, at every place of a 32-byte step.
TEST(PassPlainLines, EveryKindOfLineGivesTheSameBytes) {
  for (const LineCase& c : LineCases()) {
    SCOPED_TRACE(c.what);
    std::string input;
    for (std::size_t before = 0; before < 34; ++before) {
      input += Repeat('p', before) + "\r\n" + c.line + "\r\n";
    }
    input += "last\r\n";
    const Converted converted = ExpectTheSameBytesBothWays(input);
    // The first line is read the long way, which fills the buffer.
    EXPECT_EQ(converted.passed, converted.lines - 1 - (c.passes ? 0 : 34));
  }
}

// The end of the input: a last line without CR LF, byte 26 where a line
// starts, a CR as the file's last byte.
TEST(PassPlainLines, TheEndOfTheInputGivesTheSameBytes) {
  const std::vector<std::string> inputs = {
      "",
      "\r\n",
      "a\r\nb\r\nlast",
      "a\r\nb\r\nlast\r",
      "a\r\nb\r\n" + SUB + "after the end\r\n",
      "a\r\nb\r\n\t" + SUB,
      "a\r\nb\r\nx\t",
      "a\r\nb\r\nx\t\r",
      "a\r\nb\r\n!!> IDENT",
      "a\r\nb\r\n!!> IDENT(1),rest",
      "a\r\nb\r\n" + Repeat('z', LINE_CAPACITY + 40),
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(::testing::PrintToString(input.substr(0, 40)));
    ExpectTheSameBytesBothWays(input);
  }
}

// A line of every kind that starts, or has its CR LF, at and around the end
// of the first read buffer.
TEST(PassPlainLines, LinesOnTheBuffersEndGiveTheSameBytes) {
  const std::vector<std::size_t> distances = {0,
                                              1,
                                              2,
                                              3,
                                              8,
                                              9,
                                              16,
                                              31,
                                              LINE_CAPACITY,
                                              LINE_CAPACITY + 1,
                                              LINE_CAPACITY + 2,
                                              LINE_CAPACITY + 3};
  const std::vector<std::string> probes = {"plain probe line",   "\ttabbed\tprobe",
                                           "\t\tindented probe", "\t\t",
                                           "trailing   ",        "!!> IDENT(7),probe",
                                           "lone\rCR",           Repeat('L', LINE_CAPACITY + 10)};
  for (const std::string& probe : probes) {
    for (const std::size_t distance : distances) {
      // Filler lines of 50 bytes up to `distance` bytes before the buffer's
      // end, then the probe line, and plain lines after it.
      std::string input;
      const std::size_t until = READ_BUFFER_SIZE - distance;
      while (input.size() + 2 * 52 <= until) input += Repeat('f', 50) + "\r\n";
      input += Repeat('g', until - input.size() - 2) + "\r\n";
      input += probe + "\r\n";
      for (int i = 0; i < 200; ++i) input += "after " + std::to_string(i) + "\r\n";
      SCOPED_TRACE(::testing::PrintToString(probe.substr(0, 20)) + " at " +
                   std::to_string(distance));
      ExpectTheSameBytesBothWays(input);
    }
  }
}

// Lines of every length and mix up to two records, over several buffers of
// input and of output, IDENT lines among them.
TEST(PassPlainLines, PseudoRandomLinesGiveTheSameBytes) {
  std::uint64_t state = 20261212;
  const auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::size_t>(state >> 33);
  };
  const std::string alphabet = "abcde   \t\r\n\x8d\xff,";
  const std::vector<std::string> starts = {"",  "", "", "\t", "\t\t", "!!> IDENT(", "!!> IDENT(9),",
                                           "  "};
  std::string input;
  while (input.size() < 3 * READ_BUFFER_SIZE) {
    input += starts[next() % starts.size()];
    const std::size_t length = next() % 7 == 0 ? next() % 11000 : next() % 90;
    for (std::size_t i = 0; i < length; ++i) input += alphabet[next() % alphabet.size()];
    input += next() % 400 == 0 ? SUB + "z" : "\r\n";
  }
  const Converted converted = ExpectTheSameBytesBothWays(input);
  EXPECT_GT(converted.passed, converted.lines / 2) << "most lines take the short way";
}

struct PassOutcome {
  ResultCode code = SUCCESS;        // the first failing call's result
  ResultCode last_error = SUCCESS;  // LastError() right after it
};

// Converts `in_path` into an empty `out_path` through `files` as the command
// line does, passing plain lines and appending the others, until a call
// fails or the input has long ended; the output is closed afterwards.
PassOutcome PassUntilAFailure(testing::FaultyFileSystem& files, const std::string& in_path,
                              const std::string& out_path) {
  testing::WriteBytes(out_path, "");
  LineFile in(files, in_path);
  LineFile out(files, out_path);
  PassOutcome outcome;
  if (in.Open(MODE_READ_WRITE_DENY_WRITE) != SUCCESS ||
      out.Open(MODE_READ_WRITE_DENY_WRITE) != SUCCESS || in.Rewind() != SUCCESS) {
    ADD_FAILURE() << "the files do not open";
    return outcome;
  }
  std::int64_t passed = 0;
  for (int calls = 0; calls < 100 && outcome.code == SUCCESS; ++calls) {
    if (in.ReadNext() == SUCCESS && ApplyIdentRule(in.Record(), out.Record())) {
      outcome.code = out.Append();
    }
    if (outcome.code == SUCCESS) outcome.code = in.PassPlainLines(out, IDENT_PREFIX, passed);
  }
  outcome.last_error = LastError();
  out.Close();
  in.Close();
  return outcome;
}

// A full disk while lines are passed: the output's failure is the result,
// and the bytes that reached the file are the conversion's first bytes.
TEST(PassPlainLines, AFailedWriteIsReportedAndKeepsTheBytesBeforeIt) {
  testing::TempDir dir;
  const std::string in_path = dir.File("in.txa");
  const std::string out_path = dir.File("out.txa");
  std::string input;
  for (int i = 0; i < 40000; ++i) input += "line " + std::to_string(i) + "\tof plain text\r\n";
  testing::WriteBytes(in_path, input);
  const std::string expected = testing::ModelConvert(input);
  ASSERT_GT(expected.size(), 2 * FILE_BUFFER_SIZE);

  // Where the first write ends when the disk has room: the bytes behind it,
  // up to the next page boundary, stay in the buffer for the next write.
  FileOffset first_write_end = 0;
  {
    testing::FaultyFileSystem files(SystemFileSystem());
    EXPECT_EQ(PassUntilAFailure(files, in_path, out_path).code, SUCCESS);
    EXPECT_EQ(testing::ReadBytes(out_path), expected);
    ASSERT_GE(files.WriteEnds().size(), 2u);
    first_write_end = files.WriteEnds().front();
  }

  // The last limit falls just behind the first write's end, among the bytes
  // of the page that it left in the buffer.
  for (const FileOffset limit :
       {FileOffset{0}, FileOffset{1000}, FileOffset{FILE_BUFFER_SIZE}, first_write_end + 100}) {
    testing::FaultyFileSystem files(SystemFileSystem());
    files.FaultsFor(out_path).write_limit = limit;
    const PassOutcome outcome = PassUntilAFailure(files, in_path, out_path);
    EXPECT_EQ(outcome.code, ERR_ACCESS_DENIED) << limit;
    EXPECT_EQ(outcome.last_error, ERR_ACCESS_DENIED) << limit;
    const std::string written = testing::ReadBytes(out_path);
    EXPECT_EQ(written.size(), limit);
    EXPECT_TRUE(written == expected.substr(0, written.size())) << limit;
    EXPECT_EQ(files.EndsOffPagesBeforeTheLastWrite(FILE_PAGE_SIZE), std::vector<FileOffset>{})
        << limit << ": the system copies whole pages fastest";
  }
}

// Calls that cannot pass anything say so and change nothing.
TEST(PassPlainLines, RefusesWhatItCannotDo) {
  MemoryFileSystem files;
  files.Put(INPUT_NAME, "a\r\nb\r\nc\r\n");
  files.Put(OUTPUT_NAME, "");
  LineFile in(files, INPUT_NAME);
  LineFile out(files, OUTPUT_NAME);
  std::int64_t passed = -1;
  EXPECT_EQ(in.PassPlainLines(out, IDENT_PREFIX, passed), ERR_FILE_NOT_OPEN);
  EXPECT_EQ(passed, 0);
  ASSERT_EQ(in.Open(MODE_READ_WRITE_DENY_WRITE), SUCCESS);
  EXPECT_EQ(in.PassPlainLines(out, IDENT_PREFIX, passed), ERR_FILE_NOT_OPEN);
  ASSERT_EQ(out.Open(MODE_READ_WRITE_DENY_WRITE), SUCCESS);

  // Not yet positioned by Rewind, or nothing read into the buffer yet: the
  // first line is ReadNext's.
  EXPECT_EQ(in.PassPlainLines(out, IDENT_PREFIX, passed), SUCCESS);
  EXPECT_EQ(passed, 0);
  in.Rewind();
  EXPECT_EQ(in.PassPlainLines(out, IDENT_PREFIX, passed), SUCCESS);
  EXPECT_EQ(passed, 0);
  ASSERT_EQ(in.ReadNext(), SUCCESS);
  EXPECT_EQ(in.PassPlainLines(in, IDENT_PREFIX, passed), SUCCESS) << "a file into itself";
  EXPECT_EQ(passed, 0);
  EXPECT_EQ(in.PassPlainLines(out, IDENT_PREFIX, passed), SUCCESS);
  EXPECT_EQ(passed, 2);
  EXPECT_EQ(in.ReadNext(), ERR_RECORD_NOT_AVAILABLE);
  EXPECT_EQ(out.Close(), SUCCESS);
  EXPECT_EQ(files.Contents(OUTPUT_NAME), "b\r\nc\r\n");
}

}  // namespace
}  // namespace identstrip
