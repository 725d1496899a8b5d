#include "conversion/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "conversion/failure_cause.h"
#include "conversion/posix/posix_replacement_file.h"
#include "conversion/posix/posix_write_behind.h"

namespace identstrip {
namespace {

// A failed system call on a file already open.
ResultCode SystemFailure(int error) {
  return MapErrno(error, {});
}

std::optional<FileIdentity> IdentityOf(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
}

// A file with no write permission bit counts as read-only for everybody,
// root included, as the read-only attribute does on other systems.
bool MayBeWritten(const struct stat& info) {
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Reset(); }
  int get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }
  int Reset(int fd = -1) {
    const int result = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = fd;
    return result;
  }

 private:
  int fd_;
};

// What opening a file that is not a regular one would have said, without
// opening it: a folder opened for writing and a socket fail as the system
// fails them; anything else is refused by the line files' own rule.
ResultCode RefusedUnopened(const struct stat& info, int flags) {
  if (S_ISDIR(info.st_mode) && (flags & O_ACCMODE) != O_RDONLY) return MapErrno(EISDIR, {});
  if (S_ISSOCK(info.st_mode)) return MapErrno(ENXIO, {});
  return Refused(FailureKind::NotARegularFile);
}

// Opens `path` with `flags` (O_RDONLY or O_RDWR, and O_CREAT | O_EXCL to make
// it) without blocking, and accepts only a regular file, which must be one
// that may be written when it is opened for writing. An existing file is
// first reached with O_PATH, which opens nothing, and opened only once it is
// known to be a regular file: a device, a FIFO or a socket is refused before
// any driver or reader sees an open. The open then goes through /proc to the
// very file that was looked at.
ResultCode OpenRegular(const std::string& path, int flags, Descriptor& out, int folder = AT_FDCWD) {
  constexpr int ALWAYS = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  Descriptor descriptor(-1);
  struct stat info {};
  if ((flags & O_EXCL) != 0) {
    // O_EXCL makes a new regular file or nothing.
    descriptor.Reset(::openat(folder, path.c_str(), flags | ALWAYS, 0666));
    if (descriptor.get() < 0) return MapErrno(errno, path, true);
    if (fstat(descriptor.get(), &info) != 0) return SystemFailure(errno);
  } else {
    const Descriptor reached(::openat(folder, path.c_str(), O_PATH | O_CLOEXEC));
    if (reached.get() < 0) return MapErrno(errno, path);
    if (fstat(reached.get(), &info) != 0) return SystemFailure(errno);
    if (!S_ISREG(info.st_mode)) return RefusedUnopened(info, flags);
    descriptor.Reset(::open(ProcPathOf(reached.get()).c_str(), flags | ALWAYS));
    if (descriptor.get() < 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0) {
      // Without /proc the name is opened again; it must lead to the same file.
      descriptor.Reset(::openat(folder, path.c_str(), flags | ALWAYS));
      struct stat opened {};
      if (descriptor.get() >= 0 && (fstat(descriptor.get(), &opened) != 0 ||
                                    opened.st_dev != info.st_dev || opened.st_ino != info.st_ino)) {
        return Refused(FailureKind::MovedWhileWritten);
      }
    }
    if (descriptor.get() < 0) return MapErrno(errno, path);
  }
  if (!S_ISREG(info.st_mode)) return Refused(FailureKind::NotARegularFile);
  const bool for_writing = (flags & O_ACCMODE) != O_RDONLY;
  if (for_writing && (flags & O_EXCL) == 0 && !MayBeWritten(info)) {
    return Refused(FailureKind::ReadOnly);
  }
  const int fd = descriptor.get();
  if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) return SystemFailure(errno);
  out.Reset(descriptor.Release());
  return SUCCESS;
}

