#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/dialogs.h"

namespace identstrip::ui {

// The chooser's name buffer, terminator included: the longest path it hands
// back has 259 characters, counted as the system counts a path (PathLength).
inline constexpr std::size_t NAME_BUFFER_SIZE = 260;

// The caption of every message box the window shows.
inline constexpr std::string_view MESSAGE_CAPTION = "Convert file";

// Whether a path fits an entry and its name variable whole, counted as the
// system counts a path. A path that does not fit is never cut to fit: the
// cut name could be any other file.
bool FitsEntry(std::string_view path);

// Whether a chosen, dropped or opened path is taken: one that is not empty
// and fits the entry whole. One too long for it is refused, and the user told
// why in a message box that shows the whole path.
bool TakesWhole(std::string_view path, Dialogs& dialogs);

// Why the folder the program was opened with was not taken.
std::string FolderText(std::string_view path);

}  // namespace identstrip::ui
