#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/toolkit/win32/win32_api.h"

// Files dropped on the window from Explorer (WM_DROPFILES).
namespace identstrip::ui::win32 {

// A name as Windows hands it over, in the form the program holds names in;
// nothing when that form cannot hold it exactly.
std::optional<std::string> ProgramName(std::wstring_view name);

// The one file of a drop; nothing for several files, a folder, a missing
// file or a name the program cannot hold.
std::optional<std::string> DroppedFile(HDROP drop);

}  // namespace identstrip::ui::win32
