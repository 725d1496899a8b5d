#include "app/command_line.h"

namespace identstrip::app {

const std::string_view WINDOW_HELP_TEXT =
    "Usage: identstrip [FILE]\n"
    "Opens the window that copies a Clarion TXD or TXA export with its\n"
    "!!> IDENT numbers stripped. With FILE, the window opens with FILE chosen\n"
    "as the input and the output name proposed beside it.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         take the next argument as FILE, even if it starts with -\n";

const std::string_view WINDOW_USAGE_ERROR_TEXT =
    "identstrip: takes one FILE at most, and no option but --help or --version\n"
    "Try 'identstrip --help' for more information.\n";

WindowCommand ParseWindowCommand(std::span<const char* const> arguments) {
  using Action = WindowCommand::Action;
  if (arguments.empty()) return {};
  const std::string_view first = arguments[0];
  if (arguments.size() == 1) {
    if (first == "--help") return {Action::ShowHelp, {}};
    if (first == "--version") return {Action::ShowVersion, {}};
    if (!first.empty() && first.front() != '-') return {Action::OpenWindow, std::string(first)};
  }
  if (arguments.size() == 2 && first == "--" && arguments[1][0] != '\0') {
    return {Action::OpenWindow, arguments[1]};
  }
  return {Action::UsageError, {}};
}

}  // namespace identstrip::app
