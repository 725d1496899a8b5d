#include "cli/command_line.h"

#include <getopt.h>

#include <cstring>

#include "cli/command_line_names.h"
#include "cli/messages.h"
#include "cli/program_info.h"

namespace identstrip::cli {
namespace {

// The leading '-' hands the operands over in their places, among the
// options (as option 1), so that an option's argument is never taken for an
// operand; the ':' makes getopt tell a missing argument from an unknown
// option; it says nothing itself (opterr is 0), since it would print the
// option as typed, line breaks and all.
constexpr char SHORT_OPTIONS[] = "-:o:d:cqhV";
constexpr int OPERAND = 1;

const option LONG_OPTIONS[] = {
    {"output", required_argument, nullptr, 'o'},
    {"output-dir", required_argument, nullptr, 'd'},
    {"stdout", no_argument, nullptr, 'c'},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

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
         std::strchr(SHORT_OPTIONS, letter) != nullptr;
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
  const option* match = nullptr;
  for (const option* known = LONG_OPTIONS; known->name != nullptr; ++known) {
    const std::string_view name = known->name;
    if (typed.size() > 2 && name.starts_with(typed.substr(2))) {
      match = known;
      matches = name == typed.substr(2) ? 1 : matches + 1;
      if (name == typed.substr(2)) break;
    }
  }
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

}  // namespace

ParsedCommandLine ParseCommandLine(std::vector<std::string> arguments,
                                   bool standard_input_is_terminal) {
  // getopt names the program in its messages by argv[0], which may be a
  // whole path; it permutes the array, so it gets a copy of its own.
  if (arguments.empty()) arguments.emplace_back();
  arguments[0] = PROGRAM_NAME;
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
    const int option = getopt_long(argc, argv.data(), SHORT_OPTIONS, LONG_OPTIONS, nullptr);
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
      default: {
        const int at = optind > 1 && optind <= argc ? optind - 1 : 0;
        return UsageError(OptionProblem(option, optopt, argv[at] != nullptr ? argv[at] : ""));
      }
    }
  }
  // Those after "--" are names, whatever they look like.
  for (int i = optind; i < argc; ++i) operands.emplace_back(argv[i]);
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
