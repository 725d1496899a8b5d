#pragma once

#include "conversion/failure_cause.h"
#include "conversion/result_codes.h"

// How the line file's operations, spread over a few files, leave their result.
namespace identstrip::line_file_detail {

inline ResultCode Report(ResultCode code) {
  SetLastError(code);
  return code;
}

// A failure of the line file's own rules, not of the system.
inline ResultCode Refuse(ResultCode code, FailureKind kind = FailureKind::None) {
  NoteFailure(kind);
  return Report(code);
}

}  // namespace identstrip::line_file_detail
