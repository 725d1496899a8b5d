// How the line files meet the real file system: the codes of Open, Create and
// Remove, the read-only rule (which holds for root too), and the sharing
// rules within one process and between processes.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "conversion/failure_cause.h"
#include "conversion/line_file.h"
#include "conversion/posix/posix_file_system.h"
#include "tests/conversion/file_system_fixture.h"
#include "tests/support/temp_dir.h"

namespace identstrip {
namespace {

namespace fs = std::filesystem;
using testing::CONTENT;
using testing::PathCase;
using testing::PathOfLength;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Adds three things to the shared fixture that are not ordinary writable files: the fixture's
// read_only_ file with its write bits taken away, a named pipe, and a symlink that points at its
// own path.
class LineFileSystemTest : public testing::FileSystemFixture {
 protected:
  void SetUp() override {
    FileSystemFixture::SetUp();
    // With no write bit left for anyone, OpenCodes expects ERR_ACCESS_DENIED for this file. Root
    // may write past these bits, so for the header's rule to hold for root, the refusal cannot
    // rest on the system's permission check alone.
    fs::permissions(read_only_, fs::perms::owner_read | fs::perms::group_read);
    fifo_ = dir_.File("fifo");
    ASSERT_EQ(mkfifo(fifo_.c_str(), 0666), 0);
    loop_ = dir_.File("loop");
    // Resolving a link that names itself fails with ELOOP, which the tables below expect as
    // ERR_PATH_NOT_FOUND.
    fs::create_symlink(loop_, loop_);
  }

  std::string fifo_, loop_;
};

TEST_F(LineFileSystemTest, OpenCodes) {
  // A path that goes through a regular file as if it were a folder fails as path not found. An
  // empty name and a 300-character name are invalid names. A folder, a FIFO and /dev/null are all
  // refused as access denied, so only ordinary files are opened.
  const PathCase cases[] = {
      {file_, SUCCESS},
      {dir_.File("missing.txa"), ERR_FILE_NOT_FOUND},
      {dir_.File("no-such-folder/file.txa"), ERR_PATH_NOT_FOUND},
      {file_ + "/file.txa", ERR_PATH_NOT_FOUND},
      {"", ERR_INVALID_FILENAME},
      {dir_.File(std::string(300, 'n')), ERR_INVALID_FILENAME},
      {read_only_, ERR_ACCESS_DENIED},
      {folder_, ERR_ACCESS_DENIED},
      {fifo_, ERR_ACCESS_DENIED},
      {"/dev/null", ERR_ACCESS_DENIED},
      {loop_, ERR_PATH_NOT_FOUND},
  };
  // The path is streamed with a failed expectation, so the output names the case that failed.
  for (const auto& c : cases) EXPECT_EQ(Open(c.path), c.code) << c.path;
  // The read-only file still holds its bytes, so its refused open wrote nothing.
  EXPECT_EQ(ReadBytes(read_only_), CONTENT);
}

TEST_F(LineFileSystemTest, CreateCodes) {
  // There is no missing-file case, because creating one succeeds. An existing read-only file is
  // refused rather than emptied.
  const PathCase cases[] = {
      {dir_.File("new.txa"), SUCCESS},
      {dir_.File("no-such-folder/new.txa"), ERR_PATH_NOT_FOUND},
      {file_ + "/new.txa", ERR_PATH_NOT_FOUND},
      {dir_.File(std::string(300, 'n')), ERR_INVALID_FILENAME},
      {read_only_, ERR_ACCESS_DENIED},
      {folder_, ERR_ACCESS_DENIED},
      {fifo_, ERR_ACCESS_DENIED},
  };
  for (const auto& c : cases) EXPECT_EQ(Create(c.path), c.code) << c.path;
  EXPECT_EQ(ReadBytes(dir_.File("new.txa")), "");
  EXPECT_EQ(ReadBytes(read_only_), CONTENT) << "a refused create leaves the file alone";
}

TEST_F(LineFileSystemTest, RemoveCodes) {
  // The cases run in order, so file_ is removed first. On POSIX, unlinking needs only write access
  // to the folder, so refusing the read-only file is the line files' own rule.
  const PathCase cases[] = {
      {file_, SUCCESS},
      {dir_.File("missing.txa"), ERR_FILE_NOT_FOUND},
      {dir_.File("no-such-folder/file.txa"), ERR_PATH_NOT_FOUND},
      {dir_.File(std::string(300, 'n')), ERR_INVALID_FILENAME},
      {read_only_, ERR_ACCESS_DENIED},
      {folder_, ERR_ACCESS_DENIED},
  };
  for (const auto& c : cases) EXPECT_EQ(Remove(c.path), c.code) << c.path;
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_EQ(ReadBytes(read_only_), CONTENT) << "a read-only file is never deleted";
  EXPECT_TRUE(fs::is_directory(folder_));
}

// The limit counts the whole path, folder included, not just the last name.
TEST_F(LineFileSystemTest, TheFullPathMayHave260CharactersButNoMore) {
  const std::string longest = PathOfLength(dir_.Path() / "a", 260);
  const std::string too_long = PathOfLength(dir_.Path() / "b", 261);
  // Both files really exist, so refusing the 261-character path can only come from its length.
  WriteBytes(longest, CONTENT);
  WriteBytes(too_long, CONTENT);
  ASSERT_EQ(longest.size(), 260u);
  ASSERT_EQ(too_long.size(), 261u);

  EXPECT_EQ(Open(longest), SUCCESS);
  EXPECT_EQ(Open(too_long), ERR_INVALID_FILENAME);
  EXPECT_EQ(Create(too_long), ERR_INVALID_FILENAME);
  EXPECT_EQ(Remove(too_long), ERR_INVALID_FILENAME);
  EXPECT_EQ(ReadBytes(too_long), CONTENT);
}

// Changes the working directory, which the whole process shares, for the object's lifetime. The
// destructor puts it back even when a test ends early, so later tests do not run inside folder_.
class ScopedCurrentDirectory {
 public:
  explicit ScopedCurrentDirectory(const fs::path& to) : before_(fs::current_path()) {
    fs::current_path(to);
  }
  ~ScopedCurrentDirectory() { fs::current_path(before_); }

