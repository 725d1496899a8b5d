// Runs every benchmark and prints one table: the core's per-line operations,
// whole-file figures beside `cat` and a Perl peer, peak memory at two file
// sizes and the window's pace on the costliest lines; then identstrip-cli
// beside the copying tools, whole files and the many short calls of git's
// textconv, optionally with a second identstrip-cli (--before, e.g. one built
// from an earlier commit) in the same table.
//
//   identstrip_bench --data=DIR [--size=100M] [--small=1M] [--worst=20M]
//                    [--repeat=3] [--cli=FILE] [--before=FILE] [--peer=FILE]
//                    [--calls=400] [--textconv=2M] [--no-micro]
//                    [Google Benchmark flags]
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/process_run.h"
#include "bench/text_table.h"

namespace identstrip::bench {
namespace {

namespace fs = std::filesystem;

// Defaults hold unless ParseOptions overwrites them; peer and cli come from the
// IDENTSTRIP_BENCH_PEER and IDENTSTRIP_BENCH_CLI macros, and bin_dir, where the helper tools are
// run from, is filled at parse time.
struct Options {
  fs::path data_dir;
  fs::path bin_dir;
  fs::path peer = IDENTSTRIP_BENCH_PEER;
  fs::path cli = IDENTSTRIP_BENCH_CLI;
  fs::path before;  // a second identstrip-cli to compare with, if any
  // Sizes stay strings: they go unchanged to the generator and into data file names, e.g.
  // export-100M.txa.
  std::string size = "100M";
  std::string small_size = "1M";
  std::string worst_size = "20M";
  std::string textconv_size = "2M";
  int calls = 400;
  int repeat = 3;
  bool micro = true;
};

// Matches only "name=value": "--size=2M" sets value to "2M", while "--sizes=2M" or a bare "--size"
// return false and leave value unchanged.
bool TakeOption(const char* arg, const char* name, std::string& value) {
  const std::size_t length = std::strlen(name);
  if (std::strncmp(arg, name, length) != 0 || arg[length] != '=') return false;
  value = arg + length + 1;
  return true;
}

// Takes this runner's options out of argv and leaves the rest for the
// benchmark library.
std::optional<Options> ParseOptions(int& argc, char** argv) {
  Options options;
  // The directory of this executable, read from the Linux /proc link, is where
  // identstrip_bench_job and identstrip_bench_generate are run from.
  options.bin_dir = fs::read_symlink("/proc/self/exe").parent_path();
  // Arguments not taken here are moved to the front of argv after argv[0], so that
  // benchmark::Initialize later sees only the rest.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    std::string value;
    if (TakeOption(argv[i], "--data", value))
      options.data_dir = value;
    else if (TakeOption(argv[i], "--size", value))
      options.size = value;
    else if (TakeOption(argv[i], "--small", value))
      options.small_size = value;
    else if (TakeOption(argv[i], "--worst", value))
      options.worst_size = value;
    else if (TakeOption(argv[i], "--repeat", value))
      options.repeat = std::max(1, std::atoi(value.c_str()));
    else if (TakeOption(argv[i], "--cli", value))
      options.cli = value;
    else if (TakeOption(argv[i], "--before", value))
      options.before = value;
    else if (TakeOption(argv[i], "--textconv", value))
      options.textconv_size = value;
    else if (TakeOption(argv[i], "--calls", value))
      options.calls = std::max(1, std::atoi(value.c_str()));
    else if (TakeOption(argv[i], "--peer", value))
      options.peer = value;
    else if (std::strcmp(argv[i], "--no-micro") == 0)
      options.micro = false;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  // Only --data is required; every other option has a default.
  if (options.data_dir.empty()) {
    std::fprintf(stderr, "usage: %s --data=DIR [options] (see the source's heading)\n", argv[0]);
    return std::nullopt;
  }
  return options;
}

// Formats one double into a 64-byte buffer; snprintf truncates anything longer.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// 1234567 -> "1,234,567"
std::string Grouped(double value) {
  // Rounds first, then puts a comma wherever the count of digits left is a multiple of three: for
  // "1234567", i=1 leaves 6 and i=4 leaves 3, giving 1,234,567.
  const std::string digits = Format("%.0f", value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// The first field of /proc/loadavg, the one-minute load average; 0 when the file cannot be opened
// or parsed.
double LoadAverage() {
  double load = 0;
  if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(file, "%lf", &load) != 1) load = 0;
    std::fclose(file);
  }
  return load;
}

// ---- micro-benchmarks -------------------------------------------------------

struct MicroResult {
  std::string name;
  double ns_per_op = 0;
  double bytes_per_second = 0;
};

// Collects results instead of printing them; only plain iteration runs without errors are kept, so
// aggregate rows are dropped.
class CollectingReporter final : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      MicroResult result;
      result.name = run.benchmark_name();
      // CPU time comes in the run's time unit; times 1e9 over the unit's multiplier gives
      // nanoseconds, e.g. 2.5 in microseconds becomes 2.5e9/1e6 = 2500 ns.
      result.ns_per_op =
          run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      // The counter exists only where the benchmark called SetBytesProcessed; otherwise 0 stays,
      // which main shows as an empty MB/s cell.
      if (const auto found = run.counters.find("bytes_per_second"); found != run.counters.end()) {
        result.bytes_per_second = found->second.value;
      }
      results.push_back(result);
    }
  }
  std::vector<MicroResult> results;
};

