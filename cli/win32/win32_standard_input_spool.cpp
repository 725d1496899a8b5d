#include <fcntl.h>
#include <io.h>

#include <array>
#include <cerrno>
#include <string>

#include "cli/standard_input_spool.h"
#include "cli/stream_names.h"
#include "conversion/failure_cause.h"
#include "conversion/win32/utf16.h"
#include "conversion/win32/win32_file_system.h"
#include "conversion/win32/windows_api.h"

namespace identstrip::cli {
namespace {

constexpr std::size_t COPY_BUFFER_SIZE = 64 * 1024;

}  // namespace

StandardInputSpool::~StandardInputSpool() {
  if (fd_ >= 0) _close(fd_);
}

ResultCode StandardInputSpool::CopyFrom(int source) {
  wchar_t folder[MAX_PATH + 1];
  const DWORD folder_length = GetTempPathW(MAX_PATH + 1, folder);
  if (folder_length == 0 || folder_length > MAX_PATH) {
    return Fail(MapWindowsError(GetLastError()), "create", "%TEMP%");
  }
  // GetTempFileNameW makes a file of a name nobody else has; it is opened
  // again to be deleted by the system with its last handle. The wide
  // functions find the folder whatever characters its name holds.
  wchar_t wide_name[MAX_PATH];
  if (GetTempFileNameW(folder, L"ist", 0, wide_name) == 0) {
    return Fail(MapWindowsError(GetLastError()), "create", Utf8FromWide(folder));
  }
  const std::string name = Utf8FromWide(wide_name);
  const HANDLE handle =
      CreateFileW(wide_name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const ResultCode code = MapWindowsError(GetLastError());
    DeleteFileW(wide_name);
    return Fail(code, "create", name);
  }
  fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
  if (fd_ < 0) {
    CloseHandle(handle);
    NoteFailure(FailureKind::None);
    return Fail(ERR_TOO_MANY_OPEN_FILES, "create", name);
  }

  std::array<char, COPY_BUFFER_SIZE> buffer;
  for (;;) {
    const int got = _read(source, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (got < 0) {
      const int error = errno;
      if (_doserrno != 0) {
        NoteSystemError(static_cast<std::uint32_t>(_doserrno));
      } else {
        NoteFailure(FailureKind::None);
      }
      return Fail(error, "read", std::string(STANDARD_INPUT_NAME));
    }
    if (got == 0) return SUCCESS;
    for (int put_total = 0; put_total < got;) {
      const int put =
          _write(fd_, buffer.data() + put_total, static_cast<unsigned>(got - put_total));
      // A full disk is a refusal to take the bytes, as for the line files.
      if (put <= 0) {
        NoteSystemError(put < 0 && _doserrno != 0 ? static_cast<std::uint32_t>(_doserrno)
                                                  : ERROR_DISK_FULL);
        return Fail(ERR_ACCESS_DENIED, "write", name);
      }
      put_total += put;
    }
  }
}

}  // namespace identstrip::cli
