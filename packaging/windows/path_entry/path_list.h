// A PATH value as the list of entries between its semicolons, with one
// folder's entries added or taken out. Every other entry keeps its exact
// characters, empty entries included, so that adding and then removing a
// folder gives back the value it started from.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace identstrip::setup {

// Whether an entry of the PATH names the folder being added or removed.
using NamesFolder = std::function<bool(std::wstring_view entry)>;

struct PathEdit {
  std::wstring value;
  bool changed = false;
};

// VALUE with FOLDER in it exactly once: unchanged when one entry names it,
// otherwise with every entry that names it taken out and FOLDER appended.
PathEdit PathWithFolder(std::wstring_view value, std::wstring_view folder,
                        const NamesFolder& names_folder);

// VALUE without the entries that name the folder; unchanged when none does.
PathEdit PathWithoutFolder(std::wstring_view value, const NamesFolder& names_folder);

}  // namespace identstrip::setup
