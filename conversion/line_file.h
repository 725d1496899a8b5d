#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/file_system.h"
#include "conversion/line_record.h"
#include "conversion/result_codes.h"

namespace identstrip {

// Reading asks the system for a quarter megabyte at a time, and only the
// part of a line that straddles the end, with the start of its page, is read
// twice.
inline constexpr std::size_t READ_BUFFER_SIZE = 256 * 1024;
// Appended lines are written once this many bytes are waiting, so the file on
// disk lags the appended lines by no more than that until PutInPlace or Close.
inline constexpr std::size_t FILE_BUFFER_SIZE = READ_BUFFER_SIZE;
static_assert(READ_BUFFER_SIZE >= FILE_BUFFER_SIZE);
// The unit in which the system caches a file's bytes. The buffer is aligned
// to it, reads start on a multiple of it, and writes that leave more lines to
// follow end on one.
inline constexpr std::size_t FILE_PAGE_SIZE = 4096;
inline constexpr std::string_view LINE_TERMINATOR = "\r\n";
inline constexpr std::size_t TAB_STOP = 8;
// The longest full path a line file accepts, in characters.
inline constexpr std::size_t MAX_FULL_PATH = 260;

enum OpenMode : std::uint8_t {
  // Read and write access (low four bits 2); other openers may read the file
  // but not write it (high four bits 2).
  MODE_READ_WRITE_DENY_WRITE = 0x22,
  // Read access only (low four bits 0), others denied writing as above: for
  // an input that is only read, which may then be a read-only file.
  MODE_READ_ONLY_DENY_WRITE = 0x20,
};

// A text file seen as a sequence of lines, each read into or written from the
// file's one LineRecord. Reading expands tabs, ends a line only at CR LF or at
// byte 26 and cuts lines longer than the record; writing drops the record's
// trailing blanks and ends every line with CR LF. Every operation returns its
// result code and leaves it in LastError(); a failure also leaves its cause in
// LastFailureCause().
class LineFile {
 public:
  // `path` is read when Create, Open or Remove runs; later changes to it do
  // not affect an open file.
  LineFile(FileSystem& file_system, const std::string& path);
  // The path is held by reference: a temporary would be gone before it is read.
  LineFile(FileSystem& file_system, std::string&& path) = delete;
  ~LineFile();
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  ResultCode Create();
  ResultCode Open(OpenMode mode);
  ResultCode Rewind();
  ResultCode ReadNext();
  // Passes over every line left, as ReadNext would one call at a time until
  // it fails, and counts them in `lines`; the result is that of the failing
  // ReadNext (33 at the end of the input), but the record stays as it was.
  // Counting a whole file this way looks at each line's bytes once and makes
  // no call per line.
  ResultCode SkipAll(std::int64_t& lines);
  ResultCode Append();

  // The short way through a file for a caller that passes most lines on
  // unchanged (identstrip-cli): from the next line on, lines go from this
  // file's read buffer to the output's write buffer in one copy, tabs expanded
  // on the way, where ReadNext, a copy between records and output.Append()
  // would copy each line three times. The output receives exactly what Append
  // would write from a record holding the line as ReadNext reads it. Passing
  // stops before the first line that ReadNext would cut, that ends at byte 26,
  // whose record would begin with `held_prefix`, or that the read buffer does
  // not hold whole: the caller goes on with ReadNext for that one. `passed` is
  // the number of lines passed. Both records stay as they were; a failure is
  // the output's. (plain_line_pass.cpp)
  ResultCode PassPlainLines(LineFile& output, std::string_view held_prefix, std::int64_t& passed);
  ResultCode Close();
  ResultCode Remove();
  // Remove, but only of the file that the last Create made, while the path
  // still leads to it, it is empty and nobody else holds it: a file that
  // was there already, or that another program has taken since, stays.
  ResultCode RemoveCreated();

