#pragma once

#include <string>

#include "cli/option_table.h"

namespace identstrip::cli {

// The lines of --help that describe the options of `group`, as GNU programs
// lay them out: the option, then its description from the 26th column on, on
// a line of its own when the option is too long to leave room for it.
std::string OptionHelpLines(OptionGroup group);

}  // namespace identstrip::cli
