/*
 * Hands the command-line code the descriptor identity computed by the conversion library's POSIX
 * file system.
 */
#include "cli/file_identity.h"
#include "conversion/posix/posix_file_system.h"

namespace identstrip::cli {

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
  return identstrip::IdentityOfDescriptor(fd);
}

}  // namespace identstrip::cli
