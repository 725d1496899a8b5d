/*
 * Maps each listed result code to its display name, and keeps the last result code and the last
 * failure cause in two file-level variables shared by the whole program. The Set functions
 * overwrite them and the Last functions read them back, so each new operation's result replaces
 * the one before.
 */
#include "conversion/result_codes.h"

#include "conversion/failure_cause.h"

namespace identstrip {
namespace {
ResultCode last_error = SUCCESS;
FailureCause last_cause;
}  // namespace

std::string_view ResultCodeName(ResultCode code) {
  switch (code) {
    case SUCCESS:
      return "Success";
    case ERR_FILE_NOT_FOUND:
      return "File Not Found";
    case ERR_PATH_NOT_FOUND:
      return "Path Not Found";
    case ERR_TOO_MANY_OPEN_FILES:
      return "Too Many Open Files";
    case ERR_ACCESS_DENIED:
      return "Access Denied";
    case ERR_NOT_ENOUGH_MEMORY:
      return "Not Enough Memory";
    case ERR_RECORD_NOT_AVAILABLE:
      return "Record Not Available";
    case ERR_FILE_NOT_OPEN:
      return "File Not Open";
    case ERR_INVALID_FILENAME:
      return "Invalid Filename";
    case ERR_FILE_ALREADY_OPEN:
      return "File Already Open";
    // Any unlisted code, such as a number passed on from the operating system, falls here and gets
    // an empty view.
    default:
      return {};
  }
}

ResultCode LastError() {
  return last_error;
}
void SetLastError(ResultCode code) {
  last_error = code;
}

FailureCause LastFailureCause() {
  return last_cause;
}
void SetLastFailureCause(FailureCause cause) {
  last_cause = cause;
}

}  // namespace identstrip
