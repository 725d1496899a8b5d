/*
 * Builds the texts of --help, the usage line and --version. The help is assembled once, on the
 * first call, from raw string pieces, the option lines of two groups and platform macros. It is
 * kept in a function-local static, so the returned view stays valid for the rest of the run.
 */
#include "cli/program_info.h"

#include <string>

#include "cli/option_help.h"

namespace identstrip::cli {
namespace {

// Windows ends a run with a console event rather than a signal, and has no
// manual pages.
#ifdef _WIN32
#define INTERRUPTED_RUN                                                    \
  "A run ended by Ctrl+C exits with 130, by Ctrl+Break with 149, and by\n" \
  "closing the console or ending the session with 143.\n"
#define WHERE_TO_READ_MORE "the README"
// On other systems WILDCARDS is empty, so the help goes straight from the naming rules to the
// standard-input paragraph.
#define WILDCARDS                                                                     \
  "\n\"*\" and \"?\" in the name of a FILE (not in its folder) stand for the files\n" \
  "whose long names match, ignoring case; \"/?\" shows this help. The argument\n"     \
  "of an option is taken as it stands.\n"
#else
// A signal numbered N gives 128 plus N, so SIGINT (2) gives 130.
#define INTERRUPTED_RUN "A run ended by a signal exits with 128 plus the signal's number.\n"
#define WHERE_TO_READ_MORE "the manual page"
#define WILDCARDS ""
#endif

}  // namespace

std::string_view HelpText() {
  // Adjacent literals and macros join at compile time. The + operators join them with the
  // std::string pieces from OptionHelpLines at run time, only once, on the first call.
  static const std::string text =
      R"(Usage: identstrip-cli [OPTION]... [FILE]...
  or:  identstrip-cli [-q] --compare PROGRAM [ARGUMENT]... OLD NEW
  or:  identstrip-cli --git-install [--global] [--compare PROGRAM [ARGUMENT]...]
  or:  identstrip-cli --git-uninstall [--global]
Write a copy of each Clarion TXD or TXA FILE with its "!!> IDENT" items
stripped and every line normalised: tabs expanded to blanks, trailing blanks
dropped, lines longer than 5012 characters cut, every line ended by CR LF.
Each FILE is only read, never changed. Its copy goes into its proposed name
beside it: "NI" before the first dot of the name, Sales.TXA into SalesNI.TXA.
A FILE that is the copy of another FILE of the run (SalesNI.TXA, which *.TXA
takes too when run again) is not converted: that copy is written afresh. No
name is ever cut: a proposed name longer than 254 characters, or a full path
longer than 260, fails its FILE.
)" WILDCARDS R"(
With no FILE, or when FILE is -, read standard input and write the copy to
standard output. -o - writes to standard output too.

)" + OptionHelpLines(OptionGroup::Conversion) +
      R"(
Comparing in a diff tool:
)" + OptionHelpLines(OptionGroup::DiffTool) +
      R"(
Problems are reported on standard error, one line each. A copy that cannot be
completed (a full disk, a read error, an interrupted run) is removed, so a
copy that exists is complete.

Exit status:
  0  every FILE was converted
  1  at least one FILE could not be converted; the others were
  2  the command line was not usable; nothing was converted
With --compare it is PROGRAM's, 2 when the copies could not be made, 126 or
127 when PROGRAM could not be started or found.
)" INTERRUPTED_RUN R"(
For diffs without IDENT noise, git runs "identstrip-cli --stdout FILE" as the
textconv of TXD and TXA files; )" WHERE_TO_READ_MORE R"( shows how.
)";
  // The view points into the static string, so it outlives every caller.
  return text;
}

std::string_view UsageText() {
  // This is the help's first line, kept as a separate literal.
  return "Usage: identstrip-cli [OPTION]... [FILE]...\n";
}

std::string_view VersionText() {
  // IDENTSTRIP_VERSION must be a string literal defined by the build, since it is pasted between
  // literals.
  return "identstrip-cli " IDENTSTRIP_VERSION
         "\n"
         "Copyright (C) 2026 the identstrip developers\n"
         "License: MIT <https://opensource.org/licenses/MIT>\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace identstrip::cli
