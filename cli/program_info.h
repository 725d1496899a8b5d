#pragma once

#include <string_view>

namespace identstrip::cli {

inline constexpr std::string_view PROGRAM_NAME = "identstrip-cli";
// The version of the executable's version block, given by the build.
inline constexpr std::string_view PROGRAM_VERSION = IDENTSTRIP_VERSION;

std::string_view HelpText();

// The first line of the help, shown alone when there is nothing to do.
std::string_view UsageText();

// "identstrip-cli 1.3.0.0", then the copyright, the licence and the
// warranty, in the layout of GNU programs.
std::string_view VersionText();

// The second line of every usage error.
inline constexpr std::string_view USAGE_HINT = "Try 'identstrip-cli --help' for more information.";

}  // namespace identstrip::cli
