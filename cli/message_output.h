#pragma once

#include <cstdio>
#include <string_view>

namespace identstrip::cli {

// Writes a message (UTF-8 text: names as the program holds them) to `stream`
// and flushes it; false when it could not be written. A Windows console gets
// it as wide text, so that names show as they are whatever the console's code
// page; a file or a pipe gets the UTF-8 bytes, as on every other platform.
// The converted text is never a message: it goes out as the bytes it is.
bool WriteMessage(std::FILE* stream, std::string_view text);

}  // namespace identstrip::cli
