#pragma once

#include "conversion/result_codes.h"

namespace identstrip {

// Gives the new file behind `to` what protects the file behind `from`: its
// owner and group (the group alone where the owner cannot be given), its
// permission bits and access control list, and its extended attributes (as
// `cp --preserve=xattr` copies them). Where part of that cannot be carried
// over (another user's file, a file system without chmod), the new file is
// accepted only if it gives nobody read or write access that the old one
// did not; otherwise, and whenever an access control list or an extended
// attribute would be lost, it fails with the cause that says what.
ResultCode CarryProtection(int from, int to);

}  // namespace identstrip
