#include <fcntl.h>
#include <io.h>
#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>

#include "cli/descriptor_io.h"
#include "cli/stream_files.h"
#include "conversion/failure_cause.h"
#include "conversion/win32/win32_file_system.h"
#include "conversion/win32/windows_api.h"

namespace identstrip::cli {
namespace {

// The C runtime's calls leave the system's own error in _doserrno, which the
// cause carries and the code is made from, as for every other file. Errors
// that the runtime finds itself leave _doserrno at 0: a full disk is told as
// the system tells it, anything else has no cause and the system's nearest
// code.
ResultCode SystemFailure() {
  const int error = errno;
  if (_doserrno != 0) return MapWindowsError(static_cast<std::uint32_t>(_doserrno));
  if (error == ENOSPC) return MapWindowsError(ERROR_DISK_FULL);
  NoteFailure(FailureKind::None);
  switch (error) {
    case EMFILE:
      return ERR_TOO_MANY_OPEN_FILES;
    case EBADF:
      return static_cast<ResultCode>(ERROR_INVALID_HANDLE);
    case EINVAL:
      return static_cast<ResultCode>(ERROR_INVALID_PARAMETER);
    default:
      return static_cast<ResultCode>(ERROR_GEN_FAILURE);
  }
}

unsigned ChunkOf(std::size_t bytes) {
  return static_cast<unsigned>(std::min<std::size_t>(bytes, std::numeric_limits<int>::max() / 2));
}

}  // namespace

// The spool's copy shares its file position with the spool's descriptor, so
// every read seeks first.
ResultCode ReadSomeFromDescriptor(int fd, FileOffset offset, std::span<char> buffer,
                                  std::size_t& bytes_read) {
  bytes_read = 0;
  if (_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0) return SystemFailure();
  const int got = _read(fd, buffer.data(), ChunkOf(buffer.size()));
  if (got < 0) return SystemFailure();
  bytes_read = static_cast<std::size_t>(got);
  return SUCCESS;
}

ResultCode WriteSomeToDescriptor(int fd, std::span<const char> bytes, std::size_t& bytes_put) {
  bytes_put = 0;
  const int put = _write(fd, bytes.data(), ChunkOf(bytes.size()));
  if (put < 0) return SystemFailure();
  bytes_put = static_cast<std::size_t>(put);
  return SUCCESS;
}

ResultCode SizeOfDescriptor(int fd, FileOffset& size) {
  const __int64 length = _filelengthi64(fd);
  if (length < 0) return SystemFailure();
  size = static_cast<FileOffset>(length);
  return SUCCESS;
}

ResultCode DuplicateDescriptor(int fd, int& copy) {
  copy = _dup(fd);
  return copy < 0 ? SystemFailure() : SUCCESS;
}

ResultCode CloseDescriptor(int fd) {
  return _close(fd) == 0 ? SUCCESS : SystemFailure();
}

// A line file holds its file with writing denied to everybody else, so the
// redirection of standard output into it has already been refused by the
// system, before this program started.
bool HeldByALineFile(int) {
  return false;
}

ClosedStandardStreams OpenClosedStandardStreams() {
  ClosedStandardStreams closed;
  bool* const flags[] = {&closed.input, &closed.output, &closed.errors};
  for (int fd = 0; fd <= 2; ++fd) {
    const intptr_t handle = _get_osfhandle(fd);
    if (handle != -1 && handle != -2 && handle != 0) continue;
    *flags[fd] = true;
    const int null = _open("NUL", _O_RDWR | _O_BINARY);
    if (null < 0) {
      closed.unsafe = true;
      closed.null_device_error = errno;
    }
    if (null >= 0 && null != fd) {
      _dup2(null, fd);
      _close(null);
    }
    const DWORD standard[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    SetStdHandle(standard[fd], reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
  }
  return closed;
}

bool IsTerminal(int fd) {
  return _isatty(fd) != 0;
}

bool IsPipe(int fd) {
  const intptr_t handle = _get_osfhandle(fd);
  return handle != -1 && handle != -2 &&
         GetFileType(reinterpret_cast<HANDLE>(handle)) == FILE_TYPE_PIPE;
}

// The shell opened standard input's file with a share mode of its choosing;
// a conversion's own open of the file is what the sharing rules act on.
ResultCode HoldForReading(int) {
  return SUCCESS;
}

bool IsClosedPipe(FailureCause cause) {
  return cause.kind == FailureKind::System &&
         (cause.system_error == ERROR_NO_DATA || cause.system_error == ERROR_BROKEN_PIPE);
}

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace identstrip::cli
