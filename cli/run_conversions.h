#pragma once

#include <cstdio>

#include "cli/command_line.h"
#include "cli/stream_files.h"
#include "conversion/file_system.h"

namespace identstrip::cli {

inline constexpr int EXIT_CONVERTED = 0;
inline constexpr int EXIT_NOT_CONVERTED = 1;
inline constexpr int EXIT_USAGE = 2;

// Converts every input of the command line in turn, reporting each problem on
// `errors` and going on with the next input. Returns EXIT_CONVERTED when
// every input was converted, otherwise EXIT_NOT_CONVERTED.
int RunConversions(const CommandLine& command_line, const ClosedStandardStreams& closed,
                   FileSystem& files, std::FILE* errors);

}  // namespace identstrip::cli
