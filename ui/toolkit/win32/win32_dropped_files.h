#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/toolkit/win32/win32_api.h"

// Files dropped on the window from Explorer (WM_DROPFILES).
namespace identstrip::ui::win32 {

// The one file of a drop; nothing for several files, a folder, a missing
// file. The name comes as UTF-8, as the program holds every name.
std::optional<std::string> DroppedFile(HDROP drop);

}  // namespace identstrip::ui::win32
