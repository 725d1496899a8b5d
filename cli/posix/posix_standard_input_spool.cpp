/*
 * Copies standard input into an anonymous temporary file made with mkostemp and close-on-exec. The
 * file is unlinked at once, so only the descriptor keeps it alive. The bytes go across through a
 * 64 KiB buffer, and the destructor closes the descriptor.
 */
#include "cli/standard_input_spool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "cli/stream_names.h"
#include "conversion/failure_cause.h"
#include "conversion/posix/posix_file_system.h"

namespace identstrip::cli {
namespace {

constexpr std::size_t COPY_BUFFER_SIZE = 64 * 1024;

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

}  // namespace

StandardInputSpool::~StandardInputSpool() {
  if (fd_ >= 0) ::close(fd_);
}

ResultCode StandardInputSpool::CopyFrom(int source) {
  std::string name = TemporaryFolder() + "/identstrip-XXXXXX";
  std::vector<char> writable_name(name.begin(), name.end());
  writable_name.push_back('\0');
  // mkostemp rewrites the six X's in place, so it needs a writable, nul-ended copy of the name;
  // the real name is read back from that copy for later messages.
  const int fd = ::mkostemp(writable_name.data(), O_CLOEXEC);
  if (fd < 0) return Fail(MapErrno(errno, name, true), "create", name);
  name = writable_name.data();
  ::unlink(name.c_str());
  fd_ = fd;

  std::array<char, COPY_BUFFER_SIZE> buffer;
  for (;;) {
    const ssize_t got = ::read(source, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      NoteSystemError(static_cast<std::uint32_t>(error));
      return Fail(error, "read", std::string(STANDARD_INPUT_NAME));
    }
    // End of input means the spool is complete, even when it is empty.
    if (got == 0) return SUCCESS;
    // A write may take fewer bytes than asked, so the loop goes on from put_total until the whole
    // chunk that was read is in.
    for (ssize_t put_total = 0; put_total < got;) {
      const ssize_t put =
          ::write(fd_, buffer.data() + put_total, static_cast<std::size_t>(got - put_total));
      if (put < 0 && errno == EINTR) continue;
      // A full disk is a refusal to take the bytes, as for the line files.
      if (put <= 0) {
        // A write that takes zero bytes is noted as ENOSPC, so a full disk is reported as access
        // denied with that system error attached.
        NoteSystemError(static_cast<std::uint32_t>(put < 0 ? errno : ENOSPC));
        return Fail(ERR_ACCESS_DENIED, "write", name);
      }
      put_total += put;
    }
  }
}

}  // namespace identstrip::cli
