#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "conversion/result_codes.h"

namespace identstrip {

using FileOffset = std::uint64_t;

// Which file an open file or a name stands for, however its name is spelled:
// its device and inode, or on Windows its volume's serial number and its file
// index.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The size and the last modification time, in the system's own units, of
// a file's contents at one moment.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Which file OpenReplacement found at the name, also when the file then
// could not be held.
struct ReplacingOpen {
  std::optional<FileIdentity> identity;
  // The contents' stamp of the file reached, where it was opened.
  std::optional<FileStamp> stamp;
};

// An open file, held with writing denied to every other opener. Offsets and
// sizes are 64-bit, so files beyond 4 GiB do not wrap. Failures also leave
// their cause in LastFailureCause().
class File {
 public:
  virtual ~File() = default;

  // Reads up to buffer.size() bytes at `offset`. Fewer bytes come back only at
  // the end of the file.
  virtual ResultCode ReadAt(FileOffset offset, std::span<char> buffer, std::size_t& bytes_read) = 0;

  // Writes all of `bytes` at `offset`; on failure `bytes_written` tells how many
  // reached the file.
  virtual ResultCode WriteAt(FileOffset offset, std::span<const char> bytes,
                             std::size_t& bytes_written) = 0;

  virtual ResultCode Size(FileOffset& size) = 0;

  // Asks the system to put the file's contents on disk.
  virtual ResultCode Commit() = 0;

  // Releases the file; the destructor releases it too.
  virtual ResultCode Close() = 0;

  // The file's identity; nothing for a stream, which is no file on a disk.
  virtual std::optional<FileIdentity> Identity() { return std::nullopt; }

  // Cuts the file to length 0.
  virtual ResultCode Truncate() { return ERR_ACCESS_DENIED; }

  // Deletes this file if `path` still names it, and does nothing to whatever
  // else the name may name by now (ERR_FILE_NOT_FOUND then). Only the system calls that a signal
  // handler may make are used, so an interrupted run can clean up with it.
  virtual ResultCode RemoveIfNamedBy(const std::string& /*path*/) { return ERR_ACCESS_DENIED; }

  // For a file opened by OpenReplacement: puts the complete file in place
  // under its name, or fails and leaves the name as it was. A file written
  // in place is where it belongs already.
  virtual ResultCode PutInPlace() { return SUCCESS; }

  // The name under which an unfinished file can be found, if it has one of
  // its own (a temporary that could not be removed); empty otherwise.
  virtual std::string TemporaryName() const { return {}; }

  // After PutInPlace: the name under which the file it replaced stays, when
  // that could not be removed; empty otherwise.
  virtual std::string EarlierFileName() const { return {}; }

  // What tells whether the file's contents changed: its size and last
  // modification time. Nothing for a stream.
  virtual std::optional<FileStamp> Stamp() { return std::nullopt; }
};

// The operating system's files as the line files need them, with the sharing
// rules: a file opened here may be read by others but not written, created
// anew or removed while it is open, whether the other opener is this process
// or another one.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file for reading and writing; others may only read it.
  virtual ResultCode OpenShared(std::string_view path, std::unique_ptr<File>& file) = 0;

  // Opens an existing file for reading only; others may read it too but not
  // write it while it is open. What others may not write may still be read:
  // a read-only file, or one on a read-only mount.
  virtual ResultCode OpenForReading(std::string_view /*path*/, std::unique_ptr<File>& /*file*/) {
    return ERR_ACCESS_DENIED;
  }

  // Opens a new file that is to take the place of the file at `path` only
  // once it is complete (PutInPlace); until then the name keeps what it
  // holds, and a file given up leaves nothing behind. The file at the name,
  // if there is one, is held for reading and writing with no other opener
  // allowed, and `how.identity` tells which it is, so that the caller can
  // judge it before writing.
  virtual ResultCode OpenReplacement(std::string_view /*path*/, std::unique_ptr<File>& /*file*/,
                                     ReplacingOpen& /*how*/) {
    return ERR_ACCESS_DENIED;
  }

  // The identity of the regular file that `path` names now, if any.
  virtual std::optional<FileIdentity> IdentityOf(std::string_view /*path*/) const {
    return std::nullopt;
  }

  // Creates the file, or empties an existing one, with exclusive access, and
  // releases it again; `created` tells the file it made: nothing when it
  // emptied one that was there, or when that is not known.
  virtual ResultCode CreateEmpty(std::string_view path, std::optional<FileIdentity>& created) = 0;

  virtual ResultCode Remove(std::string_view path) = 0;

  // Deletes the file at `path` only while it is the file `created`, still
  // empty and open nowhere else, as judged on the file opened at the name.
  // Any other file stays (ERR_FILE_NOT_FOUND when the name leads elsewhere,
  // ERR_ACCESS_DENIED when the file was written or is held).
  virtual ResultCode RemoveCreated(std::string_view /*path*/, const FileIdentity& /*created*/) {
    return ERR_ACCESS_DENIED;
  }

  // The path made absolute against the current directory and normalised,
  // without touching the disk; nothing when it cannot be expanded.
  virtual std::optional<std::string> FullPath(std::string_view path) const = 0;

  virtual bool IsDirectory(std::string_view path) const = 0;
  virtual std::string CurrentDirectory() const = 0;
  virtual bool SetCurrentDirectory(std::string_view path) = 0;

  // The platform's path separator ('/' or '\\').
  virtual char Separator() const = 0;
};

// The file system of the machine the program runs on.
FileSystem& SystemFileSystem();

}  // namespace identstrip
