#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace identstrip::cli {

// Stands for standard input among the FILEs.
inline constexpr std::string_view STANDARD_STREAM_ARGUMENT = "-";

enum class Action { Convert, Compare, GitInstall, GitUninstall, ShowHelp, ShowVersion };

// The option that hands the rest of the command line to another program.
inline constexpr std::string_view COMPARE_OPTION = "--compare";

enum class OutputChoice {
  Proposed,        // each FILE into its proposed name, beside it
  Named,           // -o: the one FILE into `target`
  IntoFolder,      // -d: each FILE into the folder `target`, under its proposed name
  StandardOutput,  // -c: every FILE to standard output, one after another
};

struct CommandLine {
  Action action = Action::Convert;
  // Never empty for Convert: no FILE on the command line means standard input.
  std::vector<std::string> inputs;
  OutputChoice output_choice = OutputChoice::Proposed;
  std::string target;
  bool quiet = false;
  // --compare: the program, its arguments and, for Compare, the two files
  // last; as given, none of it read as this program's options.
  std::vector<std::string> program_command;
  // --global: the git setup of the user rather than of the repository.
  bool global = false;
};

// The command line, or the reason it is not usable; an option that getopt
// does not accept is worded as getopt words it, with the option shown as
// names are.
struct ParsedCommandLine {
  std::optional<CommandLine> command_line;
  std::string reason;
  // Nothing to convert and nothing wrong: a terminal as standard input and no
  // FILE, which earns the short usage.
  bool show_usage = false;
};

// Reads the arguments with getopt_long, up to --compare, after which
// everything belongs to the program it names, as with env or nice; so that
// bundled options, -oFILE,
// --output FILE, unique abbreviations, options after names and "--" behave as
// on any other command line. `arguments[0]` is the program's name. Each
// operand then stands for the FILEs the platform reads it as (wildcards on
// Windows); an option's argument is taken as it stands.
ParsedCommandLine ParseCommandLine(std::vector<std::string> arguments,
                                   bool standard_input_is_terminal);

}  // namespace identstrip::cli
