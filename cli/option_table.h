#pragma once

#include <string_view>

namespace identstrip::cli {

// Every option of identstrip-cli, once. getopt's option string and long
// options, the option lines of --help and the bash completion are all made
// from this table; the README's option table is checked against it.

// What follows an option on the command line.
enum class OptionArgument {
  None,
  File,     // the name of a file
  Folder,   // the name of a folder
  Command,  // a program and its arguments: the rest of the command line
};

// The part of --help an option is described in.
enum class OptionGroup { Conversion, DiffTool };

// getopt's values for the options without a letter of their own.
enum LongOnlyOption : int { COMPARE = 256, GIT_INSTALL, GIT_UNINSTALL, GLOBAL };

struct OptionSpec {
  int value;         // the letter, or a LongOnlyOption
  const char* name;  // the long name, without "--"
  OptionArgument argument;
  std::string_view shown;  // how --help shows the argument after the long name
  bool exits_at_once;      // the program shows something and exits
  OptionGroup group;
  std::string_view help;  // its lines in --help, '\n' between them
};

inline constexpr OptionSpec OPTIONS[] = {
    {'o', "output", OptionArgument::File, "=FILE", false, OptionGroup::Conversion,
     "write the copy of the one FILE into FILE"},
    {'d', "output-dir", OptionArgument::Folder, "=DIR", false, OptionGroup::Conversion,
     "write each copy into the folder DIR, which must exist,\nunder its proposed name"},
    {'c', "stdout", OptionArgument::None, "", false, OptionGroup::Conversion,
     "write the copies to standard output, one after another"},
    {'q', "quiet", OptionArgument::None, "", false, OptionGroup::Conversion,
     "do not warn about cut lines or copies among the FILEs"},
    {'h', "help", OptionArgument::None, "", true, OptionGroup::Conversion,
     "display this help and exit"},
    {'V', "version", OptionArgument::None, "", true, OptionGroup::Conversion,
     "display the version and exit"},
    {COMPARE, "compare", OptionArgument::Command, " PROGRAM [ARGUMENT]... OLD NEW", false,
     OptionGroup::DiffTool,
     "run PROGRAM with converted read-only copies of the\n"
     "files or folders OLD and NEW in their place, wait\n"
     "for it and exit with its exit status; everything\n"
     "after --compare is PROGRAM's"},
    {GIT_INSTALL, "git-install", OptionArgument::None, "", false, OptionGroup::DiffTool,
     "set git up to diff TXD and TXA files converted, in\n"
     "this repository; with --compare PROGRAM, also the\n"
     "difftool \"clarion\" that runs PROGRAM so"},
    {GIT_UNINSTALL, "git-uninstall", OptionArgument::None, "", false, OptionGroup::DiffTool,
     "take out what --git-install set"},
    {GLOBAL, "global", OptionArgument::None, "", false, OptionGroup::DiffTool,
     "your user's git settings, not the repository's"},
};

constexpr bool HasLetter(const OptionSpec& spec) {
  return spec.value < COMPARE;
}

// Whether the option takes the next word (or what follows "=") as its argument.
constexpr bool TakesArgument(const OptionSpec& spec) {
  return spec.argument == OptionArgument::File || spec.argument == OptionArgument::Folder;
}

}  // namespace identstrip::cli
