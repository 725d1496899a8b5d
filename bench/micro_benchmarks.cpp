// Micro-benchmarks of the conversion core's per-line operations. The line
// files read from and write to memory, so the figures are the core's own.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "bench/export_generator.h"
#include "bench/memory_file_system.h"
#include "conversion/ident_rule.h"
#include "conversion/line_file.h"

namespace identstrip::bench {
namespace {

const std::string FIELD_LINE = "Name                     STRING(40)";
const std::string IDENT_LINE =
    "!!> IDENT(14),PROMPT('&Cust No:'),HEADER('Cust No'),PICTURE(@n-14),JUSTIFY(RIGHT,1)";
const std::string BARE_IDENT = "!!> IDENT(17)";
// 22 characters of "!!> IDENT(4294967295)," plus 4990 make the 5012 that the benchmark's name
// gives.
const std::string LONG_IDENT = "!!> IDENT(4294967295)," + std::string(4990, 'r');

// The input record is filled once, outside the loop, so each iteration times only ApplyIdentRule;
// ClobberMemory keeps the compiler from dropping the writes to output.
void ApplyIdentRuleTo(benchmark::State& state, const std::string& line) {
  LineRecord input;
  LineRecord output;
  input.Assign(line);
  for (auto _ : state) {
    bool kept = ApplyIdentRule(input, output);
    benchmark::DoNotOptimize(kept);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(ApplyIdentRuleTo, field_line, FIELD_LINE);
BENCHMARK_CAPTURE(ApplyIdentRuleTo, ident_line, IDENT_LINE);
BENCHMARK_CAPTURE(ApplyIdentRuleTo, ident_without_comma, BARE_IDENT);
BENCHMARK_CAPTURE(ApplyIdentRuleTo, ident_5012_chars, LONG_IDENT);

// Each line gets a CRLF ending, so every line of the result is two bytes longer than `line`.
std::string Lines(const std::string& line, std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes += line + "\r\n";
  return bytes;
}

// Reads `bytes` line after line, starting over at the end of the file.
void ReadNextThrough(benchmark::State& state, const std::string& bytes) {
  MemoryFileSystem file_system;
  const std::string path = "input.txa";
  file_system.Add(path, bytes);
  LineFile file(file_system, path);
  file.Open(MODE_READ_WRITE_DENY_WRITE);

  // A first pass counts the lines so that the bytes per read can be averaged below.
  std::int64_t lines_in_file = 0;
  file.Rewind();
  while (file.ReadNext() == SUCCESS) ++lines_in_file;

  file.Rewind();
  for (auto _ : state) {
    // At the end of the file the loop rewinds and reads the first line, so every iteration still
    // times a successful read.
    if (file.ReadNext() != SUCCESS) {
      file.Rewind();
      file.ReadNext();
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  // Bytes per iteration are the file's average line length, e.g. 1000 lines of 5012 characters
  // plus CRLF give 5014 bytes per read.
  state.SetBytesProcessed(static_cast<std::int64_t>(static_cast<double>(state.iterations()) *
                                                    static_cast<double>(bytes.size()) /
                                                    static_cast<double>(lines_in_file)));
  file.Close();
}
BENCHMARK_CAPTURE(ReadNextThrough, txa_export, GenerateExport(ExportKind::Application, 4000000));
BENCHMARK_CAPTURE(ReadNextThrough, short_lines, Lines(FIELD_LINE, 100000));
BENCHMARK_CAPTURE(ReadNextThrough, tab_indented_source,
                  Lines("\t\tLoc:Total += DQ:Amount\t\t! Betr\xe4ge summieren", 100000));
BENCHMARK_CAPTURE(ReadNextThrough, 5012_char_lines, Lines(std::string(5012, 'F'), 1000));
BENCHMARK_CAPTURE(ReadNextThrough, 626_tabs, Lines(std::string(626, '\t') + "TAIL", 1000));
BENCHMARK_CAPTURE(ReadNextThrough, lone_crs,
                  Lines(
                      [] {
                        // Each step adds two characters and 5012 is even, so the loop stops at
                        // exactly 5012: carriage returns with no line feed after them.
                        std::string line;
                        while (line.size() < 5012) line += "c\r";
                        return line;
                      }(),
                      1000));
BENCHMARK_CAPTURE(ReadNextThrough, 20000_char_lines, Lines(std::string(20000, 'L'), 300));

// Appends the same record again and again; the bytes go nowhere.
void AppendRecord(benchmark::State& state, const std::string& text) {
  MemoryFileSystem file_system;
  const std::string path = "output.txa";
  std::optional<FileIdentity> created;
  // The path must exist before Open, since OpenShared reports ERR_FILE_NOT_FOUND for an unknown
  // path.
  file_system.CreateEmpty(path, created);
  LineFile file(file_system, path);
  file.Open(MODE_READ_WRITE_DENY_WRITE);
  // The record is filled once, and each Append writes the same content again into a file whose
  // writes are only counted.
  file.Record().Assign(text);
  for (auto _ : state) {
    file.Append();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  // The +2 adds a two-byte line ending to the record's content in the byte figure.
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(file.Record().Content().size() + 2));
  file.Close();
}
BENCHMARK_CAPTURE(AppendRecord, short_line, FIELD_LINE);
BENCHMARK_CAPTURE(AppendRecord, trailing_blanks, FIELD_LINE + std::string(40, ' '));
BENCHMARK_CAPTURE(AppendRecord, 5012_chars, std::string(5012, 'F'));
BENCHMARK_CAPTURE(AppendRecord, X_and_5011_blanks, "X" + std::string(5011, ' '));

}  // namespace
}  // namespace identstrip::bench