// "ReadNextThrough/5012_char_lines" -> "ReadNext, 5012 char lines"
std::string MicroName(std::string name) {
  static const std::map<std::string, std::string> OPERATIONS = {
      {"ApplyIdentRuleTo", "ApplyIdentRule"},
      {"ReadNextThrough", "ReadNext"},
      {"AppendRecord", "Append"}};
  // Without a slash the whole name is the operation and the variant is empty, so only the
  // operation is returned.
  const std::size_t slash = name.find('/');
  std::string operation = name.substr(0, slash);
  std::string variant = slash == std::string::npos ? "" : name.substr(slash + 1);
  if (const auto found = OPERATIONS.find(operation); found != OPERATIONS.end()) {
    operation = found->second;
  }
  // Underscores become spaces: 5012_char_lines becomes 5012 char lines.
  std::replace(variant.begin(), variant.end(), '_', ' ');
  return variant.empty() ? operation : operation + ", " + variant;
}

// ---- whole files -------------------------------------------------------------

struct Figure {
  // measured stays false for a figure never run, e.g. a CLI that is not built, and rows skip it;
  // seconds starts at infinity so that the first time measured always replaces it.
  bool measured = false;
  bool succeeded = true;
  double seconds = std::numeric_limits<double>::infinity();
  long peak_kib = 0;
  std::map<std::string, double> reported;  // "key value" lines of the best run
};

std::map<std::string, double> ParseReport(const std::string& text) {
  std::map<std::string, double> values;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    const std::size_t space = line.find(' ');
    if (space != std::string::npos)
      values[line.substr(0, space)] = std::atof(line.c_str() + space + 1);
    at = end + 1;
  }
  return values;
}

// The fastest of `repeat` runs; the output file is removed before each, so
// that every run creates it afresh.
Figure Best(int repeat, const fs::path& output, const std::function<ProcessRun()>& run) {
  Figure figure;
  figure.measured = true;
  for (int i = 0; i < repeat; ++i) {
    if (!output.empty()) fs::remove(output);
    const ProcessRun result = run();
    // One failed run marks the whole figure failed and ends the loop, dropping the timings before
    // it.
    if (!result.succeeded) {
      figure.succeeded = false;
      return figure;
    }
    // Peak memory is the largest over all runs, while the reported values come only from the
    // fastest run.
    figure.peak_kib = std::max(figure.peak_kib, result.peak_kib);
    if (result.seconds < figure.seconds) {
      figure.seconds = result.seconds;
      figure.reported = ParseReport(result.output);
    }
  }
  return figure;
}

// The offset of the first byte where the two files differ, or nothing when
// they are the same.
std::optional<std::uint64_t> FirstDifference(const fs::path& a, const fs::path& b) {
  std::ifstream left(a, std::ios::binary);
  std::ifstream right(b, std::ios::binary);
  // A file that cannot be opened counts as differing at byte 0.
  if (!left || !right) return 0;
  // Both files are read side by side in blocks of 1 MiB.
  std::vector<char> x(1 << 20), y(1 << 20);
  std::uint64_t offset = 0;
  for (;;) {
    left.read(x.data(), static_cast<std::streamsize>(x.size()));
    right.read(y.data(), static_cast<std::streamsize>(y.size()));
    const auto got_left = static_cast<std::size_t>(left.gcount());
    const auto got_right = static_cast<std::size_t>(right.gcount());
    const std::size_t common = std::min(got_left, got_right);
    const auto mismatch =
        std::mismatch(x.begin(), x.begin() + static_cast<long>(common), y.begin());
    if (mismatch.first != x.begin() + static_cast<long>(common)) {
      return offset + static_cast<std::uint64_t>(mismatch.first - x.begin());
    }
    // When one file ends first after equal bytes, the difference is at its end: a 10-byte file
    // against a 12-byte one with the same first 10 bytes gives 10.
    if (got_left != got_right) return offset + common;
    // Both reads empty with no mismatch means both files ended together.
    if (got_left == 0) return std::nullopt;
    offset += common;
  }
}

// Run fills the main table and summary_, and keeps txa_ and the cat, dd, cli and peer figures that
// RunSideBySide reuses, so RunSideBySide must follow a successful Run.
class WholeFileBench {
 public:
  explicit WholeFileBench(const Options& options) : options_(options) {}

  bool Run(TextTable& table);
  // The main figures as a markdown table: figure, time, MB/s, ratio, target.
  void PrintSummary(std::FILE* out) const;
  // identstrip-cli beside cat, dd and the peer, and per call as git's
  // textconv calls it, as a markdown table.
  bool RunSideBySide();
  void PrintSideBySide(std::FILE* out) const;

