#pragma once

#include <memory>
#include <string>

#include "conversion/file_system.h"

namespace identstrip {

// The Windows way of OpenReplacement: the new file is made beside `path`,
// under a random name of its own (".identstrip-XXXXXXXXXX.tmp", CREATE_NEW),
// and marked for deletion through its handle (FileDispositionInfo) until it
// is complete, so that it goes with its handle whatever ends the run.
// PutInPlace takes the mark off and renames it over the name through the
// same handle (FileRenameInfo, replacing); a failed rename marks it again.
// The file at the name, if any, is held with no sharing, which keeps others
// from moving or deleting it, until the moment it is replaced; a name that
// was free must still be free. The new file gets the folder's default
// permissions, not the replaced file's.
ResultCode OpenWin32Replacement(const std::string& path, std::unique_ptr<File>& file,
                                ReplacingOpen& how);

}  // namespace identstrip
