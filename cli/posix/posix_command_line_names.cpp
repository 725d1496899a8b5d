#include "cli/command_line_names.h"

namespace identstrip::cli {

// The shell has expanded every pattern before the program started.
std::vector<std::string> FilesOfOperand(const std::string& operand) {
  return {operand};
}

bool AsksForHelp(std::string_view) {
  return false;
}

bool IsPattern(std::string_view) {
  return false;
}

// "\" ends a folder too: Windows paths are common in Clarion projects,
// whatever machine the files are looked at on.
std::string InFolder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path.append(name);
}

bool SameName(std::string_view a, std::string_view b) {
  return a == b;
}

std::string_view FileNameOf(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace identstrip::cli
