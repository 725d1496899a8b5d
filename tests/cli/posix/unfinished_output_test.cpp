// An output that identstrip-cli cannot complete never appears under its
// name, and an earlier output keeps what it held, whatever ends the run: a
// signal, SIGKILL included, a full disk or a file size limit. A closed pipe
// on standard output ends the run quietly.
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/cli/posix/background_cli.h"
#include "tests/support/line_model.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;

// `records` pairs of lines: 20 MB for 400000, so that a conversion lasts
// long enough to be caught in it.
std::string LargeExport(int records) {
  std::string text;
  for (int i = 0; i < records; ++i) {
    const std::string n = std::to_string(i);
    text += "!!> IDENT(" + n + "),NAME('F" + n + "')\r\nF" + n + "\tLONG   \r\n";
  }
  return text;
}

class SignalTest : public ::testing::TestWithParam<int> {};

// Stopped while it reads, and signalled: nothing appears under the output's
// name, an earlier output keeps what it held, and no temporary file is left.
TEST_P(SignalTest, LeavesNoOutputAndEndsAsTheSignalWould) {
  const int signal_number = GetParam();
  const std::string large = LargeExport(400000);
  const std::string earlier = "an earlier output\r\n";
  for (const bool had_output : {false, true}) {
    TempDir folder;
    WriteBytes(folder.Path() / "large.txa", large);
    if (had_output) WriteBytes(folder.Path() / "out.txa", earlier);
    BackgroundCli run({"large.txa", "-o", "out.txa"}, folder.Path());
    ASSERT_TRUE(run.StopWhileWritingItsOutput());
    run.Signal(signal_number);
    run.Continue();
    run.Wait();
    EXPECT_EQ(run.EndingSignal(), signal_number);
    if (signal_number != SIGKILL) {
      EXPECT_EQ(run.Errors(),
                "identstrip-cli: out.txa: interrupted; the unfinished output was removed\n");
    }
    if (had_output) {
      EXPECT_EQ(ReadBytes(folder.Path() / "out.txa"), earlier);
      EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"large.txa", "out.txa"}));
    } else {
      EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"large.txa"});
    }
    EXPECT_EQ(ReadBytes(folder.Path() / "large.txa"), large);
  }
}

// Every signal whose default ends the program, and that another process may
// send; SIGKILL cannot be handled at all.
INSTANTIATE_TEST_SUITE_P(EndingSignals, SignalTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2,
                                           SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR,
                                           SIGSTKFLT, SIGRTMIN, SIGRTMAX, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& info) {
                           if (info.param >= SIGRTMIN) {
                             return std::string(info.param == SIGRTMIN ? "RTMIN" : "RTMAX");
                           }
                           return std::string(sigabbrev_np(info.param));
                         });

// A signal at any moment of a run, the last instants included: the output's
// name holds the earlier output or the whole conversion, nothing else, and
// no temporary file is left. The one exception is SIGKILL in the instant
// between naming the new file and exchanging it with the output, which
// nothing can clean up after: the `.identstrip-….tmp` left then holds the
// earlier output or the whole conversion, never a part. The moments are
// random, the number of runs bounded.
TEST(SignalAtAnyMomentTest, TheNameHoldsTheOldOrTheWholeNewOutput) {
  TempDir folder;
  const std::string large = LargeExport(100000);
  const std::string earlier = "an earlier output\r\n";
  const std::string converted = identstrip::testing::ModelConvert(large);
  WriteBytes(folder.Path() / "large.txa", large);
  std::srand(static_cast<unsigned>(::getpid()));
  int ended_by_signal = 0;
  int killed_while_naming = 0;
  for (int round = 0; round < 40; ++round) {
    const int signal_number = round % 2 == 0 ? SIGKILL : SIGTERM;
    WriteBytes(folder.Path() / "out.txa", earlier);
    BackgroundCli run({"large.txa", "-o", "out.txa"}, folder.Path());
    ::usleep(static_cast<useconds_t>(std::rand() % 30000));
    run.Signal(signal_number);
    const int code = run.Wait();
    const std::string left = ReadBytes(folder.Path() / "out.txa");
    if (run.EndingSignal() != 0) {
      ++ended_by_signal;
      ASSERT_TRUE(left == earlier || left == converted) << "round " << round << ": " << left.size();
    } else {
      ASSERT_EQ(code, 0) << run.Errors();
      ASSERT_EQ(left, converted) << "round " << round;
    }
    for (const std::string& name : FilesIn(folder.Path())) {
      if (name == "large.txa" || name == "out.txa") continue;
      ASSERT_EQ(run.EndingSignal(), SIGKILL) << "round " << round << " left " << name;
      ASSERT_TRUE(name.starts_with(".identstrip-") && name.ends_with(".tmp")) << name;
      const std::string kept = ReadBytes(folder.Path() / name);
      ASSERT_TRUE(kept == earlier || kept == converted) << name << ": " << kept.size();
      fs::remove(folder.Path() / name);
      ++killed_while_naming;
    }
  }
  std::printf("%d of 40 runs ended by a signal, %d of them while naming the output\n",
              ended_by_signal, killed_while_naming);
}

// A small tmpfs of the test's own, mounted for it and unmounted after.
class FullDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(folder_.Path() / "large.txa", input_);
    fs::create_directory(disk_);
    if (::mount("identstrip-test", disk_.c_str(), "tmpfs", 0, "size=256k") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
  }

  TempDir folder_;
  const fs::path disk_ = folder_.Path() / "disk";
  const std::string input_ = LargeExport(40000);
  bool mounted_ = false;
};

