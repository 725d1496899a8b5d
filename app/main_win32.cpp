// The window program on Windows: the main window on the native toolkit, run
// once until it is closed, with the file named first on its command line
// ("Open with", a file dropped on the program) chosen as the input; further
// arguments are ignored. It reads no configuration.
#include <memory>
#include <string>

#include "conversion/file_system.h"
#include "conversion/win32/utf16.h"
#include "ui/main_window.h"
#include "ui/standard_dialogs.h"
#include "ui/toolkit/win32/win32_api.h"
#include "ui/toolkit/win32/win32_toolkit.h"

namespace {

// The first argument as the user or Explorer gave it, from the wide command
// line, so that a name outside the code page reaches the program as it is.
std::string OpenedFile() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return "";
  std::string file = count > 1 ? identstrip::Utf8FromWide(arguments[1]) : "";
  LocalFree(arguments);
  return file;
}

}  // namespace

int main() {
  using namespace identstrip;
  const std::string opened_file = OpenedFile();
  const auto toolkit = ui::win32::CreateWin32Toolkit();
  FileSystem& file_system = SystemFileSystem();
  const bool ran = ui::RunMainWindow(
      *toolkit, file_system,
      [&](ui::Window& window) {
        return std::make_unique<ui::StandardDialogs>(window, file_system);
      },
      opened_file);
  if (!ran) {
    ui::win32::ReportStartFailure("The window could not be created.", "identstrip");
    return 1;
  }
  return 0;
}