class PosixFile final : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { Close(); }

  ResultCode ReadAt(FileOffset offset, std::span<char> buffer, std::size_t& bytes_read) override {
    bytes_read = 0;
    while (bytes_read < buffer.size()) {
      const ssize_t got = ::pread(fd_, buffer.data() + bytes_read, buffer.size() - bytes_read,
                                  static_cast<off_t>(offset + bytes_read));
      if (got < 0) {
        if (errno == EINTR) continue;
        return SystemFailure(errno);
      }
      if (got == 0) break;
      bytes_read += static_cast<std::size_t>(got);
    }
    return SUCCESS;
  }

  ResultCode WriteAt(FileOffset offset, std::span<const char> bytes,
                     std::size_t& bytes_written) override {
    bytes_written = 0;
    while (bytes_written < bytes.size()) {
      const ssize_t put = ::pwrite(fd_, bytes.data() + bytes_written, bytes.size() - bytes_written,
                                   static_cast<off_t>(offset + bytes_written));
      if (put < 0) {
        if (errno == EINTR) continue;
        return SystemFailure(errno);
      }
      if (put == 0) return SystemFailure(ENOSPC);
      bytes_written += static_cast<std::size_t>(put);
    }
    write_behind_.Written(fd_, offset + bytes_written);
    return SUCCESS;
  }

  ResultCode Size(FileOffset& size) override {
    struct stat info {};
    if (fstat(fd_, &info) != 0) return SystemFailure(errno);
    size = static_cast<FileOffset>(info.st_size);
    return SUCCESS;
  }

  ResultCode Commit() override {
    if (::fsync(fd_) != 0) return SystemFailure(errno);
    if (const int failure = write_behind_.Failure(); failure != 0) return SystemFailure(failure);
    return SUCCESS;
  }

  ResultCode Close() override {
    if (fd_ < 0) return SUCCESS;
    // The descriptor is gone after close() whatever it returns; retrying is wrong.
    const int result = ::close(std::exchange(fd_, -1));
    return result == 0 ? SUCCESS : SystemFailure(errno);
  }

  std::optional<FileIdentity> Identity() override { return IdentityOfDescriptor(fd_); }

  std::optional<FileStamp> Stamp() override { return StampOfDescriptor(fd_); }

  int Fd() const { return fd_; }

  ResultCode Truncate() override {
    if (::ftruncate(fd_, 0) != 0) return MapErrno(errno, {});
    write_behind_.Restart();
    return SUCCESS;
  }

  // The name is unlinked only while it names this file itself. When it is a
  // symbolic link to this file, the link is left alone and the file emptied,
  // so that what stays behind never looks complete. A signal handler calls
  // this, so it notes no cause.
  ResultCode RemoveIfNamedBy(const std::string& path) override {
    struct stat mine {};
    struct stat named {};
    if (fstat(fd_, &mine) != 0) return ResultCodeOfErrno(errno);
    if (::lstat(path.c_str(), &named) == 0 && named.st_dev == mine.st_dev &&
        named.st_ino == mine.st_ino) {
      return ::unlink(path.c_str()) == 0 ? SUCCESS : ResultCodeOfErrno(errno);
    }
    if (::stat(path.c_str(), &named) == 0 && named.st_dev == mine.st_dev &&
        named.st_ino == mine.st_ino) {
      return ::ftruncate(fd_, 0) == 0 ? SUCCESS : ResultCodeOfErrno(errno);
    }
    return ERR_FILE_NOT_FOUND;
  }

 private:
  int fd_;
  WriteBehind write_behind_;
};

}  // namespace

ResultCode OpenRegularFile(int folder, const std::string& name, int flags, int& fd) {
  Descriptor opened(-1);
  const ResultCode code = OpenRegular(name, flags, opened, folder);
  fd = opened.Release();
  return code;
}

std::unique_ptr<File> MakePosixFile(int fd) {
  return std::make_unique<PosixFile>(fd);
}

// An open-file-description lock on the whole file: `exclusive` conflicts with
// every other lock; a shared lock conflicts only with an exclusive one.
// File systems without lock support are let through: there is nobody to
// share with that we could detect.
ResultCode LockOpenFile(int fd, bool exclusive) {
  struct flock lock {};
  lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return SUCCESS;
  if (errno == EAGAIN || errno == EACCES) return Refused(FailureKind::InUse);
  if (errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP) return SUCCESS;
  return SystemFailure(errno);
}

// The line files lock what they hold open; a lock of another open file that
// would conflict with writing shows that one of them does.
bool HeldByALineFile(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return IdentityOf(info);
}