 private:
  fs::path Tool(const char* name) const { return options_.bin_dir / name; }
  fs::path Data(const std::string& name) const { return options_.data_dir / name; }
  bool Generate(const char* kind, const std::string& size, const fs::path& file);
  Figure Count(const fs::path& input, int repeat, const char* mode = "count");
  Figure ConvertWithJob(const fs::path& input, const fs::path& output, int repeat);
  Figure ConvertWithCli(const fs::path& input, const fs::path& output, int repeat,
                        const fs::path& cli);
  std::vector<Figure> PerCall(const std::vector<std::vector<std::string>>& commands,
                              const fs::path& input_on_stdin = {});
  Figure Cat(const fs::path& input, const fs::path& output, bool commit);
  Figure Dd(const fs::path& input, const fs::path& output);
  Figure Peer(const fs::path& input, const fs::path& output, int repeat);

  std::vector<std::string> FigureRow(const std::string& what, const Figure& figure,
                                     const fs::path& input, double lines, const Figure* cat,
                                     const Figure* cat_commit, const Figure* peer,
                                     const std::string& target = "");

  // Held by reference: the Options given must outlive this object.
  const Options& options_;
  std::vector<std::vector<std::string>> summary_;
  std::vector<std::vector<std::string>> side_;
  // The whole-file figures of Run that the side-by-side table shows too.
  fs::path txa_;
  Figure cat_, dd_, cli_, peer_;
  bool peer_same_ = false;
};

bool WholeFileBench::Generate(const char* kind, const std::string& size, const fs::path& file) {
  std::fprintf(stderr, "generating %s %s export: %s\n", size.c_str(), kind, file.c_str());
  if (!RunProcess({Tool("identstrip_bench_generate"), kind, size, file}).succeeded) return false;
  // Read once, so that every figure starts from the page cache alike.
  return RunProcess({"cat", file}, "/dev/null").succeeded;
}

// Best with no output path, so nothing is removed between runs; mode "count" or "read" picks the
// driver's pass, and its report supplies the line count.
Figure WholeFileBench::Count(const fs::path& input, int repeat, const char* mode) {
  return Best(repeat, {}, [&] { return RunProcess({Tool("identstrip_bench_job"), mode, input}); });
}

Figure WholeFileBench::ConvertWithJob(const fs::path& input, const fs::path& output, int repeat) {
  return Best(repeat, output, [&] {
    return RunProcess({Tool("identstrip_bench_job"), "convert", input, output});
  });
}

Figure WholeFileBench::ConvertWithCli(const fs::path& input, const fs::path& output, int repeat,
                                      const fs::path& cli) {
  // A missing CLI gives a default Figure with measured false, which the tables show as not built
  // or skip.
  if (!fs::exists(cli)) return {};
  return Best(repeat, output, [&] { return RunProcess({cli, "-q", input, "-o", output}); });
}

// The time of one call of each command, each the fastest of `repeat` rounds
// of `calls` calls; the rounds take the commands in turn, so that a busy
// moment of the machine falls on all of them alike. Standard output goes
// into a pipe that is read, as git reads a textconv's.
std::vector<Figure> WholeFileBench::PerCall(const std::vector<std::vector<std::string>>& commands,
                                            const fs::path& input_on_stdin) {
  std::vector<Figure> figures(commands.size());
  for (Figure& figure : figures) figure.measured = true;
  for (int round = 0; round < options_.repeat; ++round) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
      // A command that failed in an earlier round is not run again, and its figure stays failed.
      if (!figures[i].succeeded) continue;
      double total = 0;
      for (int call = 0; call < options_.calls; ++call) {
        // An empty output file makes RunProcess read standard output through a pipe.
        const ProcessRun run = RunProcess(commands[i], "", false, input_on_stdin);
        if (!run.succeeded) {
          figures[i].succeeded = false;
          break;
        }
        total += run.seconds;
        figures[i].peak_kib = std::max(figures[i].peak_kib, run.peak_kib);
      }
      // Each round's mean per call competes with the best so far, e.g. 400 calls taking 1.2 s in
      // all give 3 ms; with repeat 3 the smallest of three such means is kept.
      figures[i].seconds = std::min(figures[i].seconds, total / options_.calls);
    }
  }
  return figures;
}

// With commit set, RunProcess fsyncs OUT before the clock stops, which gives the cat+fsync base.
Figure WholeFileBench::Cat(const fs::path& input, const fs::path& output, bool commit) {
  return Best(options_.repeat, output, [&] { return RunProcess({"cat", input}, output, commit); });
}

// The same read, write and closing commit as identstrip-cli's, with none of
// its work between: identstrip-cli's peer.
Figure WholeFileBench::Dd(const fs::path& input, const fs::path& output) {
  return Best(options_.repeat, output, [&] {
    return RunProcess({"dd", "if=" + input.string(), "of=" + output.string(), "bs=1M", "conv=fsync",
                       "status=none"});
  });
}

Figure WholeFileBench::Peer(const fs::path& input, const fs::path& output, int repeat) {
  return Best(repeat, output, [&] { return RunProcess({"perl", options_.peer, input, output}); });
}

