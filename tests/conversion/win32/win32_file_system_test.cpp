// How the line files meet the Windows file system: the codes of Open, Create
// and Remove, the read-only rule (which holds under Wine run by root too),
// devices, and the sharing rules within one process and between processes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "conversion/failure_cause.h"
#include "conversion/line_file.h"
#include "conversion/path_length.h"
#include "conversion/win32/win32_file_system.h"
#include "conversion/win32/windows_api.h"

// After windows.h, which it needs.
#include <winioctl.h>

#include "tests/conversion/file_system_fixture.h"
#include "tests/conversion/job_in_child.h"
#include "tests/support/temp_dir.h"

namespace identstrip {
namespace {

namespace fs = std::filesystem;
using testing::CONTENT;
using testing::JobInChild;
using testing::PathCase;
using testing::PathOfLength;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Sets up on top of the shared fixture's files: SetUp first lets FileSystemFixture make them, then
// marks read_only_ with the Windows read-only attribute. Every test below therefore sees a file
// that the system refuses to write or delete.
class Win32FileSystemTest : public testing::FileSystemFixture {
 protected:
  void SetUp() override {
    FileSystemFixture::SetUp();
    // SetFileAttributesA returns zero on failure. A fatal failure here makes gtest skip the test
    // body, so no test runs against a read_only_ that is still writable.
    ASSERT_TRUE(SetFileAttributesA(read_only_.c_str(), FILE_ATTRIBUTE_READONLY));
  }
};

TEST_F(Win32FileSystemTest, OpenCodes) {
  const PathCase cases[] = {
      {file_, SUCCESS},
      {dir_.File("missing.txa"), ERR_FILE_NOT_FOUND},
      {dir_.File("no-such-folder\\file.txa"), ERR_PATH_NOT_FOUND},
      {file_ + "\\file.txa", ERR_PATH_NOT_FOUND},
      {"", ERR_INVALID_FILENAME},
      {dir_.File(std::string(300, 'n')), ERR_INVALID_FILENAME},
      {dir_.File("a<b.txa"), ERR_INVALID_FILENAME},
      {dir_.File("a|b.txa"), ERR_INVALID_FILENAME},
      {read_only_, ERR_ACCESS_DENIED},
      {folder_, ERR_ACCESS_DENIED},
      {"NUL", ERR_ACCESS_DENIED},
      {folder_ + "\\con.txa", ERR_ACCESS_DENIED},
      {"COM1", ERR_ACCESS_DENIED},
      {"\\\\.\\NUL", ERR_ACCESS_DENIED},
  };
  for (const auto& c : cases) EXPECT_EQ(Open(c.path), c.code) << c.path;
  // Opening a read-only file has no effect on it, even though the open itself was refused.
  EXPECT_EQ(ReadBytes(read_only_), CONTENT);
}

TEST_F(Win32FileSystemTest, CreateCodes) {
  const PathCase cases[] = {
      {dir_.File("new.txa"), SUCCESS},
      {dir_.File("no-such-folder\\new.txa"), ERR_PATH_NOT_FOUND},
      {file_ + "\\new.txa", ERR_PATH_NOT_FOUND},
      {dir_.File(std::string(300, 'n')), ERR_INVALID_FILENAME},
      {dir_.File("a<b.txa"), ERR_INVALID_FILENAME},
      {read_only_, ERR_ACCESS_DENIED},
      {folder_, ERR_ACCESS_DENIED},
      {"NUL", ERR_ACCESS_DENIED},
      {folder_ + "\\LPT1.txa", ERR_ACCESS_DENIED},
  };
  for (const auto& c : cases) EXPECT_EQ(Create(c.path), c.code) << c.path;
  // A successful Create leaves an empty file.
  EXPECT_EQ(ReadBytes(dir_.File("new.txa")), "");
  EXPECT_EQ(ReadBytes(read_only_), CONTENT) << "a refused create leaves the file alone";
  // The refused device name with an extension must not be created as an ordinary file in the
  // folder.
  EXPECT_FALSE(fs::exists(folder_ + "\\LPT1.txa"));
}

// file_ is removed in the first case, so the missing-file cases that follow do not depend on it.
TEST_F(Win32FileSystemTest, RemoveCodes) {
  const PathCase cases[] = {
      {file_, SUCCESS},
      {dir_.File("missing.txa"), ERR_FILE_NOT_FOUND},
      {dir_.File("no-such-folder\\file.txa"), ERR_PATH_NOT_FOUND},
      {dir_.File(std::string(300, 'n')), ERR_INVALID_FILENAME},
      {read_only_, ERR_ACCESS_DENIED},
      {folder_, ERR_ACCESS_DENIED},
      {"NUL", ERR_ACCESS_DENIED},
  };
  for (const auto& c : cases) EXPECT_EQ(Remove(c.path), c.code) << c.path;
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_EQ(ReadBytes(read_only_), CONTENT) << "a read-only file is never deleted";
  EXPECT_TRUE(fs::is_directory(folder_));
}

// PathOfLength builds a full path of exactly that many units. The program sets the limit itself:
// too_long can still be written through std::filesystem, yet Open, Create and Remove all refuse
// it, and its content stays.
TEST_F(Win32FileSystemTest, TheFullPathMayHave260CharactersButNoMore) {
  const std::string longest = PathOfLength(dir_.Path() / "a", 260);
  const std::string too_long = PathOfLength(dir_.Path() / "b", 261);
  WriteBytes(longest, CONTENT);
  WriteBytes(too_long, CONTENT);

  EXPECT_EQ(Open(longest), SUCCESS);
  EXPECT_EQ(Open(too_long), ERR_INVALID_FILENAME);
  EXPECT_EQ(Create(too_long), ERR_INVALID_FILENAME);
  EXPECT_EQ(Remove(too_long), ERR_INVALID_FILENAME);
  EXPECT_EQ(ReadBytes(too_long), CONTENT);
}

// Windows counts a path in UTF-16 units: 日 is one, U+1D11E two, whatever
// their UTF-8 bytes inside the program.
TEST_F(Win32FileSystemTest, TheFullPathLimitCountsAsWindowsCountsAPath) {
  const std::string japanese = "\xE6\x97\xA5";  // 日
  const std::string clef = "\xF0\x9D\x84\x9E";
  // Written past the system's MAX_PATH behind the "\\?\" prefix.
  const auto path_of = [](const std::string& utf8) {
    return fs::path(u8"\\\\?\\" + std::u8string(utf8.begin(), utf8.end()));
  };
  const auto repeated = [](const std::string& text, std::size_t times) {
    std::string result;
    for (std::size_t i = 0; i < times; ++i) result += text;
    return result;
  };
  // Parts of at most 80 units: the Unix side under Wine takes 255 bytes a part.
  std::string path = dir_.Path().string();
  // This adds folders of Japanese characters (one unit each) while more than 80 units remain,
  // leaving about 40 for the name. Starting from a 30-unit folder: 229 remain, so 80 are added
  // (L=111), then 148 remain, so 80 more (L=192), then 67 remain and the loop stops.
  while (260 - PathLength(path) - 1 > 80) {
    path += "\\" + repeated(japanese, std::min<std::size_t>(80, 260 - PathLength(path) - 1 - 40));
    fs::create_directory(path_of(path));
  }
  // This continues the trace. The name is the clef (2 units) plus 260-192-1-2=65 characters,
  // making longest 260 units. too_long adds one character, making 261.
  const std::string name = clef + repeated(japanese, 260 - PathLength(path) - 1 - 2);
  const std::string longest = path + "\\" + name;
  const std::string too_long = path + "\\" + japanese + name;
  ASSERT_EQ(PathLength(longest), 260u);
  WriteBytes(path_of(longest), CONTENT);
  WriteBytes(path_of(too_long), CONTENT);

  EXPECT_EQ(Open(longest), SUCCESS);
  EXPECT_EQ(Open(too_long), ERR_INVALID_FILENAME);
  // The failure cause tells the length refusal apart from other invalid names.
  EXPECT_EQ(LastFailureCause().kind, FailureKind::PathTooLong);
  EXPECT_EQ(Remove(longest), SUCCESS);
  EXPECT_FALSE(fs::exists(path_of(longest)));
  EXPECT_EQ(ReadBytes(path_of(too_long)), CONTENT);
}

// A name that is no well-formed UTF-8 (here an unpaired surrogate, which
// Windows would allow) is refused before the system sees any look-alike.
TEST_F(Win32FileSystemTest, ANameThatIsNoUnicodeIsRefused) {
  // The folder is taken as UTF-8 bytes, as the program's paths are, so that only the appended ED
  // A0 80 is malformed.
  const std::u8string folder = dir_.Path().u8string();
  const std::string name = std::string(folder.begin(), folder.end()) + "\\\xED\xA0\x80.txa";
  // The directory is counted before and after, which shows that none of the three operations
  // created anything under a substitute name.
  const auto before = std::distance(fs::directory_iterator(dir_.Path()), {});
  for (const auto operation : {&Open, &Create, &Remove}) {
    EXPECT_EQ(operation(name), ERR_INVALID_FILENAME);
    EXPECT_EQ(LastFailureCause().kind, FailureKind::UnusableName);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), {}), before);
}

