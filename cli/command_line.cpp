#include "cli/command_line.h"

#include <getopt.h>

#include <cstring>
#include <string>
#include <vector>

#include "cli/command_line_names.h"
#include "cli/messages.h"
#include "cli/option_table.h"
#include "cli/program_info.h"

namespace identstrip::cli {
namespace {

// The leading '-' hands the operands over in their places, among the
// options (as option 1), so that an option's argument is never taken for an
// operand; the ':' makes getopt tell a missing argument from an unknown
// option; it says nothing itself (opterr is 0), since it would print the
// option as typed, line breaks and all.
const char* ShortOptions() {
  static const std::string letters = [] {
    std::string made = "-:";
    for (const OptionSpec& spec : OPTIONS) {
      if (!HasLetter(spec)) continue;
      made += static_cast<char>(spec.value);
      if (TakesArgument(spec)) made += ':';
    }
    return made;
  }();
  return letters.c_str();
}
constexpr int OPERAND = 1;

// getopt's long options, ended by the empty one it looks for.
const option* LongOptions() {
  static const std::vector<option> options = [] {
    std::vector<option> made;
    for (const OptionSpec& spec : OPTIONS) {
      made.push_back(
          {spec.name, TakesArgument(spec) ? required_argument : no_argument, nullptr, spec.value});
    }
    made.push_back({nullptr, 0, nullptr, 0});
    return made;
  }();
  return options.data();
}

ParsedCommandLine UsageError(std::string reason) {
  return {std::nullopt, std::move(reason), false};
}

ParsedCommandLine Only(Action action) {
  CommandLine command_line;
  command_line.action = action;
  return {std::move(command_line), {}, false};
}

// An option as typed, in single quotes as getopt quotes it, or as names
// are shown when it holds a control character.
std::string Quoted(std::string_view text) {
  const std::string shown = ShownName(text);
  return shown.size() == text.size() ? "'" + shown + "'" : shown;
}

bool IsOptionLetter(int letter) {
  return letter != 0 && letter != ':' && letter != '-' &&
         std::strchr(ShortOptions(), letter) != nullptr;
}

// The long option that `typed` ("--name", without "=value") names, exactly
// or as its unique abbreviation; `matches` counts the candidates.
const option* LongOptionNamed(std::string_view typed, int& matches) {
  matches = 0;
  const option* match = nullptr;
  for (const option* known = LongOptions(); known->name != nullptr; ++known) {
    const std::string_view name = known->name;
    if (typed.size() > 2 && name.starts_with(typed.substr(2))) {
      match = known;
      matches = name == typed.substr(2) ? 1 : matches + 1;
      if (name == typed.substr(2)) break;
    }
  }
  return matches == 1 ? match : nullptr;
}

// Where --compare stands among the arguments, as getopt would find it: not
// after "--", not as the argument of -o or -d; 0 when it is not there.
std::size_t CompareOptionAt(const std::vector<std::string>& arguments) {
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string_view element = arguments[i];
    if (element == "--") return 0;
    if (element.starts_with("--")) {
      if (element.find('=') != std::string_view::npos) continue;
      int matches = 0;
      const option* named = LongOptionNamed(element, matches);
      if (named != nullptr && named->val == COMPARE) return i;
      if (named != nullptr && named->has_arg == required_argument) ++i;
    } else if (element.size() > 1 && element[0] == '-') {
      // A bundle of letters: the first that takes an argument takes the
      // rest of the element, or the next element when it is the last.
      for (std::size_t at = 1; at < element.size(); ++at) {
        const char* letter = std::strchr(ShortOptions(), element[at]);
        if (letter == nullptr || !IsOptionLetter(element[at]) || letter[1] != ':') continue;
        if (at + 1 == element.size()) ++i;
        break;
      }
    }
  }
  return 0;
}

// What is wrong with the option that getopt stopped at: `result` is what it
// returned, `letter` its optopt and `element` the command line element before
// optind, which holds the option when it is a long one: an unknown or
// ambiguous long option leaves optopt 0, one given an argument it does not
// take leaves its own letter with '?', which no unknown short one can.
std::string OptionProblem(int result, int letter, std::string_view element) {
  const bool long_option = letter == 0 || (result == '?' && IsOptionLetter(letter)) ||
                           (result == ':' && element.starts_with("--"));
  if (!long_option) {
    const std::string shown = Quoted(std::string(1, static_cast<char>(letter)));
    return result == ':' ? "option requires an argument -- " + shown : "invalid option -- " + shown;
  }
  // C libraries differ in what they return for an argument to an option
  // that takes none, so the element itself tells.
  const std::string_view typed = element.substr(0, element.find('='));
  int matches = 0;
  const option* match = LongOptionNamed(typed, matches);
  if (matches == 1 && typed.size() < element.size() && match->has_arg == no_argument) {
    return "option " + Quoted("--" + std::string(match->name)) + " doesn't allow an argument";
  }
  if (matches == 1 && result == ':') return "option " + Quoted(typed) + " requires an argument";
  if (matches > 1) return "option " + Quoted(typed) + " is ambiguous";
  return "unrecognized option " + Quoted(element);
}

const char* OptionName(OutputChoice choice) {
  switch (choice) {
    case OutputChoice::Named:
      return "-o";
    case OutputChoice::IntoFolder:
      return "-d";
    case OutputChoice::StandardOutput:
      return "-c";
    case OutputChoice::Proposed:
      break;
  }
  return "";
}

// A command line of --compare or of the git setup: none of the conversion's
// FILEs or outputs, and what each needs of the program's part.
ParsedCommandLine CheckedOtherAction(CommandLine command_line, bool compare,
                                     std::vector<std::string> program_command, bool output_given) {
  const bool git =
      command_line.action == Action::GitInstall || command_line.action == Action::GitUninstall;
  const std::string what =
      git ? command_line.action == Action::GitInstall ? "--git-install" : "--git-uninstall"
          : std::string(COMPARE_OPTION);
  if (!git && command_line.global) {
    return UsageError("option --global goes with --git-install or --git-uninstall");
  }
  if (!git && !compare) return UsageError("no action for the options given");
  if (output_given) {
    return UsageError("option " + what + " cannot be used with " +
                      OptionName(command_line.output_choice));
  }
  if (!command_line.inputs.empty()) {
    return UsageError(compare && !git ? "the files to compare go after the PROGRAM of " + what
                                      : "option " + what + " takes no FILE");
  }
  if (command_line.action == Action::GitUninstall && compare) {
    return UsageError("option --git-uninstall takes no --compare");
  }
  if (command_line.action == Action::GitInstall && compare && program_command.empty()) {
    return UsageError("option --compare needs a PROGRAM");
  }
  if (!git) {
    if (program_command.size() < 3) {
      return UsageError("option --compare needs a PROGRAM and the two files to compare");
    }
    command_line.action = Action::Compare;
  }
  command_line.program_command = std::move(program_command);
  return {std::move(command_line), {}, false};
}

}  // namespace