// Empty when the base is absent, unmeasured, failed or the figure itself, so no row shows a ratio
// to itself; otherwise 0.30 s against 0.20 s gives 1.50×.
std::string Ratio(const Figure& figure, const Figure* base) {
  if (!base || !base->measured || !base->succeeded || base == &figure) return "";
  return Format("%.2f\u00d7", figure.seconds / base->seconds);
}

// The cells match the table's nine columns, and a failed figure gets only two. MB/s counts 1e6
// bytes per megabyte, while peak memory divides KiB by 1024.
std::vector<std::string> WholeFileBench::FigureRow(const std::string& what, const Figure& figure,
                                                   const fs::path& input, double lines,
                                                   const Figure* cat, const Figure* cat_commit,
                                                   const Figure* peer, const std::string& target) {
  if (!figure.succeeded) return {what, "failed"};
  const double megabytes = static_cast<double>(fs::file_size(input)) / 1e6;
  return {what,
          Format("%.3f s", figure.seconds),
          Format("%.0f", megabytes / figure.seconds),
          Grouped(lines / figure.seconds),
          Format("%.1f MB", static_cast<double>(figure.peak_kib) / 1024.0),
          Ratio(figure, cat),
          Ratio(figure, cat_commit),
          Ratio(figure, peer),
          target};
}

// Verdict(true, "1.20× cat", "<= 1.5×") gives "1.20× cat (met: <= 1.5×)".
std::string Verdict(bool met, const std::string& figure, const std::string& target) {
  return figure + (met ? " (met: " : " (missed: ") + target + ")";
}