  // Replacing a file safely, in steps, with a new file that takes the name
  // only when it is complete. OpenReplacement holds the file at the path, if
  // any, for reading and writing with no other opener allowed, and leaves it
  // as it is, so that the caller can compare Replaced() with the files it
  // must not write before Empty() cuts the new file to length 0. PutInPlace()
  // writes the appended lines, asks the system to put them on disk and puts
  // the new file in place of that one. Discard() drops the new file and never
  // touches the name; a file opened for reading only is refused, like Empty.
  // (line_file_replacing.cpp)
  ResultCode OpenReplacement();
  ResultCode Empty();
  ResultCode PutInPlace();
  ResultCode Discard();
  // The file at the path when it was last opened for replacing, if any.
  const std::optional<FileIdentity>& Replaced() const { return replaced_; }
  // The contents' stamp of that file, where it could be opened.
  const std::optional<FileStamp>& ReplacedStamp() const { return replaced_stamp_; }
  // The file last opened, or reached by a failed OpenReplacement.
  const std::optional<FileIdentity>& Identity() const { return identity_; }
  // The open file itself, for removal from a signal handler; null when closed.
  File* OpenedFile() const { return file_.get(); }

  // Whether the line last read was longer than the record and lost its end.
  bool LastLineWasCut() const { return last_line_cut_; }

  LineRecord& Record() { return record_; }
  const LineRecord& Record() const { return record_; }
  bool IsOpen() const { return file_ != nullptr; }
  // The path as it was when the file was last opened.
  const std::string& OpenedPath() const { return opened_path_; }

 private:
  ResultCode ResolvePath(std::string& name) const;
  ResultCode ReserveBuffer();
  ResultCode TakeOpenedFile(std::unique_ptr<File> file, std::string name, bool write_access);
  // Forgets what the buffer holds and where reading was: the file holds
  // `size` bytes.
  void StartOver(FileOffset size);
  ResultCode ReadLine();
  ResultCode SkipLine();
  // The plain-line pass's hold on the output's write buffer: room behind the
  // buffered bytes, and taking `bytes` written there into the file.
  char* WriteCursor() { return buffer_.get() + buffer_valid_; }
  std::size_t WriteRoom() const { return FILE_BUFFER_SIZE - buffer_valid_; }
  void TakeWritten(std::size_t bytes) {
    buffer_valid_ += bytes;
    known_size_ += bytes;
  }
  ResultCode SkipRestOfLine(FileOffset at);
  ResultCode FillBuffer(FileOffset offset);
  // Room for `bytes` more behind the buffered bytes, writing them out first
  // if need be. Most calls, one a line, find the room there without a call.
  ResultCode MakeRoom(std::size_t bytes) {
    return dirty_ && bytes <= WriteRoom() ? SUCCESS : WriteToMakeRoom(bytes);
  }
  ResultCode WriteToMakeRoom(std::size_t bytes);
  ResultCode Flush();
  ResultCode WriteBuffered(std::size_t count);
  ResultCode WriteOut();
  ResultCode CloseFile();
  void ReleaseFile();

  FileSystem& file_system_;
  const std::string& path_;
  std::unique_ptr<File> file_;
  std::string opened_path_;
  LineRecord record_;

  bool write_access_ = false;
  bool positioned_ = false;
  bool last_line_cut_ = false;
  std::optional<FileIdentity> identity_;
  std::optional<FileIdentity> replaced_;
  std::optional<FileStamp> replaced_stamp_;
  std::optional<FileIdentity> made_by_create_;
  FileOffset next_read_ = 0;
  FileOffset known_size_ = 0;

  // Read-ahead and write-behind window of READ_BUFFER_SIZE bytes, allocated
  // at Open: buffer_[0, buffer_valid_) holds the file's bytes from
  // buffer_offset_ on; `dirty_` when they are not yet written.
  struct PageAlignedDelete {
    void operator()(char* bytes) const {
      ::operator delete[](bytes, std::align_val_t{FILE_PAGE_SIZE});
    }
  };
  std::unique_ptr<char[], PageAlignedDelete> buffer_;
  FileOffset buffer_offset_ = 0;
  std::size_t buffer_valid_ = 0;
  bool dirty_ = false;
};

}  // namespace identstrip
