#pragma once

#include <string_view>

#include "conversion/win32/windows_api.h"

namespace identstrip::cli {

// Writes UTF-8 text to the handle of a standard stream: with WriteConsoleW
// when it is a console, as the bytes themselves otherwise. Safe to call from
// the console's control handler, since it takes no lock of the C runtime.
bool WriteMessageToHandle(HANDLE stream, std::string_view text);

}  // namespace identstrip::cli
