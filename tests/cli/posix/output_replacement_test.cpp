// How identstrip-cli puts an output in place: a new file in the output's
// folder takes the name only when it is complete. What that means for the
// file at the name, on both ways the program has of making the new file, and
// what is left when the name cannot be replaced.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/cli/posix/another_user.h"
#include "tests/cli/posix/background_cli.h"
#include "tests/support/line_model.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;
using identstrip::testing::ModelConvert;

const std::string INPUT_TEXT = "!!> IDENT(7),PRE(A)\r\nline\r\n";
const std::string CONVERTED = "!!> PRE(A)\r\nline\r\n";
const std::string EARLIER = "an earlier output\r\n";

// Large enough to meet a file size limit of 64 KiB.
std::string LargeExport() {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "!!> IDENT(" + std::to_string(i) + "),NAME('F')\r\n";
  return text;
}

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

void LimitFileSize() {
  const struct rlimit limit = {64 * 1024, 64 * 1024};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
}

// The program with its new file made without a name (O_TMPFILE, as most
// Linux file systems allow) or under a random name of its own (as on those
// that do not), and without RENAME_EXCHANGE and RENAME_NOREPLACE too.
struct Way {
  const char* name;
  std::string faults;
};

void PrintTo(const Way& way, std::ostream* os) {
  *os << way.name;
}

class ReplacementTest : public ::testing::TestWithParam<Way> {
 protected:
  ProcessResult Run(const std::vector<std::string>& arguments,
                    const std::function<void()>& in_child = {}) {
    return RunProgram(IDENTSTRIP_FAULTY_CLI_PATH, arguments,
                      {.folder = folder_.Path(),
                       .environment = {"IDENTSTRIP_FAULTS=" + GetParam().faults},
                       .in_child = [&in_child] {
                         ::umask(022);
                         if (in_child) in_child();
                       }});
  }
  fs::path At(const char* name) const { return folder_.Path() / name; }

  TempDir folder_;
};

// What stands at the name before, and what the run leaves there and beside.
struct Before {
  const char* what;
  void (*prepare)(const fs::path& folder);
  mode_t mode;                    // of the output afterwards
  std::vector<std::string> left;  // every name in the folder afterwards
  const char* untouched;          // a file that keeps EARLIER, or nullptr
};

TEST_P(ReplacementTest, TheNameGetsTheWholeConversionAndNothingElseChanges) {
  const Before cases[] = {
      {"nothing", [](const fs::path&) {}, 0644, {"in.txa", "out.txa"}, nullptr},
      {"an earlier output, whose permissions stay",
       [](const fs::path& f) {
         WriteBytes(f / "out.txa", EARLIER);
         fs::permissions(f / "out.txa", fs::perms(0640));
       },
       0640,
       {"in.txa", "out.txa"},
       nullptr},
      {"a symbolic link, which is replaced, not followed",
       [](const fs::path& f) {
         WriteBytes(f / "target.txa", EARLIER);
         fs::create_symlink("target.txa", f / "out.txa");
       },
       0644,
       {"in.txa", "out.txa", "target.txa"},
       "target.txa"},
      {"a symbolic link that leads nowhere",
       [](const fs::path& f) { fs::create_symlink("missing.txa", f / "out.txa"); },
       0644,
       {"in.txa", "out.txa"},
       nullptr},
      {"a file with another hard link, which keeps the earlier contents",
       [](const fs::path& f) {
         WriteBytes(f / "other.txa", EARLIER);
         fs::create_hard_link(f / "other.txa", f / "out.txa");
       },
       0644,
       {"in.txa", "other.txa", "out.txa"},
       "other.txa"},
  };
  for (const Before& c : cases) {
    for (const auto& name : FilesIn(folder_.Path())) fs::remove(At(name.c_str()));
    WriteBytes(At("in.txa"), INPUT_TEXT);
    c.prepare(folder_.Path());
    const auto result = Run({"in.txa", "-o", "out.txa"});
    EXPECT_EQ(result.exit_code, 0) << c.what << ": " << result.errors;
    EXPECT_EQ(ReadBytes(At("out.txa")), CONVERTED) << c.what;
    EXPECT_EQ(ModeOf(At("out.txa")), S_IFREG | c.mode) << c.what;
    EXPECT_EQ(FilesIn(folder_.Path()), c.left) << c.what;
    if (c.untouched != nullptr) {
      EXPECT_EQ(ReadBytes(At(c.untouched)), EARLIER) << c.what;
    }
  }
}

