// identstrip-cli: the conversion of the window program, for scripts, CI and
// git diff. The options and exit codes are described by --help.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/interruption.h"
#include "cli/program_info.h"
#include "cli/run_conversions.h"
#include "cli/stream_files.h"
#include "conversion/file_system.h"

#ifdef _WIN32
// Windows hands wildcards to the program as typed; the C runtime expands them
// before main, as users of Windows programs expect.
int _dowildcard = -1;
#endif

namespace {

bool Print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  return std::fflush(stream) == 0 && !std::ferror(stream);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace identstrip::cli;
  // First of all: no file may take the number of a closed standard stream.
  const ClosedStandardStreams closed = OpenClosedStandardStreams();
  if (closed.unsafe) return EXIT_NOT_CONVERTED;
  UseBinaryStandardStreams();
  InstallInterruptionHandlers();

  std::vector<std::string> arguments(argv, argv + argc);
#ifdef _WIN32
  // mingw-w64's getopt names the program by __argv[0], the whole path of the
  // executable; glibc's takes the name that ParseCommandLine hands it.
  static char program_name[] = "identstrip-cli";
  if (__argc > 0) __argv[0] = program_name;
#endif
  const ParsedCommandLine parsed = ParseCommandLine(std::move(arguments), IsTerminal(0));
  if (!parsed.command_line) {
    if (parsed.show_usage) {
      Print(stderr, UsageText());
    } else if (!parsed.reason.empty()) {
      Print(stderr, std::string(PROGRAM_NAME) + ": " + parsed.reason + "\n");
    }
    Print(stderr, std::string(USAGE_HINT) + "\n");
    return EXIT_USAGE;
  }
  switch (parsed.command_line->action) {
    case Action::ShowHelp:
      return Print(stdout, HelpText()) ? EXIT_CONVERTED : EXIT_NOT_CONVERTED;
    case Action::ShowVersion:
      return Print(stdout, VersionText()) ? EXIT_CONVERTED : EXIT_NOT_CONVERTED;
    case Action::Convert:
      break;
  }
  return RunConversions(*parsed.command_line, closed, identstrip::SystemFileSystem(), stderr);
}