// After the current directory moves into folder_, "..\file.txa" reaches file_ while a bare
// "file.txa" does not. This shows that relative names resolve against the system's current
// directory.
TEST_F(Win32FileSystemTest, RelativePathsResolveAgainstTheCurrentDirectory) {
  const fs::path before = fs::current_path();
  ASSERT_TRUE(SystemFileSystem().SetCurrentDirectory(folder_));
  EXPECT_EQ(Open("..\\file.txa"), SUCCESS);
  EXPECT_EQ(Open("file.txa"), ERR_FILE_NOT_FOUND);
  EXPECT_EQ(Create("new.txa"), SUCCESS);
  // The directory is restored before the absolute check, so later tests do not run from inside
  // folder_.
  fs::current_path(before);
  EXPECT_TRUE(fs::exists(fs::path(folder_) / "new.txa"));
}

// While one line file holds a file open, every other spelling of the same
// file is refused writing, creating and removing.
TEST_F(Win32FileSystemTest, AnOpenFileIsProtectedWhateverThePathSaysWithinTheProcess) {
  // Forward slashes, a different case, a hard link and a route through ".." each name file_
  // differently. Every one being refused shows that the protection follows the file, not the
  // spelling.
  std::string forward = file_, upper = dir_.File("FILE.TXA");
  for (char& c : forward) c = c == '\\' ? '/' : c;
  const std::string hard = dir_.File("hard.txa");
  fs::create_hard_link(file_, hard);

  LineFile holder(SystemFileSystem(), file_);
  ASSERT_EQ(holder.Open(MODE_READ_WRITE_DENY_WRITE), SUCCESS);
  for (const std::string& other : {file_, forward, upper, hard, folder_ + "\\..\\file.txa"}) {
    EXPECT_EQ(Open(other), ERR_ACCESS_DENIED) << other;
    EXPECT_EQ(Create(other), ERR_ACCESS_DENIED) << other;
    EXPECT_EQ(Remove(other), ERR_ACCESS_DENIED) << other;
  }
  EXPECT_EQ(ReadBytes(file_), CONTENT) << "others may still read it";
  holder.Close();
  // The file is reopened through the hard link, which shows the release holds for every name of
  // the file.
  EXPECT_EQ(Open(hard), SUCCESS) << "closing releases the file";
}

