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

// The help or the version on standard output, which fails like any other
// write when it cannot be written, a standard output closed at the start
// included.
int Show(std::string_view text, bool output_closed) {
  errno = 0;
  if (!output_closed && Print(stdout, text)) return identstrip::cli::EXIT_CONVERTED;
  const int error = output_closed ? EBADF : errno != 0 ? errno : EIO;
  Print(stderr, std::string(identstrip::cli::PROGRAM_NAME) +
                    ": write error: " + std::strerror(error) + "\n");
  return identstrip::cli::EXIT_NOT_CONVERTED;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace identstrip::cli;
  // First of all: no file may take the number of a closed standard stream.
  const ClosedStandardStreams closed = OpenClosedStandardStreams();
  if (closed.unsafe) {
    Print(stderr, std::string(PROGRAM_NAME) +
                      ": cannot open the null device in place of a closed standard stream: " +
                      std::strerror(closed.null_device_error) + "\n");
    return EXIT_NOT_CONVERTED;
  }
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
      return Show(HelpText(), closed.output);
    case Action::ShowVersion:
      return Show(VersionText(), closed.output);
    case Action::Convert:
      break;
  }
  return RunConversions(*parsed.command_line, closed, identstrip::SystemFileSystem(), stderr);
}
