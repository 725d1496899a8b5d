/*
 * Recognizes a git textconv run set up without --stdout and builds the message that refuses it,
 * naming the one input.
 */
#include "cli/textconv_check.h"

#include <cstdlib>

#include "cli/messages.h"
#include "cli/stream_files.h"

namespace identstrip::cli {

std::optional<std::string> TextconvMisuse(const CommandLine& command_line) {
  // git puts GIT_EXEC_PATH into the environment of every program it runs.
  if (command_line.action != Action::Convert ||
      command_line.output_choice != OutputChoice::Proposed || command_line.inputs.size() != 1 ||
      command_line.inputs[0] == STANDARD_STREAM_ARGUMENT ||
      std::getenv("GIT_EXEC_PATH") == nullptr || !IsPipe(STANDARD_OUTPUT_FD)) {
    // If any condition is unmet, such as two inputs, standard input as the input, or output to a
    // terminal, nothing is refused.
    return std::nullopt;
  }
  return ShownName(command_line.inputs[0]) +
         ": not converted: git reads a textconv from standard output; set it to "
         "\"identstrip-cli --stdout\"";
}

}  // namespace identstrip::cli