bool WholeFileBench::Run(TextTable& table) {
  fs::create_directories(options_.data_dir);
  const fs::path txa = Data("export-" + options_.size + ".txa");
  const fs::path small_txa = Data("export-" + options_.small_size + ".txa");
  const fs::path txd = Data("export-" + options_.size + ".txd");
  const fs::path worst = Data("worst-case-" + options_.worst_size + ".txa");
  // Four inputs: the main and small TXA exports, a TXD export of the main size and the worst-case
  // file; any failure ends Run before anything is timed.
  if (!Generate("txa", options_.size, txa) || !Generate("txa", options_.small_size, small_txa) ||
      !Generate("txd", options_.size, txd) || !Generate("worst", options_.worst_size, worst)) {
    std::fprintf(stderr, "could not generate the exports in %s\n", options_.data_dir.c_str());
    return false;
  }
  const int repeat = options_.repeat;
  const fs::path cat_out = Data("out-cat");
  const fs::path job_out = Data("out-job");
  const fs::path cli_out = Data("out-cli");
  const fs::path peer_out = Data("out-peer");

  std::fprintf(stderr, "measuring the whole-file figures, best of %d runs each\n", repeat);
  // TXA, the larger kind of export, gets every figure.
  const Figure cat = Cat(txa, cat_out, false);
  const Figure cat_commit = Cat(txa, cat_out, true);
  const Figure count = Count(txa, repeat);
  const Figure read = Count(txa, repeat, "read");
  const double lines = count.reported.count("lines") ? count.reported.at("lines") : 0;
  const Figure job = ConvertWithJob(txa, job_out, repeat);
  const Figure cli = ConvertWithCli(txa, cli_out, repeat, options_.cli);
  // dd writes to cat's output path, which Best removes before each run.
  const Figure dd = Dd(txa, cat_out);
  // job_out still holds the TXA conversion here, since ConvertWithJob was its last writer.
  const auto cli_difference = cli.measured ? FirstDifference(cli_out, job_out) : std::nullopt;

  // The peer is timed only once it has shown that it writes the same bytes.
  std::fprintf(stderr, "checking the Perl peer against identstrip\n");
  Figure peer = Peer(txa, peer_out, 1);
  // This comparison must come before the small and TXD conversions, which overwrite job_out.
  const auto peer_difference = FirstDifference(peer_out, job_out);
  // With repeat 1 the checking run stays the figure; otherwise at most two runs replace it, e.g.
  // repeat 3 gives min(3, 2) = 2.
  if (!peer_difference && repeat > 1) peer = Peer(txa, peer_out, std::min(repeat, 2));

  const Figure small_count = Count(small_txa, repeat);
  const Figure small_job = ConvertWithJob(small_txa, job_out, repeat);
  const Figure small_cli = ConvertWithCli(small_txa, cli_out, repeat, options_.cli);
  const double small_lines =
      small_count.reported.count("lines") ? small_count.reported.at("lines") : 0;

  const Figure txd_cat = Cat(txd, cat_out, false);
  const Figure txd_cat_commit = Cat(txd, cat_out, true);
  const Figure txd_count = Count(txd, repeat);
  const double txd_lines = txd_count.reported.count("lines") ? txd_count.reported.at("lines") : 0;
  const Figure txd_job = ConvertWithJob(txd, job_out, repeat);
  const Figure txd_peer = Peer(txd, peer_out, 1);
  // Compares with the TXD conversion written just before, again relying on the order of the calls.
  const auto txd_peer_difference = FirstDifference(peer_out, job_out);

  const Figure worst_job = ConvertWithJob(worst, job_out, repeat);
  // Only the outputs are removed; the generated inputs stay in the data directory.
  for (const fs::path& out : {cat_out, job_out, cli_out, peer_out}) fs::remove(out);

  const auto same = [](const std::optional<std::uint64_t>& difference) {
    return difference
               ? "differs from identstrip at byte " + Grouped(static_cast<double>(*difference))
               : std::string("same bytes as identstrip");
  };
  // When the peer's bytes differ, the base is null, so no row gets a × peer ratio against output
  // that differs.
  const Figure* peer_base = peer_difference ? nullptr : &peer;
  // These copies feed RunSideBySide.
  txa_ = txa;
  cat_ = cat;
  dd_ = dd;
  cli_ = cli;
  peer_ = peer;
  peer_same_ = !peer_difference;

  table.Section(
      Format("Whole file: TXA export, %.1f MB, ", static_cast<double>(fs::file_size(txa)) / 1e6) +
      Grouped(lines) + " lines; page cache warm; fastest of " + std::to_string(repeat) + " runs");
  table.Row(FigureRow("cat FILE > OUT (the machine's floor)", cat, txa, lines, &cat, &cat_commit,
                      peer_base));
  table.Row(FigureRow("cat FILE > OUT, then fsync OUT", cat_commit, txa, lines, &cat, &cat_commit,
                      peer_base));
  table.Row(FigureRow("dd if=IN of=OUT bs=1M conv=fsync (identstrip-cli's peer)", dd, txa, lines,
                      &cat, &cat_commit, peer_base));
  // The counting pass gets no cat+fsync base, as it writes no output file.
  table.Row(FigureRow(
      "counting pass (Rewind + SkipAll)", count, txa, lines, &cat, nullptr, peer_base,
      Verdict(count.seconds <= 1.5 * cat.seconds, Ratio(count, &cat) + " cat", "<= 1.5\u00d7")));
  table.Row(FigureRow("reading pass (Rewind + ReadNext to the end)", read, txa, lines, &cat,
                      nullptr, peer_base));
  table.Row(FigureRow("full conversion, ConversionJob without pacing", job, txa, lines, &cat,
                      &cat_commit, peer_base,
                      Verdict(job.seconds <= 2 * cat_commit.seconds,
                              Ratio(job, &cat_commit) + " cat+fsync", "<= 2\u00d7")));
  // finish_us is the tick that closes and commits; taking it from total_us leaves the rest, e.g.
  // (900000 − 150000) µs gives 0.75 s.
  if (job.reported.count("finish_us")) {
    // A copy keeps the job's peak memory and lines; only seconds changes.
    Figure core = job;
    core.seconds = (job.reported.at("total_us") - job.reported.at("finish_us")) / 1e6;
    table.Row(FigureRow(
        "  the same without the closing commit", core, txa, lines, &cat, nullptr, peer_base,
        Verdict(core.seconds <= 2 * cat.seconds, Ratio(core, &cat) + " cat", "<= 2\u00d7")));
  }
  if (cli.measured) {
    table.Row(FigureRow(
        "full conversion, identstrip-cli IN -o OUT", cli, txa, lines, &cat, &cat_commit, peer_base,
        Verdict(cli.seconds <= 2 * dd.seconds, Ratio(cli, &dd) + " dd", "<= 2\u00d7") +
            (cli_difference ? "; OUTPUT DIFFERS" : "")));
  } else {
    table.Row({"full conversion, identstrip-cli IN -o OUT", "not built"});
  }
  if (peer_difference) {
    table.Row({"Perl peer (not timed)", same(peer_difference)});
  } else {
    table.Row(FigureRow("Perl peer, " + same(peer_difference), peer, txa, lines, &cat, &cat_commit,
                        nullptr));
    // Eight empty cells put the ratio into the target column.
    table.Row({"  peer time / identstrip-cli time", "", "", "", "", "", "", "",
               Verdict(peer.seconds >= 20 * cli.seconds,
                       Format("%.1f\u00d7", peer.seconds / cli.seconds), ">= 20\u00d7")});
    table.Row({"  peer time / ConversionJob time", "", "", "", "", "", "", "",
               Format("%.1f\u00d7", peer.seconds / job.seconds)});
  }

  table.Section(
      Format("Whole file: TXD export, %.1f MB, ", static_cast<double>(fs::file_size(txd)) / 1e6) +
      Grouped(txd_lines) + " lines");
  table.Row(
      FigureRow("cat FILE > OUT", txd_cat, txd, txd_lines, &txd_cat, &txd_cat_commit, nullptr));
  table.Row(FigureRow("cat FILE > OUT, then fsync OUT", txd_cat_commit, txd, txd_lines, &txd_cat,
                      &txd_cat_commit, nullptr));
  table.Row(FigureRow("counting pass", txd_count, txd, txd_lines, &txd_cat, nullptr, nullptr,
                      Verdict(txd_count.seconds <= 1.5 * txd_cat.seconds,
                              Ratio(txd_count, &txd_cat) + " cat", "<= 1.5\u00d7")));
  table.Row(FigureRow("full conversion, ConversionJob without pacing", txd_job, txd, txd_lines,
                      &txd_cat, &txd_cat_commit, txd_peer_difference ? nullptr : &txd_peer));
  table.Row(FigureRow("Perl peer (one run), " + same(txd_peer_difference), txd_peer, txd, txd_lines,
                      &txd_cat, &txd_cat_commit, nullptr));

  table.Section(Format("Peak memory: TXA export of %.1f MB against ",
                       static_cast<double>(fs::file_size(small_txa)) / 1e6) +
                Format("%.1f MB", static_cast<double>(fs::file_size(txa)) / 1e6));
  const auto memory_row = [&](const std::string& what, const Figure& small, const Figure& large) {
    // The row is skipped when either size was not measured, as with a missing CLI.
    if (!small.measured || !large.measured) return;
    // Constant means the large input's peak stays within 256 KiB of the small one's, e.g. 3200 KiB
    // against 3100 KiB passes.
    const bool constant = large.peak_kib <= small.peak_kib + 256;
    table.Row(
        {what, Format("%.3f s", small.seconds),
         Format("%.0f", static_cast<double>(fs::file_size(small_txa)) / 1e6 / small.seconds),
         Grouped(small_lines / small.seconds),
         Format("%.1f MB", static_cast<double>(small.peak_kib) / 1024.0), "", "", "",
         Verdict(constant,
                 Format("%.1f MB at the large size", static_cast<double>(large.peak_kib) / 1024.0),
                 "constant")});
  };
  memory_row("counting pass", small_count, count);
  memory_row("full conversion, ConversionJob", small_job, job);
  memory_row("full conversion, identstrip-cli", small_cli, cli);

  table.Section(
      "Window pace: " + Format("%.1f MB", static_cast<double>(fs::file_size(worst)) / 1e6) +
      " of costly lines (5012-character records, 626 tabs, tabs past the end, "
      "20,000-character lines, long IDENT remainders, lone CRs), 100 reads a slice");
  // A failed worst-case run, or one whose report lacks longest_slice_us, gets a single failed row.
  if (worst_job.succeeded && worst_job.reported.count("longest_slice_us")) {
    const double longest = worst_job.reported.at("longest_slice_us");
    table.Row(
        {"longest slice of the " + Grouped(worst_job.reported.at("slices")) + " slices",
         Format("%.0f \u00b5s", longest), "", "", "", "", "", "",
         Verdict(longest < 2000, Format("%.1f%% of the 10 ms tick", longest / 100), "< 2 ms")});
    table.Row({"the finishing tick (both files closed, output committed)",
               Format("%.0f \u00b5s", worst_job.reported.at("finish_us"))});
  } else {
    table.Row({"worst-case conversion", "failed"});
  }

  // The same figures in the README's layout.
  const auto row = [&](const std::string& what, const Figure& figure, const fs::path& input,
                       const std::string& ratio, const std::string& target) {
    // Summary rows have five cells, figure, time, MB/s, ratio and target, and unmeasured figures
    // are left out.
    if (!figure.measured) return;
    if (!figure.succeeded) {
      summary_.push_back({what, "failed", "", "", target});
      return;
    }
    const double megabytes = static_cast<double>(fs::file_size(input)) / 1e6;
    summary_.push_back({what, Format("%.3f s", figure.seconds),
                        Format("%.0f", megabytes / figure.seconds), ratio, target});
  };
  const auto status = [](bool met) { return std::string(met ? ": met" : ": missed"); };
  // cat's ratio is written as a fixed 1.00× because Ratio returns nothing for a figure against
  // itself.
  row("`cat FILE > OUT` (the floor)", cat, txa, "1.00\u00d7 `cat`", "");
  row("`dd if=IN of=OUT bs=1M conv=fsync` (identstrip-cli's peer)", dd, txa,
      Ratio(dd, &cat) + " `cat`", "");
  row("counting pass (what the button press waits for)", count, txa, Ratio(count, &cat) + " `cat`",
      "\u2264 1.5\u00d7 `cat`" + status(count.seconds <= 1.5 * cat.seconds));
  row("counting pass, TXD export", txd_count, txd, Ratio(txd_count, &txd_cat) + " `cat`",
      "\u2264 1.5\u00d7 `cat`" + status(txd_count.seconds <= 1.5 * txd_cat.seconds));
  row("reading pass (`ReadNext` to the end)", read, txa, Ratio(read, &cat) + " `cat`", "");
  row("full conversion through the window's job, committed", job, txa, Ratio(job, &dd) + " dd", "");
  row("`identstrip-cli IN -o OUT`", cli, txa, Ratio(cli, &dd) + " dd",
      "\u2264 2\u00d7 dd" + status(cli.seconds <= 2 * dd.seconds) +
          (cli_difference ? "; OUTPUT DIFFERS" : ""));
  // The peer row needs both matching bytes and a measured CLI, since its ratio divides by the
  // CLI's time.
  if (!peer_difference && cli.measured) {
    row("Perl peer, same bytes", peer, txa,
        Format("%.1f\u00d7 slower than identstrip-cli", peer.seconds / cli.seconds),
        "\u2265 20\u00d7" + status(peer.seconds >= 20 * cli.seconds));
  }
  if (small_job.measured && job.measured && small_cli.measured && cli.measured) {
    const bool constant = job.peak_kib <= small_job.peak_kib + 256 &&
                          cli.peak_kib <= small_cli.peak_kib + 256 &&
                          count.peak_kib <= small_count.peak_kib + 256;
    summary_.push_back({"peak memory, 1 MB and 100 MB input (job; cli)",
                        Format("%.1f", static_cast<double>(small_job.peak_kib) / 1024.0) +
                            Format(" / %.1f MB", static_cast<double>(job.peak_kib) / 1024.0) +
                            Format("; %.1f", static_cast<double>(small_cli.peak_kib) / 1024.0) +
                            Format(" / %.1f MB", static_cast<double>(cli.peak_kib) / 1024.0),
                        "", "", "constant" + status(constant)});
  }
  if (worst_job.succeeded && worst_job.reported.count("longest_slice_us")) {
    const double longest = worst_job.reported.at("longest_slice_us");
    summary_.push_back(
        {"longest slice of 100 reads, worst-case lines", Format("%.0f \u00b5s", longest), "",
         Format("%.1f %% of the 10 ms tick", longest / 100), "< 2 ms" + status(longest < 2000)});
  }
  return true;
}

