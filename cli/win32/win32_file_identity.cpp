/*
 * Gives the identity of the file behind a C runtime descriptor by asking about its system handle.
 */
#include <io.h>

#include "cli/file_identity.h"
#include "conversion/win32/win32_file_system.h"

namespace identstrip::cli {

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
  return IdentityOfHandle(reinterpret_cast<void*>(_get_osfhandle(fd)));
}

}  // namespace identstrip::cli
