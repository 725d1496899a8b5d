#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace identstrip::cli {

// How names on the command line are read on the platform built for. A POSIX
// shell expands wildcards before the program starts; cmd and PowerShell hand
// them to the program as typed, so on Windows the program expands them itself.

// The FILEs that the operand `operand` stands for. On Windows, an operand
// with "*" or "?" in its file name (not in a folder name, and never the "?"
// of a "\\?\" prefix) stands for the files of that folder whose long names
// match it, ignoring case, in the order of their names: "*" any run of
// characters, "?" one character, and a pattern that ends in ".*" also
// matches the names it would match without it ("*.*" is every file). Folders
// never match. An operand that matches nothing, and every operand elsewhere,
// stands for itself.
std::vector<std::string> FilesOfOperand(const std::string& operand);

// Whether the operand asks for the help: "/?" on Windows, as with every
// program there.
bool AsksForHelp(std::string_view operand);

// Whether `name` is a pattern: on Windows, where no file name holds "*" or
// "?", one left as it was because no file matched it.
bool IsPattern(std::string_view name);

// The path of the file `name` in the folder `folder`, as given with -d. On
// Windows "C:" is the current folder of drive C, so nothing comes between.
std::string InFolder(std::string_view folder, std::string_view name);

// The file's own name in `path`: what follows its folder.
std::string_view FileNameOf(std::string_view path);

// Whether two full paths are one name to the file system: alike, or on
// Windows alike but for case.
bool SameName(std::string_view a, std::string_view b);

}  // namespace identstrip::cli