bool WholeFileBench::RunSideBySide() {
  const fs::path textconv_txa = Data("export-" + options_.textconv_size + ".txa");
  const fs::path tiny_txa = Data("export-tiny.txa");
  if (!Generate("txa", options_.textconv_size, textconv_txa)) return false;
  // A two-line TXA file, rewritten on every run, for timing calls whose cost is mostly the
  // program's start.
  std::ofstream(tiny_txa, std::ios::binary) << "!!> IDENT(1),PRE(T)\r\n\tT  STRING(20)\r\n";
  // --before counts only when its file exists; otherwise the rows carry no after or before label.
  const bool before = !options_.before.empty() && fs::exists(options_.before);
  const std::string after_name = before ? ", after" : "";
  const std::string before_name = ", before";
  const fs::path out = Data("out-side");

  std::fprintf(stderr, "measuring identstrip-cli side by side%s\n",
               before ? " with the one given by --before" : "");
  Figure before_cli;
  // The earlier CLI converts the same TXA file as Run's cli_ figure, with the same repeat count,
  // so the two rows compare directly.
  if (before) before_cli = ConvertWithCli(txa_, out, options_.repeat, options_.before);
  fs::remove(out);

  const auto megabytes = [](const fs::path& file) {
    return static_cast<double>(fs::file_size(file)) / 1e6;
  };
  const auto status = [](bool met) { return std::string(met ? ": met" : ": missed"); };
  // Whole-file rows reuse Run's figures and the size of txa_, with ratios against cat_ and dd_ in
  // the × cat and × dd columns.
  const auto whole = [&](const std::string& what, const Figure& figure, const std::string& target) {
    if (!figure.measured) return;
    if (!figure.succeeded) {
      side_.push_back({what, "failed"});
      return;
    }
    side_.push_back({what, Format("%.3f s", figure.seconds),
                     Format("%.0f", megabytes(txa_) / figure.seconds), Ratio(figure, &cat_),
                     Ratio(figure, &dd_), target});
  };
  whole("`cat IN > OUT`", cat_, "");
  whole("`dd if=IN of=OUT bs=1M conv=fsync`", dd_, "");
  whole("`identstrip-cli IN -o OUT`" + after_name, cli_,
        "\u2264 1.5\u00d7 dd" + status(cli_.seconds <= 1.5 * dd_.seconds));
  if (before) whole("`identstrip-cli IN -o OUT`" + before_name, before_cli, "");
  // The peer row appears only when its bytes matched the job's.
  if (peer_same_) whole("Perl peer `peer.pl IN OUT`, same bytes", peer_, "");

  // git runs the textconv with the blob in a file of its own and reads its
  // standard output; a program given the file on standard input is measured
  // too.
  const auto per_call = [&](const fs::path& input, const std::string& size_name,
                            const std::string& target_name, double target) {
    const std::string file = input.string();
    // cat is always first, so by_name[0] is the base of the per-call ratios; with --before, index
    // 2 is the earlier CLI.
    std::vector<std::vector<std::string>> by_name_commands = {
        {"cat", file}, {options_.cli.string(), "--stdout", file}};
    // No file name is given here; PerCall feeds the input as standard input.
    std::vector<std::vector<std::string>> by_stdin_commands = {{options_.cli.string(), "--stdout"}};
    if (before) {
      by_name_commands.push_back({options_.before.string(), "--stdout", file});
      by_stdin_commands.push_back({options_.before.string(), "--stdout"});
    }
    const std::vector<Figure> by_name = PerCall(by_name_commands);
    const std::vector<Figure> by_stdin = PerCall(by_stdin_commands, input);
    const Figure& cat = by_name[0];
    const auto row = [&](const std::string& what, const Figure& figure, const std::string& goal) {
      if (!figure.succeeded) {
        side_.push_back({what, "failed"});
        return;
      }
      side_.push_back(
          {what, Format("%.2f ms", figure.seconds * 1e3),
           megabytes(input) >= 0.1 ? Format("%.0f", megabytes(input) / figure.seconds) : "",
           Ratio(figure, &cat), "", goal});
    };
    const std::string calls = std::to_string(options_.calls) + " calls";
    row("per call, " + size_name + " (" + calls + "): `cat FILE`", cat, "");
    row("per call, " + size_name + ": `identstrip-cli --stdout FILE`" + after_name, by_name[1],
        target > 0 ? target_name + status(by_name[1].seconds <= target * cat.seconds) : "");
    if (before) {
      row("per call, " + size_name + ": `identstrip-cli --stdout FILE`" + before_name, by_name[2],
          "");
    }
    row("per call, " + size_name + ": `identstrip-cli --stdout < FILE`" + after_name, by_stdin[0],
        "");
    if (before) {
      row("per call, " + size_name + ": `identstrip-cli --stdout < FILE`" + before_name,
          by_stdin[1], "");
    }
  };
  per_call(textconv_txa, Format("%.1f MB", megabytes(textconv_txa)), "", 0);
  per_call(tiny_txa, "tiny file", "\u2264 1.3\u00d7 `cat`", 1.3);
  return true;
}

