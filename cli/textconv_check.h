#pragma once

#include <optional>
#include <string>

#include "cli/command_line.h"

namespace identstrip::cli {

// git runs a textconv with the one file to convert and reads the conversion
// from the pipe of its standard output. Configured without --stdout, the
// program would write a copy beside that file, where nobody looks, and git
// would show no diff at all: such a run is refused, with what to configure.
// The message, when the command line looks like that run, or nothing.
std::optional<std::string> TextconvMisuse(const CommandLine& command_line);

}  // namespace identstrip::cli
