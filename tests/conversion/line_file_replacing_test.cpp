// The line files' steps for reading an input and replacing an output safely,
// on the real file system: the read-only mode, OpenReplacement, Empty,
// PutInPlace and Discard, and the cause each failure leaves behind.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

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

// Device and inode numbers from stat, in the form in which LineFile's Identity and Replaced report
// a file.
FileIdentity IdentityOnDisk(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// The names in the folder, so that a test sees that no temporary stayed.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class LineFileReplacingTest : public testing::FileSystemFixture {
 protected:
  // Makes read_only_ readable by everyone and writable by nobody before each test.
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

  // The four steps that would change the file, called through member pointers so one loop covers
  // them all.
  for (const auto& [what, step] :
       {std::pair<const char*, ResultCode (LineFile::*)()>{"Append", &LineFile::Append},
        {"Empty", &LineFile::Empty},
        {"PutInPlace", &LineFile::PutInPlace},
        {"Discard", &LineFile::Discard}}) {
    // Each refusal leaves the file open, so every later step is also tried on an open file.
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
  // With two readers holding the file, opening it for writing and opening a replacement both fail
  // with InUse.
  EXPECT_EQ(writer.Open(MODE_READ_WRITE_DENY_WRITE), ERR_ACCESS_DENIED);
  EXPECT_EQ(LastFailureCause().kind, FailureKind::InUse);
  EXPECT_EQ(writer.OpenReplacement(), ERR_ACCESS_DENIED);
  EXPECT_EQ(LastFailureCause().kind, FailureKind::InUse);
  EXPECT_EQ(writer.Replaced(), IdentityOnDisk(file_)) << "the file reached is told";
  EXPECT_EQ(ReadBytes(file_), CONTENT);
}

// Until PutInPlace the name keeps what it holds, or stays free: the caller
// can still decide against the output and leave everything as it was.
TEST_F(LineFileReplacingTest, TheNameTakesTheNewFileOnlyAtPutInPlace) {
  // Once over the existing file_ and once over a free name; Replaced() holds an identity only in
  // the first case.
  for (const bool existing : {true, false}) {
    const std::string path = existing ? file_ : dir_.File("new.txa");
    LineFile output(SystemFileSystem(), path);
    ASSERT_EQ(output.OpenReplacement(), SUCCESS) << path;
    EXPECT_EQ(output.Replaced().has_value(), existing) << path;
    if (existing) {
      EXPECT_EQ(output.Replaced(), IdentityOnDisk(file_));
    }
    ASSERT_EQ(output.Empty(), SUCCESS);
    output.Record().Assign("new");
    ASSERT_EQ(output.Append(), SUCCESS);
    // After Empty and Append, the name still holds its old content, or nothing at all.
    EXPECT_EQ(fs::exists(path), existing) << path;
    if (existing) {
      EXPECT_EQ(ReadBytes(file_), CONTENT) << "the file at the name is untouched";
    }

    ASSERT_EQ(output.PutInPlace(), SUCCESS) << path;
    EXPECT_EQ(ReadBytes(path), "new\r\n") << path;
    EXPECT_EQ(output.Close(), SUCCESS);
    EXPECT_EQ(ReadBytes(path), "new\r\n") << path;
  }
  // Only the expected names remain: the new file took its name, and no temporary stayed in the
  // folder.
  EXPECT_EQ(NamesIn(dir_.Path().string()),
            (std::vector<std::string>{"file.txa", "folder", "new.txa", "read-only.txa"}));
}

TEST_F(LineFileReplacingTest, OpenReplacementRefusesAFileInUseAndLeavesIt) {
  // A writer holding file_ makes OpenReplacement fail; the output then stays closed, so Discard is
  // refused as well.
  LineFile holder(SystemFileSystem(), file_);
  ASSERT_EQ(holder.Open(MODE_READ_WRITE_DENY_WRITE), SUCCESS);
  LineFile output(SystemFileSystem(), file_);
  EXPECT_EQ(output.OpenReplacement(), ERR_ACCESS_DENIED);
  EXPECT_EQ(LastFailureCause().kind, FailureKind::InUse);
  EXPECT_FALSE(output.IsOpen());
  EXPECT_EQ(output.Discard(), ERR_FILE_NOT_OPEN);
  EXPECT_EQ(ReadBytes(file_), CONTENT);
}

TEST_F(LineFileReplacingTest, OpenReplacementCodes) {
  struct Case {
    std::string path;
    ResultCode code;
    FailureKind kind;
  };
  // A read-only file, a folder, a missing parent folder, an empty name and a 300-character name,
  // each paired with its code and cause.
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
    EXPECT_EQ(output.OpenReplacement(), c.code) << c.path;
    EXPECT_EQ(LastFailureCause().kind, c.kind) << c.path;
    EXPECT_FALSE(output.IsOpen()) << c.path;
  }
  // No failure wrote to the read-only file, created the missing folder, or left a temporary
  // behind.
  EXPECT_EQ(ReadBytes(read_only_), CONTENT);
  EXPECT_FALSE(fs::exists(dir_.File("no-such-folder")));
  EXPECT_EQ(NamesIn(dir_.Path().string()),
            (std::vector<std::string>{"file.txa", "folder", "read-only.txa"}));
}

