// Writes that fail where a program easily forgets to look: the help and the
// version on a standard output that is full or closed, the close of an output
// that reports a late write error, and a missing null device to stand in for
// a closed standard stream. Each is one line on standard error and exit
// code 1.
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tests/cli/cli_process.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;

TEST(WriteFailuresTest, TheHelpAndTheVersionFailOnAFullOrClosedStandardOutput) {
  for (const char* option : {"--help", "-V"}) {
    const auto full = RunCli({option}, {.output_file = "/dev/full"});
    EXPECT_EQ(full.exit_code, 1) << option;
    EXPECT_EQ(full.errors, "identstrip-cli: write error: No space left on device\n") << option;
    const auto closed = RunCli({option}, {.output_closed = true});
    EXPECT_EQ(closed.exit_code, 1) << option;
    EXPECT_EQ(closed.errors, "identstrip-cli: write error: Bad file descriptor\n") << option;
  }
}

TEST(WriteFailuresTest, AnOutputWhoseCloseFailsFailsTheRun) {
  TempDir folder;
  WriteBytes(folder.Path() / "in.txa", "!!> IDENT(7),PRE(A)\r\nline\r\n");
  const auto result =
      RunProgram(IDENTSTRIP_FAULTY_CLI_PATH, {"in.txa", "-o", "out.txa"},
                 {.folder = folder.Path(), .environment = {"IDENTSTRIP_FAULTS=close-fails"}});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.errors, "identstrip-cli: out.txa: cannot write: Input/output error\n");
}

// In a mount namespace of its own, the program finds /dev empty.
TEST(WriteFailuresTest, AMissingNullDeviceIsSaidInOneLine) {
  const auto result = RunCli(
      {"--version"}, {.input_closed = true, .in_child = [] {
                        if (::unshare(CLONE_NEWNS) != 0 ||
                            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                            ::mount("none", "/dev", "tmpfs", 0, "") != 0) {
                          ::_exit(125);
                        }
                      }});
  if (result.exit_code == 125) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.errors,
            "identstrip-cli: cannot open the null device in place of a closed standard stream: No "
            "such file or directory\n");
  EXPECT_EQ(result.output, "");
}

}  // namespace
}  // namespace identstrip::cli::testing
