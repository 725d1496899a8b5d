#include <algorithm>
#include <cctype>
#include <cstdint>
#include <utility>

#include "cli/command_line_names.h"
#include "cli/win32/wildcard_pattern.h"
#include "conversion/win32/utf16.h"
#include "conversion/win32/win32_file_system.h"
#include "conversion/win32/windows_api.h"

namespace identstrip::cli {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// "\\?\" and "\\.\" begin paths in the system's own namespaces; their "?" is
// no wildcard.
std::size_t PrefixLength(std::string_view path) {
  const bool prefixed = path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
                        (path[2] == '?' || path[2] == '.') && IsSeparator(path[3]);
  return prefixed ? 4 : 0;
}

bool IsDriveOnly(std::string_view path) {
  return path.size() == 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// Where the file's own name begins: after the last separator, or after the
// drive of "C:name", which names a file in the current folder of drive C.
std::size_t FileNameStart(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  if (separator != std::string_view::npos) return separator + 1;
  return path.size() >= 2 && IsDriveOnly(path.substr(0, 2)) ? 2 : 0;
}

// A name as the patterns compare it: each character upper-cased as the
// invariant locale does, which is how file systems ignore case.
std::u32string Folded(std::wstring_view wide) {
  std::wstring upper(wide);
  if (!upper.empty() &&
      LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(),
                    static_cast<int>(wide.size()), upper.data(), static_cast<int>(upper.size()),
                    nullptr, nullptr, 0) != static_cast<int>(upper.size())) {
    upper = wide;
  }
  std::u32string folded;
  for (std::size_t i = 0; i < upper.size(); ++i) {
    char32_t c = static_cast<std::uint16_t>(upper[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < upper.size()) {
      const char32_t low = static_cast<std::uint16_t>(upper[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    folded += c;
  }
  return folded;
}

}  // namespace

std::vector<std::string> FilesOfOperand(const std::string& operand) {
  if (!IsPattern(operand)) return {operand};
  const std::size_t name_start = FileNameStart(operand);
  const std::string folder = operand.substr(0, name_start);
  const auto pattern = WideName(std::string_view(operand).substr(name_start));
  if (IsPattern(folder) || !pattern) return {operand};
  // Every entry is listed and matched here, by its long name only: the
  // system's own matching would also take a short 8.3 name ("*.txa" would
  // take "Sales.txa1" as "SALES~1.TXA").
  const auto search = SystemPathOf(folder + "*");
  if (!search) return {operand};
  WIN32_FIND_DATAW entry{};
  const HANDLE listing =
      FindFirstFileExW(search->c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (listing == INVALID_HANDLE_VALUE) return {operand};
  const std::u32string folded_pattern = Folded(*pattern);
  std::vector<std::pair<std::u32string, std::string>> matches;
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    std::u32string folded_name = Folded(entry.cFileName);
    if (MatchesPattern(folded_pattern, folded_name)) {
      matches.emplace_back(std::move(folded_name), folder + Utf8FromWide(entry.cFileName));
    }
  } while (FindNextFileW(listing, &entry));
  FindClose(listing);
  if (matches.empty()) return {operand};
  std::sort(matches.begin(), matches.end());
  std::vector<std::string> files;
  for (auto& match : matches) files.push_back(std::move(match.second));
  return files;
}

bool AsksForHelp(std::string_view operand) {
  return operand == "/?";
}

bool IsPattern(std::string_view name) {
  return name.find_first_of("*?", PrefixLength(name)) != std::string_view::npos;
}

// "/" serves as the separator, so that messages name the output as on other
// systems; behind "\\?\" only "\" is one.
std::string InFolder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && !IsSeparator(path.back()) && !IsDriveOnly(path)) {
    path += PrefixLength(path) > 0 ? '\\' : '/';
  }
  return path.append(name);
}

std::string_view FileNameOf(std::string_view path) {
  return path.substr(FileNameStart(path));
}

bool SameName(std::string_view a, std::string_view b) {
  const std::wstring wide_a = WideText(a);
  const std::wstring wide_b = WideText(b);
  return CompareStringOrdinal(wide_a.data(), static_cast<int>(wide_a.size()), wide_b.data(),
                              static_cast<int>(wide_b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace identstrip::cli
