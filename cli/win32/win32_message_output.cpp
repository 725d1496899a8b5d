#include <io.h>

#include <string>

#include "cli/message_output.h"
#include "cli/win32/win32_console.h"
#include "conversion/win32/utf16.h"

namespace identstrip::cli {
namespace {

bool WriteAll(HANDLE stream, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(stream, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

bool WriteMessageToHandle(HANDLE stream, std::string_view text) {
  DWORD mode = 0;
  if (!GetConsoleMode(stream, &mode)) return WriteAll(stream, text);
  const std::wstring wide = WideText(text);
  std::wstring_view rest(wide);
  while (!rest.empty()) {
    DWORD written = 0;
    if (!WriteConsoleW(stream, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) ||
        written == 0) {
      return false;
    }
    rest.remove_prefix(written);
  }
  return true;
}

bool WriteMessage(std::FILE* stream, std::string_view text) {
  // What the stream holds goes out first, in order.
  if (std::fflush(stream) != 0) return false;
  const intptr_t handle = _get_osfhandle(_fileno(stream));
  if (handle == -1 || handle == -2) return false;
  return WriteMessageToHandle(reinterpret_cast<HANDLE>(handle), text);
}

}  // namespace identstrip::cli
