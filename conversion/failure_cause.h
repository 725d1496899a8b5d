#pragma once

#include <cstdint>
#include <string>

#include "conversion/result_codes.h"

namespace identstrip {

// Why the most recent failed file operation failed, beyond its result code.
// The window shows only the code; the command line says the cause in words:
// the system's own text where the system refused, a plain phrase where one of
// the program's own rules did.
enum class FailureKind : std::uint8_t {
  None,             // nothing to say beyond the code
  System,           // the system refused; FailureCause::system_error holds its number
  InUse,            // another conversion holds the file
  ReadOnly,         // the file may not be written (no write permission bit, read-only attribute)
  NotARegularFile,  // a folder, a device, a pipe or a socket
  EmptyName,
  PathTooLong,   // the full path is longer than the line files accept
  UnusableName,  // the name is no well-formed Unicode, so it can name no file
  OutOfMemory,
  CutShort,           // the file became shorter while it was being read
  ChangedWhileRead,   // the file's contents changed while it was being read
  MovedWhileWritten,  // the name no longer names the file it named when writing began
  // Another program made a file under a name that was free when writing began.
  NameTakenWhileWritten,
  // Another program put a file under the name, which the run moved aside while
  // putting its own in place and could not put back.
  DisplacedWhileWritten,
  FolderMovedWhileWritten,  // the output's folder was moved or replaced meanwhile
  // The folder takes no new file (system_error holds why); a replaced output
  // is a new file there.
  FolderRefusesNewFile,
  StickyFolder,      // the folder has the sticky bit and the file is another user's
  AppendOnlyFolder,  // the folder is append-only or immutable
  // What protected the old file cannot all be carried over to the new one.
  OwnerNotKept,        // and the new file would give somebody more access
  GroupNotKept,        // and the new file would give somebody more access
  PermissionsNotKept,  // the access list, or bits that would give more access
  AttributesNotKept,   // the extended attributes (system_error holds why)
  // The output is in place under its name, but its folder could not be
  // committed to disk (system_error holds why).
  FolderNotCommitted,
};

struct FailureCause {
  FailureKind kind = FailureKind::None;
  // errno on POSIX systems, GetLastError() on Windows.
  std::uint32_t system_error = 0;
  friend bool operator==(const FailureCause&, const FailureCause&) = default;
};

// The cause of the most recent failure, for the whole program like LastError().
// Operations that fail set it; a successful operation may leave it as it was.
FailureCause LastFailureCause();
void SetLastFailureCause(FailureCause cause);

inline void NoteFailure(FailureKind kind) {
  SetLastFailureCause({kind, 0});
}
inline void NoteSystemError(std::uint32_t error) {
  SetLastFailureCause({FailureKind::System, error});
}

// A refusal by one of the program's own rules, with its reason.
inline ResultCode Refused(FailureKind kind) {
  NoteFailure(kind);
  return ERR_ACCESS_DENIED;
}

// The system's own text for one of its error numbers (strerror; FormatMessage
// on Windows), without a trailing full stop or line break.
std::string SystemErrorText(std::uint32_t error);

}  // namespace identstrip
