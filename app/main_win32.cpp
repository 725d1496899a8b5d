// The window program on Windows: the main window on the native toolkit, run
// once until it is closed, with the file named first on its command line
// ("Open with", a file dropped on the program) chosen as the input; further
// names are ignored. It reads no configuration.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "conversion/file_system.h"
#include "conversion/win32/utf16.h"
#include "ui/main_window.h"
#include "ui/standard_dialogs.h"
#include "ui/toolkit/win32/win32_api.h"
#include "ui/toolkit/win32/win32_toolkit.h"

namespace {

// The arguments as the user or Explorer gave them, from the wide command
// line, so that a name outside the code page reaches the program as it is.
std::vector<std::string> Arguments() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return {};
  std::vector<std::string> texts;
  for (int i = 1; i < count; ++i) texts.push_back(identstrip::Utf8FromWide(arguments[i]));
  LocalFree(arguments);
  return texts;
}

// A GUI program has a standard stream only where it was redirected into a
// file or a pipe; started from a console or from Explorer it has none, and
// the answer shows in a message box instead.
void Answer(std::string_view text, bool error) {
  HANDLE stream = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  const DWORD kind =
      stream != nullptr && stream != INVALID_HANDLE_VALUE ? GetFileType(stream) : FILE_TYPE_UNKNOWN;
  if (kind == FILE_TYPE_DISK || kind == FILE_TYPE_PIPE) {
    DWORD written = 0;
    WriteFile(stream, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  MessageBoxW(nullptr, identstrip::WideText(text).c_str(), L"identstrip",
              MB_OK | (error ? MB_ICONSTOP : MB_ICONINFORMATION));
}

}  // namespace

int main() {
  using namespace identstrip;
  const std::vector<std::string> arguments = Arguments();
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  const app::WindowCommand command =
      app::ParseWindowCommand(pointers, app::CommandLineRules::Windows);
  switch (command.action) {
    case app::WindowCommand::Action::ShowHelp:
      Answer(app::WindowHelpText(app::CommandLineRules::Windows), false);
      return 0;
    case app::WindowCommand::Action::ShowVersion:
      Answer("identstrip " IDENTSTRIP_VERSION "\n", false);
      return 0;
    case app::WindowCommand::Action::UsageError:
      Answer(app::WINDOW_USAGE_ERROR_TEXT, true);
      return 2;
    case app::WindowCommand::Action::OpenWindow:
      break;
  }
  const auto toolkit = ui::win32::CreateWin32Toolkit();
  FileSystem& file_system = SystemFileSystem();
  const bool ran = ui::RunMainWindow(
      *toolkit, file_system,
      [&](ui::Window& window) {
        return std::make_unique<ui::StandardDialogs>(window, file_system);
      },
      command.file);
  if (!ran) {
    ui::win32::ReportStartFailure("The window could not be created.", "identstrip");
    return 1;
  }
  return 0;
}
