// identstrip-cli with system calls that fail on demand, for what file systems
// rarely show: IDENTSTRIP_FAULTS holds "no-tmpfile" (a file system without
// O_TMPFILE), "no-unlink" (unlinkat fails with EPERM, as in an append-only
// folder) and "close-fails" (closing a file open for writing reports EIO, as
// a network file system may when it writes back late), in any combination.
// Linked with --wrap=openat,unlinkat,close, so the program's own calls come
// through here.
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