 private:
  fs::path before_;
};

TEST_F(LineFileSystemTest, RelativePathsResolveAgainstTheCurrentDirectory) {
  ScopedCurrentDirectory in_folder(folder_);
  EXPECT_EQ(Open("../file.txa"), SUCCESS);
  // The bare name is looked up in folder_ only, not in the fixture's directory.
  EXPECT_EQ(Open("file.txa"), ERR_FILE_NOT_FOUND);
  EXPECT_EQ(Create("new.txa"), SUCCESS);
  EXPECT_TRUE(fs::exists(fs::path(folder_) / "new.txa"));
}

// While one line file holds a file open, every other spelling of the same
// file is refused writing, creating and removing.
TEST_F(LineFileSystemTest, AnOpenFileIsProtectedWhateverThePathSaysWithinTheProcess) {
  const std::string link = dir_.File("link.txa");
  const std::string hard = dir_.File("hard.txa");
  fs::create_symlink(file_, link);
  fs::create_hard_link(file_, hard);

  LineFile holder(SystemFileSystem(), file_);
  ASSERT_EQ(holder.Open(MODE_READ_WRITE_DENY_WRITE), SUCCESS);
  // The four spellings are the path itself, a symlink, a hard link, and a path through "..". The
  // hard link shares no path with file_, so the protection has to compare the file itself, not its
  // name.
  for (const std::string& other : {file_, link, hard, folder_ + "/../file.txa"}) {
    EXPECT_EQ(Open(other), ERR_ACCESS_DENIED) << other;
    EXPECT_EQ(Create(other), ERR_ACCESS_DENIED) << other;
    EXPECT_EQ(Remove(other), ERR_ACCESS_DENIED) << other;
  }
  EXPECT_EQ(ReadBytes(file_), CONTENT);
  holder.Close();
  // Opening through the hard link succeeds once the holder has closed, so the release covers every
  // spelling.
  EXPECT_EQ(Open(hard), SUCCESS) << "closing releases the file";
}

// Runs `hold` in a child process until `check` is done in this one.
void WhileAnotherProcessHolds(const std::string& path, const std::function<void()>& check) {
  // ready carries the child's open result to this process, and done tells the child to let go.
  // This process waits on ready before running check, and the child waits on done, so the file is
  // held for the whole check.
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    LineFile file(SystemFileSystem(), path);
    // 'y' is sent only when the open succeeded. The parent asserts it before check, so check never
    // runs against a file that is not held.
    const char status = file.Open(MODE_READ_WRITE_DENY_WRITE) == SUCCESS ? 'y' : 'n';
    (void)!write(ready[1], &status, 1);
    char ignored;
    (void)!read(done[0], &ignored, 1);
    file.Close();
    // _exit skips atexit handlers and stdio flushing, so the child does not run test teardown or
    // repeat buffered output it inherited.
    _exit(0);
  }
  char status = 0;
  ASSERT_EQ(read(ready[0], &status, 1), 1);
  ASSERT_EQ(status, 'y');
  check();
  (void)!write(done[1], "x", 1);
  int exit_status = 0;
  // Reaping the child before the pipes close means no process is left behind between tests.
  waitpid(child, &exit_status, 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

TEST_F(LineFileSystemTest, AnOpenFileIsProtectedFromOtherProcesses) {
  WhileAnotherProcessHolds(file_, [&] {
    EXPECT_EQ(Open(file_), ERR_ACCESS_DENIED);
    EXPECT_EQ(Create(file_), ERR_ACCESS_DENIED);
    EXPECT_EQ(Remove(file_), ERR_ACCESS_DENIED);
    // Others may still read it.
    EXPECT_EQ(ReadBytes(file_), CONTENT);
  });
  EXPECT_EQ(Open(file_), SUCCESS);
}

TEST(ErrnoMapping, MapsTheSystemErrorsToTheCodes) {
  TempDir dir;
  const std::string missing = dir.File("missing.txa");
  const struct {
    int error;
    ResultCode code;
  } cases[] = {
      {ENOENT, ERR_FILE_NOT_FOUND},
      {ENOTDIR, ERR_PATH_NOT_FOUND},
      {ELOOP, ERR_PATH_NOT_FOUND},
      {EACCES, ERR_ACCESS_DENIED},
      {EPERM, ERR_ACCESS_DENIED},
      {EROFS, ERR_ACCESS_DENIED},
      {EISDIR, ERR_ACCESS_DENIED},
      {ETXTBSY, ERR_ACCESS_DENIED},
      {ENAMETOOLONG, ERR_INVALID_FILENAME},
      {EMFILE, ERR_TOO_MANY_OPEN_FILES},
      {ENFILE, ERR_TOO_MANY_OPEN_FILES},
      {ENOMEM, ERR_NOT_ENOUGH_MEMORY},
      // A full disk is refused access, as Windows refuses it.
      {ENOSPC, ERR_ACCESS_DENIED},
      {EDQUOT, ERR_ACCESS_DENIED},
      // The numbers Windows gives these failures, never the errno: EIO is 5,
      // Access Denied, and EEXIST 17.
      {EIO, 1117},
      {EEXIST, 80},
      {EINVAL, 87},
      {EFBIG, 223},
      {ENXIO, 55},
      {ESTALE, 31},
  };
  // Each errno is also kept as a System failure cause, so the original number survives the
  // translation to a code.
  for (const auto& c : cases) {
    EXPECT_EQ(MapErrno(c.error, missing), c.code) << c.error;
    EXPECT_EQ(LastFailureCause(),
              (FailureCause{FailureKind::System, static_cast<std::uint32_t>(c.error)}))
        << "the errno stays in the cause: " << c.error;
  }
  // ENOENT is "file not found" only when the folder exists. Here the folder "gone" is missing too,
  // so it becomes path not found.
  EXPECT_EQ(MapErrno(ENOENT, dir.File("gone/missing.txa")), ERR_PATH_NOT_FOUND);
  // When creating, ENOENT can only mean a missing folder, because a missing file is what creating
  // expects.
  EXPECT_EQ(MapErrno(ENOENT, missing, /*creating=*/true), ERR_PATH_NOT_FOUND);
}

// No errno reaches a code that names another failure: whatever the system
// says, the window never shows "Access Denied" or "File Not Found" for it
// unless it means that.
TEST(ErrnoMapping, NoErrnoBecomesTheCodeOfAnotherFailure) {
  // Lists, for each named code, the only errnos allowed to reach it.
  const std::map<ResultCode, std::set<int>> meaning = {
      {ERR_FILE_NOT_FOUND, {ENOENT}},
      {ERR_PATH_NOT_FOUND, {ENOTDIR, ELOOP}},
      {ERR_TOO_MANY_OPEN_FILES, {EMFILE, ENFILE}},
      {ERR_ACCESS_DENIED, {EACCES, EPERM, EROFS, EISDIR, ETXTBSY, EBUSY, EAGAIN, ENOSPC, EDQUOT}},
      {ERR_NOT_ENOUGH_MEMORY, {ENOMEM}},
      {ERR_INVALID_FILENAME, {ENAMETOOLONG, EILSEQ}},
  };
  // Every errno from 1 to 199 must map to some failure, never SUCCESS.
  for (int error = 1; error < 200; ++error) {
    const ResultCode code = ResultCodeOfErrno(error);
    EXPECT_NE(code, SUCCESS) << error;
    // Codes without a name are skipped. Only named codes must be reached solely by the errnos
    // listed for them.
    if (ResultCodeName(code).empty()) continue;
    const auto meant = meaning.find(code);
    EXPECT_TRUE(meant != meaning.end() && meant->second.count(error) == 1)
        << "errno " << error << " (" << SystemErrorText(static_cast<std::uint32_t>(error))
        << ") becomes " << code << " " << ResultCodeName(code);
  }
}

TEST(FullPath, MakesPathsAbsoluteAndNormal) {
  PosixFileSystem file_system;
  const std::string cwd = fs::current_path().string();
  // Dots, doubled slashes and "c/.." are removed by the path's text alone, for paths that need not
  // exist. A trailing slash is kept, "/.." stops at the root, and an empty path has no full path.
  EXPECT_EQ(file_system.FullPath("/a/./b//c/../d"), "/a/b/d");
  EXPECT_EQ(file_system.FullPath("x.txa"), cwd + "/x.txa");
  EXPECT_EQ(file_system.FullPath("/a/b/"), "/a/b/");
  EXPECT_EQ(file_system.FullPath("/.."), "/");
  EXPECT_EQ(file_system.FullPath(""), std::nullopt);
}

}  // namespace
}  // namespace identstrip