TEST_P(ReplacementTest, AFailedRunLeavesTheEarlierOutputAndNoTemporary) {
  WriteBytes(At("in.txa"), LargeExport());
  WriteBytes(At("out.txa"), EARLIER);
  const auto result = Run({"in.txa", "-o", "out.txa"}, LimitFileSize);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.errors, "identstrip-cli: out.txa: cannot write: File too large\n");
  EXPECT_EQ(ReadBytes(At("out.txa")), EARLIER);
  EXPECT_EQ(FilesIn(folder_.Path()), (std::vector<std::string>{"in.txa", "out.txa"}));
}

TEST_P(ReplacementTest, AnInterruptedRunLeavesTheEarlierOutputAndNoTemporary) {
  std::string large;
  for (int i = 0; i < 20; ++i) large += LargeExport();
  WriteBytes(At("in.txa"), large);
  WriteBytes(At("out.txa"), EARLIER);
  BackgroundCli run(
      {"in.txa", "-o", "out.txa"}, folder_.Path(),
      [this] { ::setenv("IDENTSTRIP_FAULTS", GetParam().faults.c_str(), 1); },
      IDENTSTRIP_FAULTY_CLI_PATH);
  ASSERT_TRUE(run.StopWhileWritingItsOutput());
  run.Signal(SIGTERM);
  run.Continue();
  run.Wait();
  EXPECT_EQ(run.EndingSignal(), SIGTERM);
  EXPECT_EQ(run.Errors(),
            "identstrip-cli: out.txa: interrupted; the unfinished output was removed\n");
  EXPECT_EQ(ReadBytes(At("out.txa")), EARLIER);
  EXPECT_EQ(FilesIn(folder_.Path()), (std::vector<std::string>{"in.txa", "out.txa"}));
}

INSTANTIATE_TEST_SUITE_P(Temporaries, ReplacementTest,
                         ::testing::Values(Way{"Unnamed", ""}, Way{"Named", "no-tmpfile"},
                                           Way{"NamedWithoutExchange", "no-tmpfile,no-exchange"}),
                         [](const auto& info) { return std::string(info.param.name); });

bool SetAppendOnly(const fs::path& folder, bool on) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

// A shared folder with the sticky bit, the earlier output another user's:
// the run may not replace it, and it stays whole.
TEST(UnreplaceableOutputTest, AnotherUsersOutputInAStickyFolderStays) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can run the program as another user";
  FolderForAnotherUser folder;
  if (!folder.Missing().empty()) GTEST_SKIP() << folder.Missing();
  const fs::path program = folder.CopyOfProgram(CliPath());
  const fs::path shared = folder.Path() / "shared";
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms(01777));
  WriteBytes(folder.Path() / "in.txa", INPUT_TEXT);
  fs::permissions(folder.Path() / "in.txa", fs::perms(0644));
  WriteBytes(shared / "out.txa", EARLIER);
  fs::permissions(shared / "out.txa", fs::perms(0666));
  const auto result = RunProgram(program, {"in.txa", "-o", "shared/out.txa"},
                                 {.folder = folder.Path(), .in_child = AsAnotherUser()});
  if (result.exit_code == CANNOT_SWITCH_USER) GTEST_SKIP() << result.errors;
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.errors,
            "identstrip-cli: shared/out.txa: cannot write: the folder shared/ has the sticky bit "
            "and the file is another user's: only its owner may replace it\n");
  EXPECT_EQ(ReadBytes(shared / "out.txa"), EARLIER);
  EXPECT_EQ(FilesIn(shared), std::vector<std::string>{"out.txa"});
}