std::string ProcPathOf(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

std::optional<FileStamp> StampOfDescriptor(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return std::nullopt;
  return FileStamp{
      static_cast<std::uint64_t>(info.st_size),
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

ResultCode PosixFileSystem::OpenShared(std::string_view path, std::unique_ptr<File>& file) {
  const std::string name(path);
  Descriptor fd(-1);
  if (const ResultCode code = OpenRegular(name, O_RDWR, fd); code != SUCCESS) return code;
  if (const ResultCode code = LockOpenFile(fd.get(), true); code != SUCCESS) return code;
  file = std::make_unique<PosixFile>(fd.Release());
  return SUCCESS;
}

ResultCode PosixFileSystem::CreateEmpty(std::string_view path,
                                        std::optional<FileIdentity>& created) {
  created.reset();
  const std::string name(path);
  Descriptor fd(-1);
  ResultCode code = OpenRegular(name, O_RDWR | O_CREAT | O_EXCL, fd);
  const bool made = code == SUCCESS;
  if (code != SUCCESS && LastFailureWasErrno(EEXIST)) code = OpenRegular(name, O_RDWR, fd);
  if (code != SUCCESS) return code;
  // Emptying happens only under the exclusive lock, so a file that somebody
  // holds open is left exactly as it was.
  if (const ResultCode locked = LockOpenFile(fd.get(), true); locked != SUCCESS) return locked;
  if (::ftruncate(fd.get(), 0) != 0) return MapErrno(errno, name);
  if (made) created = IdentityOfDescriptor(fd.get());
  return fd.Reset() == 0 ? SUCCESS : SystemFailure(errno);
}

// The file is opened and judged before the name goes: another run that holds
// it, or has written it, keeps it.
ResultCode PosixFileSystem::RemoveCreated(std::string_view path, const FileIdentity& created) {
  const std::string name(path);
  Descriptor fd(-1);
  if (const ResultCode code = OpenRegular(name, O_RDONLY, fd); code != SUCCESS) return code;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return SystemFailure(errno);
  if (identstrip::IdentityOf(info) != created) return ERR_FILE_NOT_FOUND;
  if (const ResultCode code = LockOpenFile(fd.get(), false); code != SUCCESS) return code;
  if (HeldByALineFile(fd.get()) || info.st_size != 0) return Refused(FailureKind::InUse);
  struct stat named {};
  if (::lstat(name.c_str(), &named) != 0 || identstrip::IdentityOf(named) != created) {
    return ERR_FILE_NOT_FOUND;
  }
  return ::unlink(name.c_str()) == 0 ? SUCCESS : MapErrno(errno, name);
}

// The input's lock is shared: it conflicts only with the exclusive lock of a
// line file that may write the file, so any number of conversions may read
// one file while none may change it.
ResultCode PosixFileSystem::OpenForReading(std::string_view path, std::unique_ptr<File>& file) {
  const std::string name(path);
  Descriptor fd(-1);
  if (const ResultCode code = OpenRegular(name, O_RDONLY, fd); code != SUCCESS) return code;
  if (const ResultCode code = LockOpenFile(fd.get(), false); code != SUCCESS) return code;
  file = std::make_unique<PosixFile>(fd.Release());
  return SUCCESS;
}

ResultCode PosixFileSystem::OpenReplacement(std::string_view path, std::unique_ptr<File>& file,
                                            ReplacingOpen& how) {
  return OpenPosixReplacement(std::string(path), file, how);
}

std::optional<FileIdentity> PosixFileSystem::IdentityOf(std::string_view path) const {
  struct stat info {};
  if (::stat(std::string(path).c_str(), &info) != 0) return std::nullopt;
  return identstrip::IdentityOf(info);
}

ResultCode PosixFileSystem::Remove(std::string_view path) {
  const std::string name(path);
  struct stat link_info {};
  if (::lstat(name.c_str(), &link_info) != 0) return MapErrno(errno, name);
  struct stat info {};
  const bool target_exists = ::stat(name.c_str(), &info) == 0;
  if (target_exists && S_ISDIR(info.st_mode)) return Refused(FailureKind::NotARegularFile);
  if (target_exists && !MayBeWritten(info)) return Refused(FailureKind::ReadOnly);

  // A shared lock, held until the name is gone, fails while a line file holds
  // the file open for writing and keeps any from starting to; one that only
  // reads it holds a shared lock too, which only a look at the locks shows.
  Descriptor fd(-1);
  if (target_exists && S_ISREG(info.st_mode)) {
    if (const ResultCode code = OpenRegular(name, O_RDONLY, fd); code != SUCCESS) return code;
    if (const ResultCode code = LockOpenFile(fd.get(), false); code != SUCCESS) return code;
    if (HeldByALineFile(fd.get())) return Refused(FailureKind::InUse);
  }
  if (::unlink(name.c_str()) != 0) {
    const ResultCode code = MapErrno(errno, name);
    return code == ERR_FILE_NOT_FOUND || code == ERR_PATH_NOT_FOUND ? code : ERR_ACCESS_DENIED;
  }
  return SUCCESS;
}

std::optional<std::string> PosixFileSystem::FullPath(std::string_view path) const {
  if (path.empty()) return std::nullopt;
  std::string absolute;
  if (path.front() != '/') {
    absolute = CurrentDirectory();
    if (absolute.empty()) return std::nullopt;
    absolute += '/';
  }
  absolute += path;

  // Lexical normalisation: drop empty and "." parts, let ".." take one back.
  std::vector<std::string_view> parts;
  std::string_view rest(absolute);
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string full;
  for (const auto part : parts) {
    full += '/';
    full += part;
  }
  if (full.empty()) full.push_back('/');
  if (path.back() == '/' && full.back() != '/') full += '/';
  return full;
}

bool PosixFileSystem::IsDirectory(std::string_view path) const {
  struct stat info {};
  return ::stat(std::string(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string PosixFileSystem::CurrentDirectory() const {
  std::vector<char> buffer(PATH_MAX);
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return {};
  return buffer.data();
}

bool PosixFileSystem::SetCurrentDirectory(std::string_view path) {
  return ::chdir(std::string(path).c_str()) == 0;
}

std::string SystemErrorText(std::uint32_t error) {
  return std::strerror(static_cast<int>(error));
}

FileSystem& SystemFileSystem() {
  static PosixFileSystem file_system;
  return file_system;
}

}  // namespace identstrip
