#pragma once

#include <optional>

#include "conversion/file_system.h"

namespace identstrip::cli {

// The regular file behind a descriptor, if it is one: what a redirection of a
// standard stream ties it to.
std::optional<FileIdentity> IdentityOfDescriptor(int fd);

}  // namespace identstrip::cli
