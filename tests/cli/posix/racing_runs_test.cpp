// identstrip-cli raced by other runs and by a process that swaps names under
// it. Each race is repeated for a bounded time; a run may fail, but no input
// may ever change and an output reported written must be there, whole.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>

#include "tests/cli/cli_process.h"
#include "tests/cli/posix/background_cli.h"
#include "tests/support/line_model.h"

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;
using identstrip::testing::ModelConvert;
using Clock = std::chrono::steady_clock;

constexpr int MAX_ROUNDS = 300;
constexpr auto MAX_TIME = std::chrono::seconds(8);

// A few lines of a given IDENT, so that the two runs' conversions differ.
std::string Export(char tag) {
  std::string text;
  for (int i = 0; i < 200; ++i) {
    text += "!!> IDENT(" + std::to_string(i) + "),NAME('" + std::string(1, tag) + "')\r\n";
  }
  return text;
}

// The run that failed must not delete the output that the other one reported.
TEST(RacingRunsTest, TwoRunsOntoOneOutputLeaveTheOneThatSucceeded) {
  TempDir folder;
  const std::string x = Export('x');
  const std::string y = Export('y');
  WriteBytes(folder.Path() / "x.txa", x);
  WriteBytes(folder.Path() / "y.txa", y);
  const fs::path out = folder.Path() / "out.txa";

  const auto deadline = Clock::now() + MAX_TIME;
  int rounds = 0;
  for (; rounds < MAX_ROUNDS && Clock::now() < deadline; ++rounds) {
    fs::remove(out);
    BackgroundCli first({"x.txa", "-o", "out.txa"}, folder.Path());
    BackgroundCli second({"y.txa", "-o", "out.txa"}, folder.Path());
    const int first_code = first.Wait();
    const int second_code = second.Wait();
    ASSERT_TRUE(first_code == 0 || second_code == 0)
        << "round " << rounds << ": " << first.Errors() << second.Errors();
    const std::string written = fs::exists(out) ? ReadBytes(out) : "(no out.txa)";
    if (first_code == 0 && second_code != 0) {
      ASSERT_EQ(written, ModelConvert(x)) << "round " << rounds << ": " << second.Errors();
    } else if (second_code == 0 && first_code != 0) {
      ASSERT_EQ(written, ModelConvert(y)) << "round " << rounds << ": " << first.Errors();
    } else {
      ASSERT_TRUE(written == ModelConvert(x) || written == ModelConvert(y)) << "round " << rounds;
    }
  }
  ASSERT_EQ(ReadBytes(folder.Path() / "x.txa"), x);
  ASSERT_EQ(ReadBytes(folder.Path() / "y.txa"), y);
  std::printf("%d rounds\n", rounds);
}

// Swaps the names `a` and `b` (in `folder`) as fast as it can until it is
// killed. A name that a run removed is made again as an empty decoy file.
class NameSwapper {
 public:
  NameSwapper(const fs::path& a, const fs::path& b) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    for (;;) {
      if (::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) ==
              0 ||
          errno != ENOENT) {
        continue;
      }
      for (const auto* name : {&a, &b}) {
        const int fd = ::open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) ::close(fd);
      }
    }
  }
  ~NameSwapper() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  NameSwapper(const NameSwapper&) = delete;
  NameSwapper& operator=(const NameSwapper&) = delete;

  // Whether swapping works here at all: some file systems lack it.
  static bool Supported(const fs::path& a, const fs::path& b) {
    if (::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0) {
      return false;
    }
    return ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
  }

 private:
  pid_t pid_ = -1;
};

// Renames `from` onto `to` the moment a run holds `to`, and goes on trying
// until it is killed: the input of a run moved onto its output's name while
// the run writes.
class Renamer {
 public:
  Renamer(const fs::path& from, const fs::path& to) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    while (!IsHeld(to)) {
    }
    for (;;) ::rename(from.c_str(), to.c_str());
  }
  ~Renamer() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  Renamer(const Renamer&) = delete;
  Renamer& operator=(const Renamer&) = delete;

 private:
  pid_t pid_ = -1;
};

