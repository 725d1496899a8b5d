// An input of identstrip-cli is only ever read: not through a standard stream
// that was closed when the program started, not when a second name on the
// command line happens to be another input, and not by opening it for
// writing, so that read-only files, other users' files and read-only mounts
// convert and nobody watching the file sees it written.
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/cli/cli_process.h"
#include "tests/cli/posix/another_user.h"
#include "tests/support/line_model.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;
using identstrip::testing::ModelConvert;

// Over 10 KB of output, more than any buffer of the standard streams holds,
// and a first line longer than a record, which earns a warning.
std::string Export() {
  std::string text = "!!> IDENT(1),PRE(A)\r\n" + std::string(6000, 'w') + "\r\n";
  for (int i = 0; i < 600; ++i) {
    text += "!!> IDENT(" + std::to_string(i) + "),NAME('F" + std::to_string(i) + "')\r\n";
  }
  return text;
}

class InputsStayUnchangedTest : public ::testing::Test {
 protected:
  InputsStayUnchangedTest() { WriteBytes(In(), input_); }
  fs::path In() const { return folder_.Path() / "in.txa"; }

  TempDir folder_;
  const std::string input_ = Export();
  const std::string converted_ = ModelConvert(input_);
};

// A closed stream's number must not go to the input, or what is meant for the
// stream lands in it.
TEST_F(InputsStayUnchangedTest, ConvertedTextForAClosedStandardOutputGoesNowhere) {
  const auto result =
      RunCli({"--stdout", "in.txa"}, {.folder = folder_.Path(), .output_closed = true});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.errors.find("identstrip-cli: (standard output): cannot write: it was closed "
                               "when the program started\n"),
            std::string::npos)
      << result.errors;
  EXPECT_EQ(ReadBytes(In()), input_);
}

TEST_F(InputsStayUnchangedTest, MessagesForAClosedStandardErrorGoNowhere) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int exit_code;
  };
  const Case cases[] = {
      {"a warning while the input is open", {"in.txa", "-o", "out.txa"}, 0},
      {"a failure while the input is open", {"in.txa", "-o", "no-such-folder/out.txa"}, 1},
      {"a failure after the input", {"in.txa", "missing.txa"}, 1},
  };
  for (const auto& c : cases) {
    const auto result = RunCli(c.arguments, {.folder = folder_.Path(), .errors_closed = true});
    EXPECT_EQ(result.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(ReadBytes(In()), input_) << c.what;
  }
}

TEST_F(InputsStayUnchangedTest, AClosedStandardInputIsAFailureNotAnEmptyInput) {
  const auto result =
      RunCli({"-", "-o", "out.txa"}, {.folder = folder_.Path(), .input_closed = true});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.errors,
            "identstrip-cli: (standard input): cannot read: it was closed when the program "
            "started\n");
  EXPECT_FALSE(fs::exists(folder_.Path() / "out.txa"));
}

// What `identstrip-cli *.txa` becomes in a folder of two exports.
TEST_F(InputsStayUnchangedTest, TwoNamesAreTwoInputs) {
  fs::remove(In());
  const std::string a = "!!> IDENT(1),PRE(A)\r\na\r\n";
  const std::string b = "!!> IDENT(2),PRE(B)\r\nb\r\n";
  WriteBytes(folder_.Path() / "a.txa", a);
  WriteBytes(folder_.Path() / "b.txa", b);
  const auto result = RunCli({"a.txa", "b.txa"}, {.folder = folder_.Path()});
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(ReadBytes(folder_.Path() / "a.txa"), a);
  EXPECT_EQ(ReadBytes(folder_.Path() / "b.txa"), b);
  EXPECT_EQ(ReadBytes(folder_.Path() / "aNI.txa"), ModelConvert(a));
  EXPECT_EQ(ReadBytes(folder_.Path() / "bNI.txa"), ModelConvert(b));
}

