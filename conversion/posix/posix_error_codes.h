#pragma once

#include <string>

#include "conversion/result_codes.h"

namespace identstrip {

// How a POSIX system's errno becomes a result code, in one place. The codes
// are those Windows gives for the same failure, so that the window reports a
// failure by the same number on every system, and no errno is ever read as
// the code of another failure (EIO is 5, which is Access Denied). The errno
// itself travels in the failure cause, where the command line finds the
// system's words for it.

// The result code for `error`, with no look at the disk and no cause noted:
// safe in a signal handler. ENOENT is File Not Found here.
ResultCode ResultCodeOfErrno(int error);

// The result code for a failed system call on `path`, which is also noted as
// the failure's cause. ENOENT is told apart by whether the folder exists (2 for
// a missing file, 3 for a missing folder); while creating, a missing folder is
// the only way to get it.
ResultCode MapErrno(int error, const std::string& path, bool creating = false);

// Whether the most recent failure was the system's `error`.
bool LastFailureWasErrno(int error);

}  // namespace identstrip
