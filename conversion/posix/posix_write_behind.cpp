#include "conversion/posix/posix_write_behind.h"

#include <fcntl.h>

#include <cerrno>

namespace identstrip {
namespace {

// The disk is asked to start on every megabyte as it is completed...
constexpr std::uint64_t STEP = 1 << 20;
// ...and the bytes further behind than this are waited for, so that no more
// than about this much of the file waits in memory for the disk.
constexpr std::uint64_t WINDOW = 16 << 20;

}  // namespace

void WriteBehind::Written(int fd, std::uint64_t end) {
  if (refused_ || failure_ != 0 || end < started_ + STEP) return;
  if (!Hint(fd, started_, end, SYNC_FILE_RANGE_WRITE)) return;
  started_ = end;
  if (started_ - waited_ <= WINDOW) return;
  const std::uint64_t target = started_ - WINDOW;
  if (Hint(fd, waited_, target,
           SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER)) {
    waited_ = target;
  }
}

bool WriteBehind::Hint(int fd, std::uint64_t from, std::uint64_t to, unsigned flags) {
  if (::sync_file_range(fd, static_cast<off64_t>(from), static_cast<off64_t>(to - from), flags) ==
      0) {
    return true;
  }
  if (errno == EINVAL || errno == ENOSYS || errno == ESPIPE || errno == EOPNOTSUPP) {
    refused_ = true;
  } else if (errno != EINTR && errno != ENOMEM) {
    failure_ = errno;
  }
  return false;
}

}  // namespace identstrip
