// identstrip-cli with system calls that fail on demand, for what file systems
// rarely show: IDENTSTRIP_FAULTS holds "no-tmpfile" (a file system without
// O_TMPFILE), "no-exchange" (renameat2 refuses its flags with EINVAL, as a
// file system without RENAME_EXCHANGE and RENAME_NOREPLACE does),
// "no-unlink" (unlinkat fails with EPERM, as in an append-only folder),
// "close-fails" (closing a file open for writing reports EIO, as a network
// file system may when it writes back late) and "folder-fsync-fails"
// (committing a folder reports EIO), in any combination. Linked with
// --wrap=openat,unlinkat,close,renameat2,fsync, so the program's own calls
// come through here.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

extern "C" {
int __real_openat(int folder, const char* path, int flags, ...);
int __real_unlinkat(int folder, const char* path, int flags);
int __real_close(int fd);
int __real_renameat2(int from_folder, const char* from, int to_folder, const char* to,
                     unsigned flags);
int __real_fsync(int fd);
}

namespace {

bool Fault(const char* name) {
  const char* faults = std::getenv("IDENTSTRIP_FAULTS");
  return faults != nullptr && std::strstr(faults, name) != nullptr;
}

}  // namespace

extern "C" int __wrap_openat(int folder, const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  if ((flags & O_TMPFILE) == O_TMPFILE && Fault("no-tmpfile")) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return __real_openat(folder, path, flags, mode);
}

extern "C" int __wrap_unlinkat(int folder, const char* path, int flags) {
  if (Fault("no-unlink")) {
    errno = EPERM;
    return -1;
  }
  return __real_unlinkat(folder, path, flags);
}

extern "C" int __wrap_close(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  const bool written = flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const int result = __real_close(fd);
  if (result == 0 && written && regular && Fault("close-fails")) {
    errno = EIO;
    return -1;
  }
  return result;
}

extern "C" int __wrap_renameat2(int from_folder, const char* from, int to_folder, const char* to,
                                unsigned flags) {
  if (flags != 0 && Fault("no-exchange")) {
    errno = EINVAL;
    return -1;
  }
  return __real_renameat2(from_folder, from, to_folder, to, flags);
}

extern "C" int __wrap_fsync(int fd) {
  struct stat info {};
  if (Fault("folder-fsync-fails") && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    errno = EIO;
    return -1;
  }
  return __real_fsync(fd);
}