ParsedCommandLine ParseCommandLine(std::vector<std::string> arguments,
                                   bool standard_input_is_terminal) {
  // getopt names the program in its messages by argv[0], which may be a
  // whole path; it permutes the array, so it gets a copy of its own.
  if (arguments.empty()) arguments.emplace_back();
  arguments[0] = PROGRAM_NAME;
  // What follows --compare is the program's, and getopt never sees it.
  std::vector<std::string> program_command;
  bool compare = false;
  if (const std::size_t at = CompareOptionAt(arguments); at > 0) {
    compare = true;
    program_command.assign(arguments.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                           arguments.end());
    arguments.resize(at);
  }
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(arguments.size());

  CommandLine command_line;
  std::vector<std::string> operands;
  bool output_given = false;
  opterr = 0;
  optind = 0;  // start afresh (glibc), whatever an earlier parse left
  for (;;) {
    const int option = getopt_long(argc, argv.data(), ShortOptions(), LongOptions(), nullptr);
    if (option == -1) break;
    switch (option) {
      case OPERAND:
        if (AsksForHelp(optarg)) return Only(Action::ShowHelp);
        operands.emplace_back(optarg);
        break;
      case 'o':
      case 'd':
      case 'c': {
        // "-o -" means standard output, as "-" does for other tools; a file
        // named "-" is "-o ./-".
        const bool to_standard_output =
            option == 'c' || (option == 'o' && optarg == STANDARD_STREAM_ARGUMENT);
        const OutputChoice choice = to_standard_output ? OutputChoice::StandardOutput
                                    : option == 'o'    ? OutputChoice::Named
                                                       : OutputChoice::IntoFolder;
        if (output_given && command_line.output_choice != choice) {
          return UsageError(std::string("options ") + OptionName(command_line.output_choice) +
                            " and " + OptionName(choice) + " cannot be used together");
        }
        if (output_given && choice != OutputChoice::StandardOutput) {
          return UsageError(std::string("option ") + OptionName(choice) +
                            " may be given only once");
        }
        output_given = true;
        command_line.output_choice = choice;
        if (choice != OutputChoice::StandardOutput) {
          command_line.target = optarg;
          if (command_line.target.empty()) {
            return UsageError(choice == OutputChoice::Named ? "the output file name is empty"
                                                            : "the output folder name is empty");
          }
        }
        break;
      }
      case 'q':
        command_line.quiet = true;
        break;
      case 'h':
        return Only(Action::ShowHelp);
      case 'V':
        return Only(Action::ShowVersion);
      case GIT_INSTALL:
      case GIT_UNINSTALL: {
        const Action action = option == GIT_INSTALL ? Action::GitInstall : Action::GitUninstall;
        if (command_line.action != Action::Convert && command_line.action != action) {
          return UsageError("options --git-install and --git-uninstall cannot be used together");
        }
        command_line.action = action;
        break;
      }
      case GLOBAL:
        command_line.global = true;
        break;
      case COMPARE:  // spelled so that it was not found as the program's start
        return UsageError("option " + Quoted(COMPARE_OPTION) + " must come before the PROGRAM");
      default: {
        const int at = optind > 1 && optind <= argc ? optind - 1 : 0;
        return UsageError(OptionProblem(option, optopt, argv[at] != nullptr ? argv[at] : ""));
      }
    }
  }
  // Those after "--" are names, whatever they look like.
  for (int i = optind; i < argc; ++i) operands.emplace_back(argv[i]);
  if (compare || command_line.action != Action::Convert || command_line.global) {
    command_line.inputs = std::move(operands);
    return CheckedOtherAction(std::move(command_line), compare, std::move(program_command),
                              output_given);
  }
  for (const auto& operand : operands) {
    if (operand == STANDARD_STREAM_ARGUMENT) {
      command_line.inputs.push_back(operand);
      continue;
    }
    for (auto& file : FilesOfOperand(operand)) command_line.inputs.push_back(std::move(file));
  }

  if (command_line.inputs.empty()) {
    if (standard_input_is_terminal) return {std::nullopt, {}, true};
    command_line.inputs.emplace_back(STANDARD_STREAM_ARGUMENT);
  }
  int standard_inputs = 0;
  for (const auto& input : command_line.inputs) {
    if (input == STANDARD_STREAM_ARGUMENT) ++standard_inputs;
  }
  if (standard_inputs > 1) return UsageError("standard input ('-') can be read only once");
  if (command_line.output_choice == OutputChoice::Named && command_line.inputs.size() != 1) {
    return UsageError("option -o takes exactly one input file");
  }
  if (standard_inputs > 0 && command_line.output_choice == OutputChoice::IntoFolder) {
    return UsageError("standard input ('-') has no name to give its output in a folder");
  }
  return {std::move(command_line), {}, false};
}

}  // namespace identstrip::cli