// A new file given up goes, and the name keeps what it holds: nothing, the
// file that was there, or a file another program put there meanwhile.
TEST_F(LineFileReplacingTest, DiscardDropsTheNewFileAndLeavesTheName) {
  const std::string missing = dir_.File("new.txa");
  const std::string other = dir_.File("other.txa");
  struct Case {
    const char* what;
    std::string path;
    bool replaced_meanwhile;
  };
  const Case cases[] = {
      {"a free name", missing, false},
      {"an existing file", file_, false},
      {"a file put there meanwhile", file_, true},
  };
  for (const auto& c : cases) {
    // Restores file_ each round, because the third case replaces it.
    WriteBytes(file_, CONTENT);
    LineFile output(SystemFileSystem(), c.path);
    ASSERT_EQ(output.OpenReplacement(), SUCCESS) << c.what;
    ASSERT_EQ(output.Empty(), SUCCESS);
    output.Record().Assign("partial");
    ASSERT_EQ(output.Append(), SUCCESS);
    // Another file is renamed over the name after OpenReplacement; Discard has to leave that file
    // in place and not bring back the old content.
    if (c.replaced_meanwhile) {
      WriteBytes(other, "someone else's\r\n");
      fs::rename(other, file_);
    }
    EXPECT_EQ(output.Discard(), SUCCESS) << c.what;
    EXPECT_FALSE(output.IsOpen()) << c.what;
    EXPECT_FALSE(fs::exists(missing)) << c.what;
    EXPECT_EQ(ReadBytes(file_), c.replaced_meanwhile ? "someone else's\r\n" : CONTENT) << c.what;
    EXPECT_EQ(NamesIn(dir_.Path().string()),
              (std::vector<std::string>{"file.txa", "folder", "read-only.txa"}))
        << c.what;
  }
}

// Through a link, the file the link leads to is the one replaced; a file
// given up leaves both the link and that file as they were.
TEST_F(LineFileReplacingTest, DiscardThroughALinkLeavesTheLinkAndItsFile) {
  const std::string link = dir_.File("link.txa");
  // link.txa points to file_, so Replaced() reports file_'s identity rather than the link's.
  fs::create_symlink(file_, link);
  LineFile output(SystemFileSystem(), link);
  ASSERT_EQ(output.OpenReplacement(), SUCCESS);
  EXPECT_EQ(output.Replaced(), IdentityOnDisk(file_));
  ASSERT_EQ(output.Empty(), SUCCESS);
  output.Record().Assign("partial");
  ASSERT_EQ(output.Append(), SUCCESS);
  EXPECT_EQ(output.Discard(), SUCCESS);
  // After Discard the link is still a link, and file_ keeps its content.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(file_), CONTENT);
}

// Empty, PutInPlace and Discard need an open file; a second OpenReplacement is refused while one
// is open, and Close without PutInPlace leaves file_ as it was.
TEST_F(LineFileReplacingTest, StepsOnAClosedFileAreRefused) {
  LineFile output(SystemFileSystem(), file_);
  EXPECT_EQ(output.Empty(), ERR_FILE_NOT_OPEN);
  EXPECT_EQ(output.PutInPlace(), ERR_FILE_NOT_OPEN);
  EXPECT_EQ(output.Discard(), ERR_FILE_NOT_OPEN);
  ASSERT_EQ(output.OpenReplacement(), SUCCESS);
  EXPECT_EQ(output.OpenReplacement(), ERR_FILE_ALREADY_OPEN);
  EXPECT_EQ(output.Close(), SUCCESS);
  EXPECT_EQ(ReadBytes(file_), CONTENT);
}

TEST_F(LineFileReplacingTest, AFailedOpenLeavesItsCause) {
  LineFile holder(SystemFileSystem(), file_);
  // holder keeps file_ open for writing through the whole table, which makes both modes on file_
  // fail with InUse.
  ASSERT_EQ(holder.Open(MODE_READ_WRITE_DENY_WRITE), SUCCESS);
  struct Case {
    std::string path;
    OpenMode mode;
    FailureCause cause;
  };
  // A missing file carries the system's ENOENT as its code; every other cause carries code 0.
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
    // Clears the cause first, so a cause left by the previous case cannot make the comparison
    // pass.
    SetLastFailureCause({});
    LineFile file(SystemFileSystem(), c.path);
    EXPECT_NE(file.Open(c.mode), SUCCESS) << c.path;
    EXPECT_EQ(LastFailureCause(), c.cause) << c.path << " mode " << int{c.mode};
  }
}

}  // namespace
}  // namespace identstrip
