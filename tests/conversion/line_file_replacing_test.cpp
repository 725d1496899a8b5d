// The line files' steps for reading an input and replacing an output safely,
// on the real file system: the read-only mode, OpenForReplacing, Empty,
// Commit and Discard, and the cause each failure leaves behind.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "conversion/failure_cause.h"
#include "conversion/line_file.h"
#include "tests/conversion/file_system_fixture.h"
#include "tests/support/temp_dir.h"

namespace identstrip {
namespace {

namespace fs = std::filesystem;
using testing::CONTENT;
using testing::ReadBytes;
using testing::WriteBytes;

FileIdentity IdentityOnDisk(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

class LineFileReplacingTest : public testing::FileSystemFixture {
 protected:
  void SetUp() override {
    FileSystemFixture::SetUp();
    fs::permissions(read_only_,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
};

TEST_F(LineFileReplacingTest, TheReadOnlyModeReadsAReadOnlyFileAndWritesNothing) {
  LineFile input(SystemFileSystem(), read_only_);
  ASSERT_EQ(input.Open(MODE_READ_ONLY_DENY_WRITE), SUCCESS);
  ASSERT_EQ(input.Rewind(), SUCCESS);
  ASSERT_EQ(input.ReadNext(), SUCCESS);
  EXPECT_EQ(input.Identity(), IdentityOnDisk(read_only_));

  for (const auto& [what, step] :
       {std::pair<const char*, ResultCode (LineFile::*)()>{"Append", &LineFile::Append},
        {"Empty", &LineFile::Empty},
        {"Commit", &LineFile::Commit},
        {"Discard", &LineFile::Discard}}) {
    EXPECT_EQ((input.*step)(), ERR_ACCESS_DENIED) << what;
    EXPECT_EQ(LastFailureCause().kind, FailureKind::ReadOnly) << what;
    EXPECT_TRUE(input.IsOpen()) << what;
  }
  EXPECT_EQ(input.Close(), SUCCESS);
  EXPECT_EQ(ReadBytes(read_only_), CONTENT);
}

// Reading a file gives no right to delete it, even where its folder would.
TEST_F(LineFileReplacingTest, AFileOpenedForReadingIsNeverDiscarded) {
  LineFile input(SystemFileSystem(), file_);
  ASSERT_EQ(input.Open(MODE_READ_ONLY_DENY_WRITE), SUCCESS);
  EXPECT_EQ(input.Discard(), ERR_ACCESS_DENIED);
  EXPECT_EQ(LastFailureCause().kind, FailureKind::ReadOnly);
  EXPECT_EQ(input.Close(), SUCCESS);
  EXPECT_EQ(ReadBytes(file_), CONTENT);
}

// Any number may read a file at once; nobody may write it meanwhile.
TEST_F(LineFileReplacingTest, ReadersShareAFileThatNoWriterMayOpen) {
  LineFile first(SystemFileSystem(), file_);
  LineFile second(SystemFileSystem(), file_);
  ASSERT_EQ(first.Open(MODE_READ_ONLY_DENY_WRITE), SUCCESS);
  EXPECT_EQ(second.Open(MODE_READ_ONLY_DENY_WRITE), SUCCESS);

  LineFile writer(SystemFileSystem(), file_);
  EXPECT_EQ(writer.Open(MODE_READ_WRITE_DENY_WRITE), ERR_ACCESS_DENIED);
  EXPECT_EQ(LastFailureCause().kind, FailureKind::InUse);
  EXPECT_EQ(writer.OpenForReplacing(), ERR_ACCESS_DENIED);
  EXPECT_EQ(LastFailureCause().kind, FailureKind::InUse);
  EXPECT_FALSE(writer.Created());
  EXPECT_EQ(writer.Identity(), IdentityOnDisk(file_)) << "the file reached is told";
  EXPECT_EQ(ReadBytes(file_), CONTENT);
}

TEST_F(LineFileReplacingTest, OpenForReplacingCreatesAMissingFile) {
  const std::string path = dir_.File("new.txa");
  LineFile output(SystemFileSystem(), path);
  ASSERT_EQ(output.OpenForReplacing(), SUCCESS);
  EXPECT_TRUE(output.Created());
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(output.Identity(), IdentityOnDisk(path));
  EXPECT_EQ(output.Close(), SUCCESS);
}

// Until Empty the caller can still decide against the file and leave it whole.
TEST_F(LineFileReplacingTest, OpenForReplacingLeavesAnExistingFileUntilEmpty) {
  LineFile output(SystemFileSystem(), file_);
  ASSERT_EQ(output.OpenForReplacing(), SUCCESS);
  EXPECT_FALSE(output.Created());
  EXPECT_EQ(output.Identity(), IdentityOnDisk(file_));
  EXPECT_EQ(ReadBytes(file_), CONTENT);

  ASSERT_EQ(output.Empty(), SUCCESS);
  EXPECT_EQ(ReadBytes(file_), "");
  output.Record().Assign("new");
  ASSERT_EQ(output.Append(), SUCCESS);
  ASSERT_EQ(output.Commit(), SUCCESS);
  EXPECT_TRUE(output.IsOpen());
  EXPECT_EQ(ReadBytes(file_), "new\r\n") << "Commit puts the lines in the file";
  output.Record().Assign("more");
  ASSERT_EQ(output.Append(), SUCCESS);
  EXPECT_EQ(output.Close(), SUCCESS);
  EXPECT_EQ(ReadBytes(file_), "new\r\nmore\r\n");
}

TEST_F(LineFileReplacingTest, OpenForReplacingRefusesAFileInUseAndLeavesIt) {
  LineFile holder(SystemFileSystem(), file_);
  ASSERT_EQ(holder.Open(MODE_READ_WRITE_DENY_WRITE), SUCCESS);
  LineFile output(SystemFileSystem(), file_);
  EXPECT_EQ(output.OpenForReplacing(), ERR_ACCESS_DENIED);
  EXPECT_EQ(LastFailureCause().kind, FailureKind::InUse);
  EXPECT_FALSE(output.IsOpen());
  EXPECT_FALSE(output.Created());
  EXPECT_EQ(output.Discard(), ERR_FILE_NOT_OPEN);
  EXPECT_EQ(ReadBytes(file_), CONTENT);
}

TEST_F(LineFileReplacingTest, OpenForReplacingCodes) {
  struct Case {
    std::string path;
    ResultCode code;
    FailureKind kind;
  };
  const Case cases[] = {
      {read_only_, ERR_ACCESS_DENIED, FailureKind::ReadOnly},
      // The system's own "Is a directory".
      {folder_, ERR_ACCESS_DENIED, FailureKind::System},
      {dir_.File("no-such-folder/new.txa"), ERR_PATH_NOT_FOUND, FailureKind::System},
      {"", ERR_INVALID_FILENAME, FailureKind::EmptyName},
      {dir_.File(std::string(300, 'n')), ERR_INVALID_FILENAME, FailureKind::PathTooLong},
  };
  for (const auto& c : cases) {
    LineFile output(SystemFileSystem(), c.path);
    EXPECT_EQ(output.OpenForReplacing(), c.code) << c.path;
    EXPECT_EQ(LastFailureCause().kind, c.kind) << c.path;
    EXPECT_FALSE(output.Created()) << c.path;
  }
  EXPECT_EQ(ReadBytes(read_only_), CONTENT);
  EXPECT_FALSE(fs::exists(dir_.File("no-such-folder")));
}

TEST_F(LineFileReplacingTest, DiscardRemovesTheFileItsNameStillNames) {
  for (const bool created : {true, false}) {
    const std::string path = created ? dir_.File("new.txa") : file_;
    LineFile output(SystemFileSystem(), path);
    ASSERT_EQ(output.OpenForReplacing(), SUCCESS);
    ASSERT_EQ(output.Created(), created);
    ASSERT_EQ(output.Empty(), SUCCESS);
    output.Record().Assign("partial");
    ASSERT_EQ(output.Append(), SUCCESS);
    EXPECT_EQ(output.Discard(), SUCCESS);
    EXPECT_FALSE(output.IsOpen());
    EXPECT_FALSE(fs::exists(path)) << path;
  }
}

// Another program put a file of its own under the name meanwhile: that file
// is not the line file's to remove.
TEST_F(LineFileReplacingTest, DiscardLeavesAFileThatReplacedTheName) {
  LineFile output(SystemFileSystem(), file_);
  ASSERT_EQ(output.OpenForReplacing(), SUCCESS);
  ASSERT_EQ(output.Empty(), SUCCESS);
  const std::string other = dir_.File("other.txa");
  WriteBytes(other, "someone else's\r\n");
  fs::rename(other, file_);
  // Nothing was removed, and Discard says so.
  EXPECT_EQ(output.Discard(), ERR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadBytes(file_), "someone else's\r\n");
}

// Through a link the file itself has no name to remove; it is emptied, so
// that nothing partial stays behind, and the link is kept.
TEST_F(LineFileReplacingTest, DiscardThroughALinkEmptiesTheFile) {
  const std::string link = dir_.File("link.txa");
  fs::create_symlink(file_, link);
  LineFile output(SystemFileSystem(), link);
  ASSERT_EQ(output.OpenForReplacing(), SUCCESS);
  EXPECT_FALSE(output.Created());
  EXPECT_EQ(output.Identity(), IdentityOnDisk(file_));
  ASSERT_EQ(output.Empty(), SUCCESS);
  output.Record().Assign("partial");
  ASSERT_EQ(output.Append(), SUCCESS);
  ASSERT_EQ(output.Commit(), SUCCESS);
  EXPECT_EQ(output.Discard(), SUCCESS);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(file_), "");
}

TEST_F(LineFileReplacingTest, StepsOnAClosedFileAreRefused) {
  LineFile output(SystemFileSystem(), file_);
  EXPECT_EQ(output.Empty(), ERR_FILE_NOT_OPEN);
  EXPECT_EQ(output.Commit(), ERR_FILE_NOT_OPEN);
  EXPECT_EQ(output.Discard(), ERR_FILE_NOT_OPEN);
  ASSERT_EQ(output.OpenForReplacing(), SUCCESS);
  EXPECT_EQ(output.OpenForReplacing(), ERR_FILE_ALREADY_OPEN);
  EXPECT_EQ(output.Close(), SUCCESS);
  EXPECT_EQ(ReadBytes(file_), CONTENT);
}

TEST_F(LineFileReplacingTest, AFailedOpenLeavesItsCause) {
  LineFile holder(SystemFileSystem(), file_);
  ASSERT_EQ(holder.Open(MODE_READ_WRITE_DENY_WRITE), SUCCESS);
  struct Case {
    std::string path;
    OpenMode mode;
    FailureCause cause;
  };
  const Case cases[] = {
      {dir_.File("missing.txa"),
       MODE_READ_ONLY_DENY_WRITE,
       {FailureKind::System, static_cast<std::uint32_t>(ENOENT)}},
      {file_, MODE_READ_ONLY_DENY_WRITE, {FailureKind::InUse, 0}},
      {file_, MODE_READ_WRITE_DENY_WRITE, {FailureKind::InUse, 0}},
      {dir_.File(std::string(300, 'n')), MODE_READ_ONLY_DENY_WRITE, {FailureKind::PathTooLong, 0}},
      {read_only_, MODE_READ_WRITE_DENY_WRITE, {FailureKind::ReadOnly, 0}},
      {folder_, MODE_READ_ONLY_DENY_WRITE, {FailureKind::NotARegularFile, 0}},
  };
  for (const auto& c : cases) {
    SetLastFailureCause({});
    LineFile file(SystemFileSystem(), c.path);
    EXPECT_NE(file.Open(c.mode), SUCCESS) << c.path;
    EXPECT_EQ(LastFailureCause(), c.cause) << c.path << " mode " << int{c.mode};
  }
}

}  // namespace
}  // namespace identstrip