// Rows may have fewer cells than the header's six, as failed rows do; markdown tables fill the
// missing cells as empty.
void WholeFileBench::PrintSideBySide(std::FILE* out) const {
  std::fprintf(out,
               "| figure | time | MB/s | \u00d7 cat | \u00d7 dd | target |\n"
               "|---|---:|---:|---:|---:|---|\n");
  for (const auto& cells : side_) {
    std::string line = "|";
    for (const std::string& cell : cells) line += " " + cell + " |";
    std::fprintf(out, "%s\n", line.c_str());
  }
}

void WholeFileBench::PrintSummary(std::FILE* out) const {
  std::fprintf(out, "| figure | time | MB/s | ratio | target |\n|---|---:|---:|---:|---|\n");
  for (const auto& cells : summary_) {
    std::string line = "|";
    for (const std::string& cell : cells) line += " " + cell + " |";
    std::fprintf(out, "%s\n", line.c_str());
  }
}

}  // namespace
}  // namespace identstrip::bench

int main(int argc, char** argv) {
  using namespace identstrip::bench;
  const auto options = ParseOptions(argc, argv);
  // Exit 2 for a usage error, 1 when a stage of whole-file figures failed, 0 otherwise.
  if (!options) return 2;
  // The load is read before and after, so the heading shows whether the machine was busy during
  // the measurements.
  const double load_before = LoadAverage();

  TextTable table({"figure", "time", "MB/s", "lines/s", "peak RSS", "\u00d7 cat",
                   "\u00d7 cat+fsync", "\u00d7 peer", "target"});
  if (options->micro) {
    // Initialize sees argv only after ParseOptions has taken this runner's options out of it.
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    std::fprintf(stderr, "running the micro-benchmarks\n");
    // With the collecting reporter as the display reporter, the micro results appear only in the
    // combined table.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    table.Section("Micro-benchmarks: the core in memory, time per call");
    for (const MicroResult& result : reporter.results) {
      // Inverting the time gives calls per second: 25 ns a call shows as 40,000,000.
      table.Row({MicroName(result.name), Format("%.1f ns", result.ns_per_op),
                 result.bytes_per_second > 0 ? Format("%.0f", result.bytes_per_second / 1e6) : "",
                 Grouped(1e9 / result.ns_per_op)});
    }
  }
  // A child's peak resident set counts the pages it had from this process
  // until it ran its program: what the micro-benchmarks freed goes back to
  // the system first, or it would be counted as the measured program's.
  malloc_trim(0);
  WholeFileBench whole_file(*options);
  // RunSideBySide runs only after Run succeeds, since it reuses Run's figures and txa_.
  const bool ran = whole_file.Run(table) && whole_file.RunSideBySide();

  char date[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", std::localtime(&now));
  std::printf("\nidentstrip benchmarks, %s, %ld cores, load average %.2f before and %.2f after\n\n",
              date, sysconf(_SC_NPROCESSORS_ONLN), load_before, LoadAverage());
  table.Print(stdout);
  std::printf("\nSummary in the README's layout:\n\n");
  whole_file.PrintSummary(stdout);
  // The heading names the --before file only when the option was given.
  std::printf(
      "\nidentstrip-cli side by side (time per call for the short runs)%s:\n\n",
      options->before.empty() ? "" : ("; \"before\" is " + options->before.string()).c_str());
  whole_file.PrintSideBySide(stdout);
  return ran ? 0 : 1;
}
