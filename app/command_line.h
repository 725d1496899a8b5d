#pragma once

#include <span>
#include <string>
#include <string_view>

namespace identstrip::app {

// What the window program's command line asks for: the window (with the file
// it names chosen as the input, if any), the help, the version, or nothing
// it understands.
struct WindowCommand {
  enum class Action { OpenWindow, ShowHelp, ShowVersion, UsageError };
  Action action = Action::OpenWindow;
  std::string file;  // OpenWindow: the input to start with; empty for none
};

// On Windows "/?" asks for the help as well, and names after the first FILE
// are ignored: Explorer passes every file dropped on the program.
enum class CommandLineRules { Posix, Windows };

// `arguments` without the program's name.
WindowCommand ParseWindowCommand(std::span<const char* const> arguments,
                                 CommandLineRules rules = CommandLineRules::Posix);

std::string WindowHelpText(CommandLineRules rules = CommandLineRules::Posix);

extern const std::string_view WINDOW_USAGE_ERROR_TEXT;

}  // namespace identstrip::app
