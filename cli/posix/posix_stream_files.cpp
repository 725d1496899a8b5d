#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "cli/descriptor_io.h"
#include "cli/stream_files.h"
#include "conversion/failure_cause.h"
#include "conversion/posix/posix_file_system.h"

namespace identstrip::cli {
namespace {

ResultCode SystemFailure(int error) {
  return MapErrno(error, {});
}

}  // namespace

ResultCode ReadSomeFromDescriptor(int fd, FileOffset offset, std::span<char> buffer,
                                  std::size_t& bytes_read) {
  bytes_read = 0;
  ssize_t got;
  do {
    got = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
  } while (got < 0 && errno == EINTR);
  if (got < 0) return SystemFailure(errno);
  bytes_read = static_cast<std::size_t>(got);
  return SUCCESS;
}

ResultCode WriteSomeToDescriptor(int fd, std::span<const char> bytes, std::size_t& bytes_put) {
  bytes_put = 0;
  ssize_t put;
  do {
    put = ::write(fd, bytes.data(), bytes.size());
  } while (put < 0 && errno == EINTR);
  if (put < 0) return SystemFailure(errno);
  bytes_put = static_cast<std::size_t>(put);
  return SUCCESS;
}

ResultCode SizeOfDescriptor(int fd, FileOffset& size) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return SystemFailure(errno);
  size = static_cast<FileOffset>(info.st_size);
  return SUCCESS;
}

ResultCode DuplicateDescriptor(int fd, int& copy) {
  copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  return copy < 0 ? SystemFailure(errno) : SUCCESS;
}

ResultCode CloseDescriptor(int fd) {
  return ::close(fd) == 0 ? SUCCESS : SystemFailure(errno);
}

bool HeldByALineFile(int fd) {
  return identstrip::HeldByALineFile(fd);
}

void UseBinaryStandardStreams() {}

ClosedStandardStreams OpenClosedStandardStreams() {
  ClosedStandardStreams closed;
  bool* const flags[] = {&closed.input, &closed.output, &closed.errors};
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    *flags[fd] = true;
    // The lowest free number is taken, which is this one: the lower ones are
    // open by now.
    const int null = ::open("/dev/null", O_RDWR | O_NOCTTY);
    if (null < 0) {
      closed.unsafe = true;
      closed.null_device_error = errno;
    }
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
  return closed;
}

bool IsTerminal(int fd) {
  return ::isatty(fd) == 1;
}

bool IsPipe(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
}

// The lock belongs to an open file description, which the process that
// started the run may share (a script's own standard input): locked there, the
// file would stay held after the run, until that process closed it. So a
// regular file is opened anew and the lock taken on that description, which
// stays open for the rest of the run and goes with it; only where it cannot be
// reopened is the shared one locked.
ResultCode HoldForReading(int fd) {
  int held = fd;
  if (const auto identity = identstrip::IdentityOfDescriptor(fd)) {
    const std::string own_path = "/proc/self/fd/" + std::to_string(fd);
    const int own = ::open(own_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (own >= 0 && identstrip::IdentityOfDescriptor(own) == identity) {
      held = own;
    } else if (own >= 0) {
      ::close(own);
    }
  }
  const ResultCode code = LockOpenFile(held, false);
  if (code == SUCCESS) return SUCCESS;
  if (held != fd) ::close(held);
  // Only a conversion writing the file stops the run; any other failure to
  // lock leaves the identity checks to guard it.
  return LastFailureCause().kind == FailureKind::InUse ? code : SUCCESS;
}

bool IsClosedPipe(FailureCause cause) {
  return cause.kind == FailureKind::System && cause.system_error == EPIPE;
}

}  // namespace identstrip::cli