// The block scope ends the JobInChild before the last check, so the final Open shows that the
// child's exit freed the file.
TEST_F(Win32FileSystemTest, AnOpenFileIsProtectedFromOtherProcesses) {
  {
    // The child's conversion holds its input open from its start on.
    JobInChild holder(file_, dir_.File("out.txa"));
    // "busy" after Start means the child's conversion already holds its input open.
    ASSERT_EQ(holder.Start(), "busy");
    EXPECT_EQ(Open(file_), ERR_ACCESS_DENIED);
    EXPECT_EQ(Create(file_), ERR_ACCESS_DENIED);
    EXPECT_EQ(Remove(file_), ERR_ACCESS_DENIED);
    EXPECT_EQ(ReadBytes(file_), CONTENT) << "others may still read it";
  }
  EXPECT_EQ(Open(file_), SUCCESS) << "the ended child released it";
}

// A file that another program holds open for writing, or without letting
// others read, cannot be opened either.
TEST_F(Win32FileSystemTest, OpenIsRefusedWhileAnotherOpenerMayWrite) {
  // Another handle is opened with each access and sharing pair. Open succeeds only when that
  // opener reads and shares both reading and writing. Sharing only reading, or nothing, refuses
  // Open, and a writer refuses it as well.
  const struct {
    DWORD access, share;
    ResultCode code;
  } cases[] = {
      {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, SUCCESS},
      {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, ERR_ACCESS_DENIED},
      {GENERIC_READ, 0, ERR_ACCESS_DENIED},
      {GENERIC_READ, FILE_SHARE_READ, ERR_ACCESS_DENIED},
  };
  for (const auto& c : cases) {
    const HANDLE other = CreateFileA(file_.c_str(), c.access, c.share, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(file_), c.code) << c.access << " " << c.share;
    // Create empties the file, so any other open handle refuses it, even a reader that shares
    // everything.
    EXPECT_EQ(Create(file_), ERR_ACCESS_DENIED) << "nobody may hold a file that is emptied";
    // Each handle is closed before the next case, so the cases do not affect one another.
    CloseHandle(other);
  }
  EXPECT_EQ(ReadBytes(file_), CONTENT);
}

