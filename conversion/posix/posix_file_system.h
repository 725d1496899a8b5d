#pragma once

#include "conversion/file_system.h"
#include "conversion/posix/posix_error_codes.h"

namespace identstrip {

// Files on Linux and other POSIX systems. Sharing is obtained with
// open-file-description locks, which hold between two descriptors of one
// process as well as between processes, and attach to the file itself (device
// and inode), however the path spells it.
class PosixFileSystem final : public FileSystem {
 public:
  ResultCode OpenShared(std::string_view path, std::unique_ptr<File>& file) override;
  ResultCode OpenForReading(std::string_view path, std::unique_ptr<File>& file) override;
  ResultCode OpenReplacement(std::string_view path, std::unique_ptr<File>& file,
                             ReplacingOpen& how) override;
  std::optional<FileIdentity> IdentityOf(std::string_view path) const override;
  ResultCode CreateEmpty(std::string_view path, std::optional<FileIdentity>& created) override;
  ResultCode Remove(std::string_view path) override;
  ResultCode RemoveCreated(std::string_view path, const FileIdentity& created) override;
  std::optional<std::string> FullPath(std::string_view path) const override;
  bool IsDirectory(std::string_view path) const override;
  std::string CurrentDirectory() const override;
  bool SetCurrentDirectory(std::string_view path) override;
  char Separator() const override { return '/'; }
};

// Opens `name`, relative to the folder `folder` (or AT_FDCWD), as the line
// files open a file: without blocking on a FIFO or a device, a regular file
// only, and with `flags` holding O_RDWR one that may be written. `fd` is -1
// on failure.
ResultCode OpenRegularFile(int folder, const std::string& name, int flags, int& fd);

// The line files' file behind `fd`, which it owns from now on.
std::unique_ptr<File> MakePosixFile(int fd);

// Takes the line files' lock on the whole open file behind `fd`: shared for a
// reader, exclusive for a writer. A conflict fails with 5 and the cause InUse;
// a file system without lock support lets it through.
ResultCode LockOpenFile(int fd, bool exclusive);

// Whether another open file holds a line file's lock on the file behind `fd`
// that would conflict with writing it: a reader's or a writer's.
bool HeldByALineFile(int fd);

// The regular file behind `fd`, if it is one.
std::optional<FileIdentity> IdentityOfDescriptor(int fd);

// The name through /proc that opens the very file behind `fd` again.
std::string ProcPathOf(int fd);

// The size and modification time of the file behind `fd`.
std::optional<FileStamp> StampOfDescriptor(int fd);

}  // namespace identstrip