// Runs that fail (a file size limit) while the input is renamed onto the
// output's name: a failing run drops only its own temporary file, so the
// input, under whichever name, keeps a name and its contents.
TEST(RacingRunsTest, AFailingRunNeverRemovesAnInputMovedOntoItsOutputName) {
  TempDir folder;
  std::string large;
  while (large.size() < 256 * 1024) large += Export('i');
  const fs::path in = folder.Path() / "in.txa";
  const fs::path out = folder.Path() / "out.txa";
  const auto limited = [] {
    const struct rlimit limit = {16 * 1024, 16 * 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
  };
  const auto deadline = Clock::now() + MAX_TIME;
  int rounds = 0;
  for (; rounds < 300 && Clock::now() < deadline; ++rounds) {
    fs::remove(out);
    WriteBytes(out, "an earlier output\r\n");
    WriteBytes(in, large);
    const int input = ::open(in.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(input, 0);
    {
      Renamer renamer(in, out);
      RunCli({"in.txa", "-o", "out.txa"}, {.folder = folder.Path(), .in_child = limited});
    }
    struct stat info {};
    ASSERT_EQ(::fstat(input, &info), 0);
    std::string kept(large.size() + 1, '\0');
    kept.resize(static_cast<std::size_t>(
        std::max<ssize_t>(0, ::pread(input, kept.data(), kept.size(), 0))));
    ::close(input);
    ASSERT_GE(info.st_nlink, 1u) << "round " << rounds << ": the input lost its last name";
    ASSERT_EQ(kept, large) << "round " << rounds << ": the input was changed";
  }
  std::printf("%d rounds\n", rounds);
}

struct SwapCase {
  const char* what;
  std::vector<std::string> arguments;
  bool input_from_standard_input;
  // The output name, swapped between a link to the input below and a decoy.
  const char* output;
  const char* linked_input;
};

void PrintTo(const SwapCase& c, std::ostream* os) {
  *os << c.what;
}

class NameSwapTest : public ::testing::TestWithParam<SwapCase> {};

TEST_P(NameSwapTest, NeverWritesAnInput) {
  const SwapCase& c = GetParam();
  TempDir folder;
  const std::string a = Export('a');
  const std::string b = Export('b');
  WriteBytes(folder.Path() / "a.txa", a);
  WriteBytes(folder.Path() / "b.txa", b);
  fs::create_directory(folder.Path() / "dir");
  const fs::path output = folder.Path() / c.output;
  const fs::path decoy = folder.Path() / "decoy";
  fs::create_symlink(folder.Path() / c.linked_input, output);
  WriteBytes(decoy, "decoy\r\n");
  if (!NameSwapper::Supported(output, decoy)) GTEST_SKIP() << "no RENAME_EXCHANGE here";

  NameSwapper swapper(output, decoy);
  const auto deadline = Clock::now() + MAX_TIME;
  int rounds = 0;
  int converted = 0;
  for (; rounds < 200 && Clock::now() < deadline; ++rounds) {
    ProcessSetup setup{.folder = folder.Path()};
    if (c.input_from_standard_input) setup.input_file = folder.Path() / "a.txa";
    const auto result = RunCli(c.arguments, setup);
    ASSERT_NE(result.exit_code, 2) << result.errors;
    if (result.exit_code == 0) ++converted;
    ASSERT_EQ(ReadBytes(folder.Path() / "a.txa"), a) << "round " << rounds << ": " << result.errors;
    ASSERT_EQ(ReadBytes(folder.Path() / "b.txa"), b) << "round " << rounds << ": " << result.errors;
  }
  std::printf("%d rounds, %d converted\n", rounds, converted);
}

INSTANTIATE_TEST_SUITE_P(Swaps, NameSwapTest,
                         ::testing::Values(SwapCase{"StandardInputOntoALinkToItsFile",
                                                    {"-q", "-", "-o", "out.txa"},
                                                    true,
                                                    "out.txa",
                                                    "a.txa"},
                                           SwapCase{"ABatchOntoALinkToAnotherInput",
                                                    {"-q", "-d", "dir", "a.txa", "b.txa"},
                                                    false,
                                                    "dir/aNI.txa",
                                                    "b.txa"}),
                         [](const ::testing::TestParamInfo<SwapCase>& info) {
                           return info.param.what;
                         });

}  // namespace
}  // namespace identstrip::cli::testing
