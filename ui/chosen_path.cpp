/*
 * Decides whether a dropped or opened path is taken: an empty one is refused silently, and one
 * longer than PATH_CAPACITY, as FitsCapacity counts it, is refused with a message box. FolderText
 * only builds text for its caller to show.
 */
#include "ui/chosen_path.h"

#include "ui/main_window_definition.h"
#include "ui/toolkit/window_core.h"

namespace identstrip::ui {

bool FitsEntry(std::string_view path) {
  return FitsCapacity(path, PATH_CAPACITY);
}

bool TakesWhole(std::string_view path, Dialogs& dialogs) {
  if (path.empty()) return false;
  if (FitsEntry(path)) return true;
  dialogs.ShowMessage("This name is longer than the " + std::to_string(PATH_CAPACITY) +
                          " characters a name can have here, so it was not taken:|" +
                          std::string(path),
                      MESSAGE_CAPTION);
  return false;
}

std::string FolderText(std::string_view path) {
  return "This is a folder, not a file, so it was not taken:|" + std::string(path);
}

}  // namespace identstrip::ui
