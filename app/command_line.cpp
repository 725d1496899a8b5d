/*
 * Turns the window program's arguments (without the program's name) into one action, and supplies
 * the help text that goes with them. A single argument that is neither an option nor empty names
 * the input file. "--" followed by one name takes that name even if it starts with a dash. Under
 * the Windows rules only the first argument is weighed, apart from the name after "--". Anything
 * else is a usage error.
 */
#include "app/command_line.h"

namespace identstrip::app {

std::string WindowHelpText(CommandLineRules rules) {
  std::string text =
      "Usage: identstrip [FILE]\n"
      "Opens the window that copies a Clarion TXD or TXA export with its\n"
      "!!> IDENT numbers stripped. With FILE, the window opens with FILE chosen\n"
      "as the input and the output name proposed beside it.\n"
      "\n"
      "  --help     show this help and exit\n";
  // The "/?" line appears only under the rules that ParseWindowCommand accepts it under.
  if (rules == CommandLineRules::Windows) text += "  /?         show this help and exit\n";
  text +=
      "  --version  show the version and exit\n"
      "  --         take the next argument as FILE, even if it starts with -\n";
  return text;
}

const std::string_view WINDOW_USAGE_ERROR_TEXT =
    "identstrip: takes one FILE at most, and no option but --help or --version\n"
    "Try 'identstrip --help' for more information.\n";

WindowCommand ParseWindowCommand(std::span<const char* const> arguments, CommandLineRules rules) {
  using Action = WindowCommand::Action;
  if (arguments.empty()) return {};
  const bool windows = rules == CommandLineRules::Windows;
  // Under the Windows rules, later arguments never turn a lone name into an error: ["a", "b"]
  // gives OpenWindow with "a", while the Posix rules give UsageError.
  const bool one = arguments.size() == 1 || windows;
  const std::string_view first = arguments[0];
  if (one) {
    if (first == "--help" || (windows && first == "/?")) return {Action::ShowHelp, {}};
    if (first == "--version") return {Action::ShowVersion, {}};
    if (!first.empty() && first.front() != '-') return {Action::OpenWindow, std::string(first)};
  }
  const bool one_after_dashes = arguments.size() == 2 || (windows && arguments.size() > 2);
  // An empty name after "--" is refused rather than becoming "no file", since an empty file means
  // no input.
  if (first == "--" && one_after_dashes && arguments[1][0] != '\0') {
    return {Action::OpenWindow, arguments[1]};
  }
  return {Action::UsageError, {}};
}

}  // namespace identstrip::app
