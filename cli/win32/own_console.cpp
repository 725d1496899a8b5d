#include "cli/win32/own_console.h"

#include <array>

#include "conversion/win32/windows_api.h"

namespace identstrip::cli {

namespace {
bool IsConsole(DWORD standard_stream) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(standard_stream), &mode) != 0;
}
}  // namespace

bool ConsoleIsItsOwn() {
  // A shell that started the program shares its console; Explorer's double
  // click gives the program a console that no one else is attached to. A
  // program whose streams were handed other files is not reading the keys.
  if (!IsConsole(STD_INPUT_HANDLE) || !IsConsole(STD_OUTPUT_HANDLE)) return false;
  std::array<DWORD, 2> processes{};
  return GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size())) == 1;
}

bool WaitForKey() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == INVALID_HANDLE_VALUE || input == nullptr) return false;
  for (;;) {
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!ReadConsoleInputW(input, &record, 1, &read)) return false;
    if (read == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return true;
  }
}

}  // namespace identstrip::cli
