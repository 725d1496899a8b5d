#pragma once

#include <memory>
#include <string>

#include "conversion/file_system.h"

namespace identstrip {

// A new file written beside `path`, in its folder, that takes the path's name
// only when PutInPlace runs, so that the name holds either what it held or
// the whole new file. The new file has no name at all while it is written
// (O_TMPFILE) where the file system allows it, and a random name of its own
// (".identstrip-XXXXXXXXXX.tmp", made with O_EXCL) where it does not. The
// file at the name, if any, is held with the line files' exclusive lock
// until the new file is closed; its identity goes into `how`.
//
// PutInPlace replaces the name itself: a symbolic link at the name is
// replaced, not followed, and a file with other hard links keeps its other
// names and contents. The new file gets the permission bits of the file it
// replaces, and its owner and group where the system allows; a new name gets
// the permissions of any new file. Whatever stands at the name must be what
// stood there when the file was opened (or nothing, when nothing did), or
// the name is left alone and PutInPlace fails with the cause
// MovedWhileWritten. The folder is committed after the name is given.
ResultCode OpenPosixReplacement(const std::string& path, std::unique_ptr<File>& file,
                                ReplacingOpen& how);

}  // namespace identstrip