// A file without write permission is read-only to root as well.
TEST_F(InputsStayUnchangedTest, AReadOnlyFileConverts) {
  fs::permissions(In(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto named = RunCli({"-q", "in.txa", "-o", "out.txa"}, {.folder = folder_.Path()});
  EXPECT_EQ(named.exit_code, 0) << named.errors;
  EXPECT_EQ(ReadBytes(folder_.Path() / "out.txa"), converted_);
  const auto streamed = RunCli({"-q", "--stdout", "in.txa"}, {.folder = folder_.Path()});
  EXPECT_EQ(streamed.exit_code, 0) << streamed.errors;
  EXPECT_EQ(streamed.output, converted_);
  EXPECT_EQ(ReadBytes(In()), input_);
}

TEST_F(InputsStayUnchangedTest, AnotherUsersReadableFileConverts) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can run the program as another user";
  FolderForAnotherUser folder;
  if (!folder.Missing().empty()) GTEST_SKIP() << folder.Missing();
  const fs::path program = folder.CopyOfProgram(CliPath());
  // The other user may read the folder and the input, and write only the
  // output folder.
  const fs::path in = folder.Path() / "in.txa";
  WriteBytes(in, input_);
  fs::permissions(in, fs::perms(0644));
  const fs::path outputs = folder.Path() / "outputs";
  fs::create_directory(outputs);
  fs::permissions(outputs, fs::perms::all);
  const ProcessSetup as_another_user{.folder = folder.Path(), .in_child = AsAnotherUser()};

  const auto streamed = RunProgram(program, {"-q", "--stdout", "in.txa"}, as_another_user);
  if (streamed.exit_code == CANNOT_SWITCH_USER) GTEST_SKIP() << streamed.errors;
  EXPECT_EQ(streamed.exit_code, 0) << streamed.errors;
  EXPECT_EQ(streamed.output, converted_);
  const auto named =
      RunProgram(program, {"-q", "in.txa", "-o", "outputs/out.txa"}, as_another_user);
  EXPECT_EQ(named.exit_code, 0) << named.errors;
  EXPECT_EQ(ReadBytes(outputs / "out.txa"), converted_);
  EXPECT_EQ(ReadBytes(in), input_);
}

TEST_F(InputsStayUnchangedTest, AFileOnAReadOnlyMountConverts) {
  const fs::path mount_point = folder_.Path() / "mount";
  fs::create_directory(mount_point);
  if (::mount("identstrip-test", mount_point.c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  }
  WriteBytes(mount_point / "in.txa", input_);
  const bool read_only =
      ::mount(nullptr, mount_point.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  if (read_only) {
    const auto named = RunCli({"-q", "mount/in.txa", "-o", "out.txa"}, {.folder = folder_.Path()});
    EXPECT_EQ(named.exit_code, 0) << named.errors;
    EXPECT_EQ(ReadBytes(folder_.Path() / "out.txa"), converted_);
    const auto streamed = RunCli({"-q", "--stdout", "mount/in.txa"}, {.folder = folder_.Path()});
    EXPECT_EQ(streamed.exit_code, 0) << streamed.errors;
    EXPECT_EQ(streamed.output, converted_);
  }
  ::umount2(mount_point.c_str(), MNT_DETACH);
  if (!read_only) GTEST_SKIP() << "cannot make the tmpfs read-only here";
}

// Watchers (editors, build tools, backup programs) react to a file closed
// after writing; reading it must give them nothing to react to.
TEST_F(InputsStayUnchangedTest, AWatcherSeesTheInputOnlyRead) {
  const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watcher < 0) GTEST_SKIP() << "no inotify here: " << std::strerror(errno);
  ASSERT_GE(
      ::inotify_add_watch(watcher, In().c_str(), IN_CLOSE_WRITE | IN_MODIFY | IN_CLOSE_NOWRITE), 0);
  const auto named = RunCli({"-q", "in.txa", "-o", "out.txa"}, {.folder = folder_.Path()});
  const auto streamed = RunCli({"-q", "--stdout", "in.txa"}, {.folder = folder_.Path()});
  EXPECT_EQ(named.exit_code, 0) << named.errors;
  EXPECT_EQ(streamed.exit_code, 0) << streamed.errors;

  alignas(inotify_event) char events[64 * 1024];
  const ssize_t got = ::read(watcher, events, sizeof events);
  ::close(watcher);
  int closed_after_reading = 0;
  for (ssize_t at = 0; at < got;) {
    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
    EXPECT_EQ(event->mask & (IN_CLOSE_WRITE | IN_MODIFY), 0u) << "mask " << event->mask;
    if (event->mask & IN_CLOSE_NOWRITE) ++closed_after_reading;
    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
  }
  EXPECT_GT(closed_after_reading, 0) << "the watch saw nothing at all";
}

// The README's recipe, with the changed file read-only as checked-out files
// may be: git must get the conversion, not a refusal.
TEST_F(InputsStayUnchangedTest, GitTextconvReadsAReadOnlyFile) {
  TempDir home;
  const char* path = std::getenv("PATH");
  const ProcessSetup git{
      .folder = folder_.Path(),
      .environment = {"PATH=" + fs::path(CliPath()).parent_path().string() + ":" +
                          (path != nullptr ? path : "/usr/bin:/bin"),
                      "HOME=" + home.Path().string(), "GIT_CONFIG_NOSYSTEM=1",
                      "GIT_AUTHOR_NAME=Test", "GIT_AUTHOR_EMAIL=test@example.invalid",
                      "GIT_COMMITTER_NAME=Test", "GIT_COMMITTER_EMAIL=test@example.invalid",
                      "GIT_PAGER=cat", "LC_ALL=C"}};
  const auto run = [&](const std::vector<std::string>& arguments) {
    const auto result = RunProgram("git", arguments, git);
    EXPECT_EQ(result.exit_code, 0) << "git " << arguments.front() << ": " << result.errors;
    return result;
  };
  WriteBytes(In(), "!!> IDENT(1),PRE(APP)\r\nold line\r\n");
  WriteBytes(folder_.Path() / ".gitattributes", "*.[tT][xX][dDaA] diff=clarion\n");
  run({"init", "-q"});
  run({"config", "diff.clarion.textconv", "identstrip-cli --stdout"});
  run({"add", "-A"});
  run({"commit", "-q", "-m", "export"});
  WriteBytes(In(), "!!> IDENT(2),PRE(APP)\r\nnew line\r\n");
  fs::permissions(In(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  const auto diff = run({"diff"});
  EXPECT_NE(diff.output.find("+new line\r\n"), std::string::npos) << diff.output;
  EXPECT_EQ(diff.output.find("IDENT"), std::string::npos) << diff.output;
  EXPECT_EQ(diff.errors, "");
}

}  // namespace
}  // namespace identstrip::cli::testing
