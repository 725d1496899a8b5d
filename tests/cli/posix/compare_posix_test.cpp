// --compare where POSIX has more to show: diff itself, signals, FIFOs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "tests/cli/compare_stand_in.h"
#include "tests/cli/posix/background_cli.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;

// The first test of the launcher: diff itself through it.
TEST(CompareWithDiff, IdentOnlyChangeIsNoDifferenceARealOneShows) {
  TempDir work;
  WriteBytes(work.Path() / "old.txa", "!!> IDENT(1),PRE(APP)\r\nsame\r\nold line\r\n");
  WriteBytes(work.Path() / "idents.txa", "!!> IDENT(52),PRE(APP)\r\nsame\r\nold line\r\n");
  WriteBytes(work.Path() / "new.txa", "!!> IDENT(53),PRE(APP)\r\nsame\r\nnew line\r\n");

  const auto same =
      RunCli({"--compare", "diff", "-u", "old.txa", "idents.txa"}, {.folder = work.Path()});
  EXPECT_EQ(same.exit_code, 0) << same.errors;
  EXPECT_EQ(same.output, "");

  const auto changed =
      RunCli({"--compare", "diff", "-u", "old.txa", "new.txa"}, {.folder = work.Path()});
  EXPECT_EQ(changed.exit_code, 1) << changed.errors;
  EXPECT_NE(changed.output.find("\n-old line\r\n+new line\r\n"), std::string::npos)
      << changed.output;
  EXPECT_NE(changed.output.find(" !!> PRE(APP)\r\n"), std::string::npos) << changed.output;
  EXPECT_EQ(changed.output.find("IDENT"), std::string::npos) << changed.output;
  EXPECT_EQ(changed.errors, "");
}

// A FIFO named like an export cannot be converted: the run names it and
// the program does not start.
TEST(CompareProblems, UnconvertibleFileIsNamedAndTheProgramNotStarted) {
  CompareRuns runs;
  runs.Write("Sales.txa", "!!> IDENT(1),A\r\n");
  ASSERT_EQ(::mkfifo((runs.Work() / "pipe.txa").c_str(), 0600), 0);
  const auto result = runs.Run({"pipe.txa", "Sales.txa"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.errors, "identstrip-cli: pipe.txa: cannot open: not a regular file\n");
  EXPECT_FALSE(runs.Record().ran);
  EXPECT_EQ(FilesIn(runs.Temporary()), std::vector<std::string>());
}

// The launcher in the background, with the environment of `runs` and the
// stand-in waiting once it has recorded.
std::function<void()> InChild(const CompareRuns& runs) {
  auto environment = runs.Environment(0);
  environment.push_back("STAND_IN_WAIT=1");
  return [environment]() mutable {
    for (auto& variable : environment) ::putenv(variable.data());
  };
}

bool AppearsWithin(const fs::path& path, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A signal to the launcher alone reaches the program; the copies go, and the
// launcher ends as the program did, by the signal.
TEST(CompareInterrupted, CopiesGoAndTheRunEndsByTheSignal) {
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    CompareRuns runs;
    runs.Write("a.txa", "!!> IDENT(1),A\r\n");
    runs.Write("b.txa", "!!> IDENT(2),B\r\n");
    BackgroundCli cli({"--compare", StandInPath(), "a.txa", "b.txa"}, runs.Work(), InChild(runs));
    ASSERT_TRUE(AppearsWithin(runs.RecordFolder() / "started", std::chrono::seconds(60)))
        << "the program was not started: " << cli.Errors();
    EXPECT_NE(FilesIn(runs.Temporary()), std::vector<std::string>()) << "no copies while it runs";
    cli.Signal(signal_number);
    cli.Wait();
    EXPECT_EQ(cli.EndingSignal(), signal_number) << cli.Errors();
    EXPECT_EQ(FilesIn(runs.Temporary()), std::vector<std::string>()) << "copies were left";
  }
}

// A program that takes the signal and exits by itself (an editor's Ctrl+C)
// decides the exit status.
TEST(CompareInterrupted, ProgramThatHandlesTheSignalDecides) {
  CompareRuns runs;
  runs.Write("a.txa", "!!> IDENT(1),A\r\n");
  runs.Write("b.txa", "!!> IDENT(2),B\r\n");
  const std::string script =
      "trap 'exit 7' TERM; : > \"$STAND_IN_RECORD.ready\"; while :; do sleep 0.05; done";
  BackgroundCli cli({"--compare", "/bin/sh", "-c", script, "sh", "a.txa", "b.txa"}, runs.Work(),
                    InChild(runs));
  ASSERT_TRUE(AppearsWithin(runs.RecordFolder().string() + ".ready", std::chrono::seconds(60)))
      << cli.Errors();
  cli.Signal(SIGTERM);
  EXPECT_EQ(cli.Wait(), 7) << cli.Errors();
  EXPECT_EQ(FilesIn(runs.Temporary()), std::vector<std::string>()) << "copies were left";
}

}  // namespace
}  // namespace identstrip::cli::testing
