// The window program: the main window, run once until it is closed, with the
// file its command line names chosen as the input. It reads no configuration.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include "app/close_on_signals.h"
#include "app/command_line.h"
#include "app/display_check.h"
#include "app/platform_start.h"
#include "conversion/file_system.h"
#include "ui/main_window.h"
#include "ui/standard_dialogs.h"
#include "ui/toolkit/qt/qt_toolkit.h"

namespace {

void Print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

// The help or the version on standard output; a write that fails (a full
// disk, a closed stream) is said on standard error and fails the program.
int Show(std::string_view text) {
  errno = 0;
  const bool written =
      std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  if (written) return 0;
  const int error = errno != 0 ? errno : EIO;
  std::fprintf(stderr, "identstrip: write error: %s\n", std::strerror(error));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace identstrip;
  const app::WindowCommand command = app::ParseWindowCommand(
      std::span<const char* const>(argv + 1, argc > 0 ? static_cast<std::size_t>(argc - 1) : 0));
  switch (command.action) {
    case app::WindowCommand::Action::ShowHelp:
      return Show(app::WindowHelpText());
    case app::WindowCommand::Action::ShowVersion:
      return Show("identstrip " IDENTSTRIP_VERSION "\n");
    case app::WindowCommand::Action::UsageError:
      Print(stderr, app::WINDOW_USAGE_ERROR_TEXT);
      return 2;
    case app::WindowCommand::Action::OpenWindow:
      break;
  }
  if (!app::DisplayAvailable()) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(app::NO_DISPLAY_TEXT.size()),
                 app::NO_DISPLAY_TEXT.data());
    return 1;
  }
  if (const auto unreachable = app::UnreachableWaylandDisplay()) {
    std::fprintf(stderr, "%s\n", unreachable->c_str());
    return 1;
  }
  const auto toolkit = [] {
    const app::PlatformStartGuard guard;
    return ui::qt::CreateQtToolkit();
  }();
  const app::CloseOnSignals close_on_signals;
  FileSystem& file_system = SystemFileSystem();
  const bool ran = ui::RunMainWindow(
      *toolkit, file_system,
      [&](ui::Window& window) {
        return std::make_unique<ui::StandardDialogs>(window, file_system);
      },
      command.file);
  if (!ran) {
    std::fputs("identstrip: the window could not be created\n", stderr);
    return 1;
  }
  return 0;
}