TEST_F(FullDiskTest, AFullDiskLeavesNoPartialOutput) {
  const std::string earlier = "an earlier output\r\n";
  WriteBytes(disk_ / "earlier.txa", earlier);
  for (const char* output : {"disk/out.txa", "disk/earlier.txa"}) {
    const auto result = RunCli({"large.txa", "-o", output}, {.folder = folder_.Path()});
    EXPECT_EQ(result.exit_code, 1) << output;
    EXPECT_EQ(result.errors, "identstrip-cli: " + std::string(output) +
                                 ": cannot write: No space left on device\n");
  }
  EXPECT_EQ(ReadBytes(disk_ / "earlier.txa"), earlier) << "the earlier output was changed";
  EXPECT_EQ(FilesIn(disk_), std::vector<std::string>{"earlier.txa"});
  EXPECT_EQ(ReadBytes(folder_.Path() / "large.txa"), input_);
}

TEST(FileSizeLimitTest, AFileSizeLimitLeavesNoPartialOutput) {
  const std::string earlier = "an earlier output\r\n";
  for (const bool had_output : {false, true}) {
    TempDir folder;
    WriteBytes(folder.Path() / "large.txa", LargeExport(40000));
    if (had_output) WriteBytes(folder.Path() / "out.txa", earlier);
    const auto limited = [] {
      const struct rlimit limit = {64 * 1024, 64 * 1024};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
    };
    const auto result =
        RunCli({"large.txa", "-o", "out.txa"}, {.folder = folder.Path(), .in_child = limited});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.errors, "identstrip-cli: out.txa: cannot write: File too large\n");
    if (had_output) {
      EXPECT_EQ(ReadBytes(folder.Path() / "out.txa"), earlier);
    } else {
      EXPECT_FALSE(fs::exists(folder.Path() / "out.txa"));
    }
    EXPECT_EQ(FilesIn(folder.Path()).size(), had_output ? 2u : 1u);
  }
}

// Whether whoever started the run ignores SIGPIPE (many process runners do)
// or not, a reader that stops early ends the conversion as it ends any
// filter: by SIGPIPE, with nothing said.
class ClosedPipeTest : public ::testing::TestWithParam<bool> {};

TEST_P(ClosedPipeTest, EndsTheRunQuietly) {
  const bool ignored = GetParam();
  TempDir folder;
  WriteBytes(folder.Path() / "big.txa", LargeExport(40000));
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  BackgroundCli run({"--stdout", "big.txa"}, folder.Path(), [&] {
    if (ignored) ::signal(SIGPIPE, SIG_IGN);
    if (::dup2(pipe_ends[1], 1) < 0) ::_exit(125);
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
  });
  ::close(pipe_ends[1]);
  char head[100];
  std::size_t got = 0;
  while (got < sizeof head) {
    const ssize_t n = ::read(pipe_ends[0], head + got, sizeof head - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(pipe_ends[0]);
  EXPECT_EQ(got, sizeof head);
  run.Wait();
  EXPECT_EQ(run.EndingSignal(), SIGPIPE);
  EXPECT_EQ(run.Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(SigpipeIgnoredOrNot, ClosedPipeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Ignored" : "Default");
                         });

#if defined(__SANITIZE_ADDRESS__)
#define IDENTSTRIP_ADDRESS_SPACE_IS_THE_SANITIZERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define IDENTSTRIP_ADDRESS_SPACE_IS_THE_SANITIZERS 1
#endif
#endif

// Under a memory limit (ulimit -v) the run may fail anywhere, but an existing
// output is either left as it was or replaced whole. The limits are tried in
// small steps up to the first at which the conversion succeeds, so that every
// place where an allocation may fail is met on any machine.
TEST(OutOfMemoryTest, AnExistingOutputIsKeptOrReplacedWholeAtEveryMemoryLimit) {
#ifdef IDENTSTRIP_ADDRESS_SPACE_IS_THE_SANITIZERS
  GTEST_SKIP() << "a sanitizer reserves the address space that the limit would cut";
#endif
  TempDir folder;
  const std::string input = LargeExport(100);
  const std::string earlier = "an earlier output\r\n";
  WriteBytes(folder.Path() / "in.txa", input);
  const auto run_within = [&](rlim_t bytes) {
    WriteBytes(folder.Path() / "out.txa", earlier);
    return RunCli({"in.txa", "-o", "out.txa"}, {.folder = folder.Path(), .in_child = [bytes] {
                                                  const struct rlimit limit = {bytes, bytes};
                                                  if (::setrlimit(RLIMIT_AS, &limit) != 0)
                                                    ::_exit(125);
                                                }});
  };
  constexpr rlim_t COARSE = 256 * 1024;
  constexpr rlim_t FINE = 8 * 1024;
  rlim_t enough = 0;
  for (rlim_t bytes = COARSE; bytes <= (512u << 20) && enough == 0; bytes += COARSE) {
    if (run_within(bytes).exit_code == 0) enough = bytes;
  }
  ASSERT_NE(enough, 0u) << "the conversion did not succeed within 512 MiB";

  const std::string converted = identstrip::testing::ModelConvert(input);
  int refused_for_memory = 0;
  for (rlim_t bytes = enough - std::min(enough, 2 * COARSE); bytes <= enough; bytes += FINE) {
    const auto result = run_within(bytes);
    const std::string left = ReadBytes(folder.Path() / "out.txa");
    if (result.exit_code == 0) {
      EXPECT_EQ(left, converted) << bytes << " bytes";
    } else {
      EXPECT_EQ(left, earlier) << bytes << " bytes: " << result.errors;
    }
    if (result.errors.find(": cannot open: not enough memory\n") != std::string::npos) {
      ++refused_for_memory;
    }
  }
  EXPECT_GT(refused_for_memory, 0) << "no limit met the program's own allocations";
}

}  // namespace
}  // namespace identstrip::cli::testing