// Folders where the name may not be replaced, and a temporary that may not be
// removed: the earlier output stays whole under its name, and the message
// says what was left and where.
TEST(UnreplaceableOutputTest, TheEarlierOutputStaysAndTheMessageSaysWhatIsLeft) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make an append-only folder";
  const std::string large = LargeExport();

  // An append-only folder, where nothing is removed or renamed, and a
  // removal that fails: a temporary without a name goes with the run; one
  // with a name stays, under the name the message gives.
  struct Case {
    const char* what;
    bool append_only;
    std::string faults;
    std::function<void()> in_child;
    std::string first_message;
    bool temporary_left;
  };
  const std::string append_only =
      "identstrip-cli: out.txa: cannot write: the folder . is append-only: no file in it may be "
      "replaced\n";
  const Case cases[] = {
      {"append-only folder", true, "", {}, append_only, false},
      {"append-only folder, named temporary", true, "no-tmpfile", {}, append_only, true},
      {"failing unlink", false, "no-tmpfile,no-unlink", LimitFileSize,
       "identstrip-cli: out.txa: cannot write: File too large\n", true},
  };
  for (const Case& c : cases) {
    TempDir folder;
    WriteBytes(folder.Path() / "in.txa", large);
    WriteBytes(folder.Path() / "out.txa", EARLIER);
    if (c.append_only && !SetAppendOnly(folder.Path(), true)) {
      std::printf("%s: not supported here\n", c.what);
      continue;
    }
    const auto result = RunProgram(IDENTSTRIP_FAULTY_CLI_PATH, {"in.txa", "-o", "out.txa"},
                                   {.folder = folder.Path(),
                                    .environment = {"IDENTSTRIP_FAULTS=" + c.faults},
                                    .in_child = c.in_child});
    if (c.append_only) SetAppendOnly(folder.Path(), false);
    EXPECT_EQ(result.exit_code, 1) << c.what;
    EXPECT_EQ(ReadBytes(folder.Path() / "out.txa"), EARLIER) << c.what;
    const auto left = FilesIn(folder.Path());
    if (!c.temporary_left) {
      EXPECT_EQ(left, (std::vector<std::string>{"in.txa", "out.txa"})) << c.what;
      EXPECT_EQ(result.errors, c.first_message) << c.what;
      continue;
    }
    ASSERT_EQ(left.size(), 3u) << c.what;
    const std::string& temporary = left[0];  // ".identstrip-…" sorts first
    EXPECT_TRUE(temporary.starts_with(".identstrip-")) << c.what << ": " << temporary;
    EXPECT_EQ(result.errors, c.first_message +
                                 "identstrip-cli: out.txa: the unfinished output could not be "
                                 "removed; it stays as " +
                                 temporary + "\n")
        << c.what;
  }
}

// Standard error's file is the run's like standard output's: converted text
// never goes into it, and what it held stays.
TEST(StandardErrorTest, IsNeverAnOutput) {
  TempDir folder;
  WriteBytes(folder.Path() / "x.txa", INPUT_TEXT);
  struct Case {
    const char* output;
    int flags;
  };
  for (const Case& c :
       {Case{"log.txa", O_WRONLY | O_APPEND}, Case{"/dev/stderr", O_WRONLY | O_TRUNC}}) {
    const fs::path log = folder.Path() / "log.txa";
    WriteBytes(log, "an earlier log\n");
    const auto result =
        RunCli({"-o", c.output, "x.txa"}, {.folder = folder.Path(), .in_child = [&] {
                                             const int fd = ::open(log.c_str(), c.flags);
                                             if (fd < 0 || ::dup2(fd, 2) < 0) ::_exit(125);
                                           }});
    EXPECT_EQ(result.exit_code, 1) << c.output;
    const std::string said =
        "identstrip-cli: " + std::string(c.output) + ": cannot write: it is standard error\n";
    EXPECT_EQ(ReadBytes(log), (c.flags & O_APPEND ? "an earlier log\n" : "") + said);
  }
}

}  // namespace
}  // namespace identstrip::cli::testing
