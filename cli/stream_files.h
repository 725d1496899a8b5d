#pragma once

#include <memory>

#include "conversion/failure_cause.h"
#include "conversion/file_system.h"

namespace identstrip::cli {

// The standard streams as files, and what the platform does with them.

// The spooled standard input behind `spool_fd`, read only, as a file of its
// own that may be closed without closing the spool.
ResultCode OpenSpoolCopy(int spool_fd, std::unique_ptr<File>& file);

// A stream written from its first byte on, in order. The descriptor belongs
// to the process and stays open.
std::unique_ptr<File> MakeStreamOutputFile(int fd);

// Whether a line file, in this process or another, holds the file behind `fd`
// open, so that writing to `fd` would change a file in use.
bool HeldByALineFile(int fd);

// The standard streams carry the bytes as they are, with no line-end or
// end-of-file translation, so that every platform writes the same bytes.
void UseBinaryStandardStreams();

// Which of the standard streams were closed when the program started.
struct ClosedStandardStreams {
  bool input = false;
  bool output = false;
  bool errors = false;
  // One of them could not be opened onto the null device: a file the run
  // opened might take its number, so the run must not go on.
  bool unsafe = false;
  int null_device_error = 0;  // errno of that failure
};

// Opens each of the descriptors 0, 1 and 2 that is closed onto the null
// device, before anything else is opened: a file the run opens must never get
// one of their numbers, or a message or the converted text would be written
// into it.
ClosedStandardStreams OpenClosedStandardStreams();

// The standard streams' descriptors.
inline constexpr int STANDARD_INPUT_FD = 0;
inline constexpr int STANDARD_OUTPUT_FD = 1;
inline constexpr int STANDARD_ERROR_FD = 2;

bool IsTerminal(int fd);

// Whether `fd` is a pipe, as the output of a program that another one reads.
bool IsPipe(int fd);

// Holds the regular file behind `fd` as an input is held while it is read:
// others may read it but no conversion may write it. Fails with the cause
// InUse when a conversion is writing it.
ResultCode HoldForReading(int fd);

// Whether a failed write met a pipe or socket that nobody reads any more.
bool IsClosedPipe(FailureCause cause);

}  // namespace identstrip::cli
