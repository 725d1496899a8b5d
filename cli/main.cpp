// identstrip-cli: the conversion of the window program, for scripts, CI and
// git diff. The options and exit codes are described by --help.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/compare.h"
#include "cli/git_setup.h"
#include "cli/interruption.h"
#include "cli/message_output.h"
#include "cli/program_info.h"
#include "cli/run_conversions.h"
#include "cli/stream_files.h"
#include "cli/textconv_check.h"
#include "conversion/file_system.h"

#ifdef _WIN32
#include "cli/win32/own_console.h"
#include "conversion/win32/utf16.h"

// The C runtime would expand "*" and "?" in every argument before the options
// are read, an option's argument and "/?" included; the program expands only
// its FILEs, itself (cli/command_line_names.h).
int _dowildcard = 0;
#endif

namespace {

// The help or the version on standard output, which fails like any other
// write when it cannot be written, a standard output closed at the start
// included.
int Show(std::string_view text, bool output_closed) {
  using namespace identstrip::cli;
  errno = 0;
  if (!output_closed && WriteMessage(stdout, text)) return EXIT_CONVERTED;
  const int error = output_closed ? EBADF : errno != 0 ? errno : EIO;
  WriteMessage(stderr, std::string(PROGRAM_NAME) + ": write error: " + std::strerror(error) + "\n");
  return EXIT_NOT_CONVERTED;
}

int Run(std::vector<std::string> arguments) {
  using namespace identstrip::cli;
  // First of all: no file may take the number of a closed standard stream.
  const ClosedStandardStreams closed = OpenClosedStandardStreams();
  if (closed.unsafe) {
    WriteMessage(stderr,
                 std::string(PROGRAM_NAME) +
                     ": cannot open the null device in place of a closed standard stream: " +
                     std::strerror(closed.null_device_error) + "\n");
    return EXIT_NOT_CONVERTED;
  }
  UseBinaryStandardStreams();
  InstallInterruptionHandlers();

#ifdef _WIN32
  // mingw-w64's getopt names the program by __argv[0], the whole path of the
  // executable or nothing at all beside wmain; glibc's takes the name that
  // ParseCommandLine hands it.
  static char program_name[] = "identstrip-cli";
  static char* program_arguments[] = {program_name, nullptr};
  if (__argv == nullptr || __argc == 0) {
    __argv = program_arguments;
  } else {
    __argv[0] = program_name;
  }
#endif
  const ParsedCommandLine parsed =
      ParseCommandLine(std::move(arguments), IsTerminal(STANDARD_INPUT_FD));
  if (!parsed.command_line) {
    if (parsed.show_usage) {
      WriteMessage(stderr, UsageText());
    } else if (!parsed.reason.empty()) {
      WriteMessage(stderr, std::string(PROGRAM_NAME) + ": " + parsed.reason + "\n");
    }
    WriteMessage(stderr, std::string(USAGE_HINT) + "\n");
    return EXIT_USAGE;
  }
  switch (parsed.command_line->action) {
    case Action::ShowHelp:
      return Show(HelpText(), closed.output);
    case Action::ShowVersion:
      return Show(VersionText(), closed.output);
    case Action::Compare:
      return RunCompare(*parsed.command_line, stderr);
    case Action::GitInstall:
    case Action::GitUninstall:
      return RunGitSetup(*parsed.command_line, stdout, stderr);
    case Action::Convert:
      break;
  }
  if (const auto misuse = TextconvMisuse(*parsed.command_line)) {
    WriteMessage(stderr, std::string(PROGRAM_NAME) + ": " + *misuse + "\n");
    return EXIT_USAGE;
  }
  return RunConversions(*parsed.command_line, closed, identstrip::SystemFileSystem(), stderr);
}

}  // namespace

#ifdef _WIN32
// The command line as the user typed it, names outside any code page included,
// held as UTF-8 like every name in the program.
int wmain(int argc, wchar_t** argv) {
  // Double-clicked in Explorer, the program would show its usage in a console
  // that closes at once: the help stays until a key is pressed.
  if (argc <= 1 && identstrip::cli::ConsoleIsItsOwn()) {
    using namespace identstrip::cli;
    const int status = Show(HelpText(), false);
    WriteMessage(stdout, "\nPress any key to close this window.\n");
    WaitForKey();
    return status;
  }
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(identstrip::Utf8FromWide(argv[i]));
  return Run(std::move(arguments));
}
#else
int main(int argc, char** argv) {
  return Run(std::vector<std::string>(argv, argv + argc));
}
#endif
