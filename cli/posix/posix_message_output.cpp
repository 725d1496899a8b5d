/*
 * Writes messages on POSIX as raw UTF-8 bytes, unchanged.
 */
#include "cli/message_output.h"

namespace identstrip::cli {

bool WriteMessage(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  // ferror also catches a write failure that fwrite met before the flush.
  return std::fflush(stream) == 0 && !std::ferror(stream);
}

}  // namespace identstrip::cli
