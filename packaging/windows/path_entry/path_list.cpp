#include "packaging/windows/path_entry/path_list.h"

#include <cstddef>

namespace identstrip::setup {
namespace {

struct Filtered {
  std::wstring kept;
  std::size_t left_out = 0;
};

// VALUE's entries that do not name the folder, joined by semicolons as they were.
Filtered KeepOthers(std::wstring_view value, const NamesFolder& names_folder) {
  Filtered result;
  bool first_kept = true;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = value.find(L';', start);
    const std::wstring_view entry =
        value.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start);
    if (names_folder(entry)) {
      ++result.left_out;
    } else {
      if (!first_kept) result.kept += L';';
      result.kept += entry;
      first_kept = false;
    }
    if (end == std::wstring_view::npos) break;
    start = end + 1;
  }
  return result;
}

}  // namespace

PathEdit PathWithFolder(std::wstring_view value, std::wstring_view folder,
                        const NamesFolder& names_folder) {
  Filtered others = KeepOthers(value, names_folder);
  if (others.left_out == 1) return {std::wstring(value), false};
  // Always a separator of its own, even after a trailing one: taking the
  // folder out again then gives back the value as it was.
  if (!others.kept.empty()) others.kept += L';';
  others.kept += folder;
  return {std::move(others.kept), true};
}

PathEdit PathWithoutFolder(std::wstring_view value, const NamesFolder& names_folder) {
  Filtered others = KeepOthers(value, names_folder);
  if (others.left_out == 0) return {std::wstring(value), false};
  return {std::move(others.kept), true};
}

}  // namespace identstrip::setup