// Reads and writes name their offset in two 32-bit halves; the high one must
// not be lost. The file is sparse, so its hole costs no disk.
TEST_F(Win32FileSystemTest, OffsetsBeyond4GiBReachTheirPlace) {
  // 1 << 32 is 4294967296, the first offset whose high 32-bit half is nonzero.
  constexpr FileOffset k4GiB = FileOffset{1} << 32;
  const std::string big = dir_.File("big.txa");
  WriteBytes(big, "head");
  const HANDLE sparse = CreateFileA(big.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(sparse, INVALID_HANDLE_VALUE);
  DWORD ignored = 0;
  // Marking the file sparse keeps the gap between "head" and the 4 GiB write from being allocated
  // on disk.
  DeviceIoControl(sparse, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
  CloseHandle(sparse);

  std::unique_ptr<File> file;
  ASSERT_EQ(SystemFileSystem().OpenShared(big, file), SUCCESS);
  std::size_t written = 0;
  ASSERT_EQ(file->WriteAt(k4GiB + 10, std::string_view("tail"), written), SUCCESS);
  FileOffset size = 0;
  ASSERT_EQ(file->Size(size), SUCCESS);
  // "tail" is written at 4 GiB+10, so the file ends at 4 GiB+14.
  EXPECT_EQ(size, k4GiB + 14);
  char bytes[8] = {};
  std::size_t read = 0;
  // An 8-byte read at 4 GiB+8 reaches the end after 6 bytes: two zero bytes of the hole, then
  // "tail".
  ASSERT_EQ(file->ReadAt(k4GiB + 8, bytes, read), SUCCESS);
  EXPECT_EQ(std::string(bytes, read), std::string("\0\0tail", 6)) << "only the end of the file";
  ASSERT_EQ(file->ReadAt(0, bytes, read), SUCCESS);
  // At offset 0 the full 8 bytes come back: "head" followed by four zero bytes of the hole.
  EXPECT_EQ(std::string(bytes, read), std::string("head\0\0\0\0", 8));
  EXPECT_EQ(file->Close(), SUCCESS);
}

// Many system errors collapse into the program's codes. Sharing, lock, write-protect and disk-full
// errors all become ERR_ACCESS_DENIED. An error with no code of its own, such as ERROR_NOT_READY,
// passes through as its own number.
TEST(WindowsErrorMapping, MapsTheSystemErrorsToTheCodes) {
  const struct {
    DWORD error;
    ResultCode code;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, ERR_FILE_NOT_FOUND},
      {ERROR_PATH_NOT_FOUND, ERR_PATH_NOT_FOUND},
      {ERROR_INVALID_DRIVE, ERR_PATH_NOT_FOUND},
      {ERROR_BAD_NETPATH, ERR_PATH_NOT_FOUND},
      {ERROR_BAD_NET_NAME, ERR_PATH_NOT_FOUND},
      {ERROR_TOO_MANY_OPEN_FILES, ERR_TOO_MANY_OPEN_FILES},
      {ERROR_ACCESS_DENIED, ERR_ACCESS_DENIED},
      {ERROR_SHARING_VIOLATION, ERR_ACCESS_DENIED},
      {ERROR_LOCK_VIOLATION, ERR_ACCESS_DENIED},
      {ERROR_WRITE_PROTECT, ERR_ACCESS_DENIED},
      {ERROR_DISK_FULL, ERR_ACCESS_DENIED},
      {ERROR_INVALID_NAME, ERR_INVALID_FILENAME},
      {ERROR_FILENAME_EXCED_RANGE, ERR_INVALID_FILENAME},
      {ERROR_NOT_READY, static_cast<ResultCode>(ERROR_NOT_READY)},
      {ERROR_CRC, static_cast<ResultCode>(ERROR_CRC)},
  };
  for (const auto& c : cases) EXPECT_EQ(MapWindowsError(c.error), c.code) << c.error;
}

TEST(DeviceNames, AreToldFromFileNames) {
  const struct {
    const char* path;
    bool device;
  } cases[] = {
      {"NUL", true},
      {"nul", true},
      {"C:\\work\\NUL.txa", true},
      {"C:/work/aux", true},
      {"NUL  ", true},
      {"COM1", true},
      {"lpt9.txt", true},
      {"CONOUT$", true},
      {"C:\\work\\NUL:", true},
      {"\\\\.\\COM1", true},
      {"//./PhysicalDrive0", true},
      {"COM\xC2\xB9", true},         // COM¹
      {"lpt\xC2\xB3.txa", true},     // lpt³.txa
      {"COM\xC2\xB2 .txt", true},    // COM² .txt
      {"C:\\w\\LPT\xC2\xB9", true},  // LPT¹
      {"COM\xE2\x81\xB4", false},    // COM⁴: not one of the three
      {"COM\xC2\xB9\xC2\xB9", false},
      {"COM\xC2\xBA", false},  // º
      {"NULL", false},
      {"COM0", false},
      {"COM10", false},
      {"console.txa", false},
      {"C:\\NUL\\x.txa", false},
      {"x.nul", false},
      {"C:\\work\\file.txa", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NamesDevice(c.path), c.device) << c.path;
}

// Every path reaches the system in a form it takes at that length without
// the program being aware of long paths: from MAX_PATH units on (a new
// file's path beside a long output, or an output of 260) behind "\\?\".
TEST(SystemForm, TakesThePrefixWhereThePlainPathWouldBeTooLong) {
  // "C:\" (3) + 236 + "\" (1) gives 240 units. The UNC path is 15 units before its 250 characters,
  // so 265 in all.
  const std::wstring folder = L"C:\\" + std::wstring(236, L'f') + L"\\";      // 240 units
  const std::wstring unc = L"\\\\server\\share\\" + std::wstring(250, L'u');  // 265
  const struct {
    std::wstring full;
    std::wstring system;
  } cases[] = {
      {L"C:\\a.txa", L"C:\\a.txa"},
      {folder + std::wstring(19, L'n'), folder + std::wstring(19, L'n')},  // 259
      {folder + std::wstring(20, L'n'), L"\\\\?\\" + folder + std::wstring(20, L'n')},
      {folder + L".identstrip-0123456789.tmp", L"\\\\?\\" + folder + L".identstrip-0123456789.tmp"},
      {unc, L"\\\\?\\UNC\\server\\share\\" + std::wstring(250, L'u')},
      {L"\\\\?\\" + folder + std::wstring(20, L'n'), L"\\\\?\\" + folder + std::wstring(20, L'n')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SystemFormOfFullPath(c.full), c.system) << c.full.size();
  }
}

TEST(FullPath, MakesPathsAbsoluteAndNormal) {
  Win32FileSystem file_system;
  const std::string cwd = file_system.CurrentDirectory();
  // FullPath removes "." parts, doubled separators and a "..", and turns forward slashes into
  // backslashes. It resolves a relative name against CurrentDirectory and gives nullopt for an
  // empty path.
  EXPECT_EQ(file_system.FullPath("C:\\a\\.\\b\\\\c\\..\\d"), "C:\\a\\b\\d");
  EXPECT_EQ(file_system.FullPath("C:/a/b.txa"), "C:\\a\\b.txa");
  EXPECT_EQ(file_system.FullPath("x.txa"), (fs::path(cwd) / "x.txa").string());
  EXPECT_EQ(file_system.FullPath(""), std::nullopt);
}

}  // namespace
}  // namespace identstrip
