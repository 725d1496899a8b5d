/*
 * Turns errno values into the line files' result codes, numbered as Windows numbers the same
 * failures. ResultCodeOfErrno is a switch alone, with no disk access and nothing noted. MapErrno
 * notes the errno as the failure cause first, and only for ENOENT looks at the disk.
 * LastFailureWasErrno compares the last noted cause with a System cause of that errno.
 */
#include "conversion/posix/posix_error_codes.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

#include "conversion/failure_cause.h"

namespace identstrip {
namespace {

// Windows's numbers for failures that have no code of their own among the
// line files' codes; the window shows them as they are.
constexpr ResultCode WINDOWS_INVALID_HANDLE = 6;
constexpr ResultCode WINDOWS_NOT_SAME_DEVICE = 17;
constexpr ResultCode WINDOWS_GENERAL_FAILURE = 31;
constexpr ResultCode WINDOWS_NOT_SUPPORTED = 50;
constexpr ResultCode WINDOWS_DEVICE_NOT_THERE = 55;
constexpr ResultCode WINDOWS_FILE_EXISTS = 80;
constexpr ResultCode WINDOWS_INVALID_PARAMETER = 87;
constexpr ResultCode WINDOWS_BROKEN_PIPE = 109;
constexpr ResultCode WINDOWS_FOLDER_NOT_EMPTY = 145;
constexpr ResultCode WINDOWS_FILE_TOO_LARGE = 223;
constexpr ResultCode WINDOWS_DEVICE_ERROR = 1117;

// The folder part of a path: "." for a bare name, "/" for a name right under the root, and "a/b/c"
// gives "a/b".
std::string ParentOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

ResultCode ResultCodeOfErrno(int error) {
  switch (error) {
    case 0:
      return SUCCESS;
    case ENOENT:
      return ERR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
      return ERR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
      return ERR_TOO_MANY_OPEN_FILES;
    // A full disk is refused access on Windows too.
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case EAGAIN:
    case ENOSPC:
    case EDQUOT:
      return ERR_ACCESS_DENIED;
    case ENOMEM:
      return ERR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG:
    case EILSEQ:
      return ERR_INVALID_FILENAME;
    case EBADF:
      return WINDOWS_INVALID_HANDLE;
    case EXDEV:
      return WINDOWS_NOT_SAME_DEVICE;
    case ENOSYS:
    case EOPNOTSUPP:
      return WINDOWS_NOT_SUPPORTED;
    case ENXIO:
    case ENODEV:
      return WINDOWS_DEVICE_NOT_THERE;
    case EEXIST:
      return WINDOWS_FILE_EXISTS;
    case EINVAL:
      return WINDOWS_INVALID_PARAMETER;
    case EPIPE:
      return WINDOWS_BROKEN_PIPE;
    case ENOTEMPTY:
      return WINDOWS_FOLDER_NOT_EMPTY;
    case EFBIG:
      return WINDOWS_FILE_TOO_LARGE;
    case EIO:
      return WINDOWS_DEVICE_ERROR;
    // Any errno not listed becomes the general failure, never another failure's code.
    default:
      return WINDOWS_GENERAL_FAILURE;
  }
}

ResultCode MapErrno(int error, const std::string& path, bool creating) {
  NoteSystemError(static_cast<std::uint32_t>(error));
  // Only ENOENT needs a look at the disk.
  if (error != ENOENT) return ResultCodeOfErrno(error);
  if (creating) return ERR_PATH_NOT_FOUND;
  struct stat info {};
  const std::string parent = ParentOf(path);
  // A path of "" has parent ".", which is a folder, so ENOENT there gives File Not Found. Where
  // the parent cannot be read or is not a folder, as for "gone/x", it is Path Not Found.
  if (::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return ERR_FILE_NOT_FOUND;
  return ERR_PATH_NOT_FOUND;
}

bool LastFailureWasErrno(int error) {
  return LastFailureCause() == FailureCause{FailureKind::System, static_cast<std::uint32_t>(error)};
}

}  // namespace identstrip
