/*
 * Writes UTF-8 messages to the standard streams. A C stream is flushed and traded for its system
 * handle. The handle then gets wide text through the console call when it is a console, or the raw
 * bytes otherwise, in a loop until all is taken.
 */
#include <io.h>

#include <string>

#include "cli/message_output.h"
#include "cli/win32/win32_console.h"
#include "conversion/win32/utf16.h"

namespace identstrip::cli {
namespace {

// Writes the whole of `text` through `write`, which may take part of it.
template <typename Unit, typename Write>
bool WriteWhole(std::basic_string_view<Unit> text, Write write) {
  while (!text.empty()) {
    DWORD written = 0;
    // A write that fails or takes nothing returns false, so a handle that accepts no bytes cannot
    // keep the loop spinning.
    if (!write(text.data(), static_cast<DWORD>(text.size()), &written) || written == 0) {
      return false;
    }
    text.remove_prefix(written);
  }
  return true;
}

}  // namespace

bool WriteMessageToHandle(HANDLE stream, std::string_view text) {
  DWORD mode = 0;
  if (!GetConsoleMode(stream, &mode)) {
    return WriteWhole(text, [stream](const char* data, DWORD size, DWORD* written) {
      return WriteFile(stream, data, size, written, nullptr);
    });
  }
  const std::wstring wide = WideText(text);
  return WriteWhole(std::wstring_view(wide),
                    [stream](const wchar_t* data, DWORD size, DWORD* written) {
                      return WriteConsoleW(stream, data, size, written, nullptr);
                    });
}

bool WriteMessage(std::FILE* stream, std::string_view text) {
  // What the stream holds goes out first, in order.
  if (std::fflush(stream) != 0) return false;
  const intptr_t handle = _get_osfhandle(_fileno(stream));
  // Both values mean the descriptor has no handle to write to.
  if (handle == -1 || handle == -2) return false;
  return WriteMessageToHandle(reinterpret_cast<HANDLE>(handle), text);
}

}  // namespace identstrip::cli
