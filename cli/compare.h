#pragma once

#include <cstdio>

#include "cli/command_line.h"

namespace identstrip::cli {

// The exit status of a comparison whose program was not started because the
// files could not be prepared: diff's "trouble".
inline constexpr int EXIT_COMPARE_TROUBLE = 2;

// --compare: runs the program of `command_line` on converted copies of the
// two files (or folders) it names last, each under its own name in a side
// folder of a private temporary folder, read-only; other arguments reach the
// program unchanged. Waits for it, removes the copies whatever happens, and
// returns its exit status. A pair of names neither of which is a TXA or TXD
// export is handed to the program as it is. Problems are reported on `errors`.
int RunCompare(const CommandLine& command_line, std::FILE* errors);

}  // namespace identstrip::cli
