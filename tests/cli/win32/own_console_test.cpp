// identstrip-cli started as Explorer starts it on a double click: no
// arguments, and a console of its own that closes when the program ends.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "conversion/win32/utf16.h"
#include "conversion/win32/windows_api.h"
#include "tests/support/win32/child_process.h"

namespace {

using std::chrono::steady_clock;
constexpr auto PATIENCE = std::chrono::seconds(20);

std::string CliPath() {
  char full[MAX_PATH];
  const DWORD length = GetFullPathNameA(IDENTSTRIP_CLI_PATH, MAX_PATH, full, nullptr);
  return length > 0 && length < MAX_PATH ? std::string(full, length) : IDENTSTRIP_CLI_PATH;
}

// The text of the console's screen buffer, row after row.
std::wstring ScreenText(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) {
    return L"(no screen buffer: error " + std::to_wstring(GetLastError()) + L")";
  }
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  std::wstring text(cells, L' ');
  DWORD read = 0;
  if (!ReadConsoleOutputCharacterW(screen, text.data(), cells, {0, 0}, &read)) {
    return L"(screen unreadable: error " + std::to_wstring(GetLastError()) + L")";
  }
  text.resize(read);
  return text;
}

void PressKey(HANDLE input, bool down) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = VK_SPACE;
  record.Event.KeyEvent.uChar.UnicodeChar = L' ';
  DWORD written = 0;
  WriteConsoleInputW(input, &record, 1, &written);
}

// A program that Wine starts on a console of its own ends at once with the
// usage error, as from a script: its standard streams are not that console.
bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(OwnConsole, ShowsTheHelpAndWaitsForAKeyBeforeItCloses) {
  if (UnderWine()) GTEST_SKIP() << "only Windows starts a program as Explorer does";
  std::wstring command = identstrip::WideText(identstrip::testing::QuoteArgument(CliPath()));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // As from Explorer, which has no standard streams to hand down (Wine would
  // pass on the test's own).
  const DWORD streams[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  HANDLE saved[3];
  for (int i = 0; i < 3; ++i) {
    saved[i] = GetStdHandle(streams[i]);
    SetStdHandle(streams[i], nullptr);
  }
  const bool created = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE,
                                      CREATE_NEW_CONSOLE, nullptr, nullptr, &startup, &started);
  for (int i = 0; i < 3; ++i) SetStdHandle(streams[i], saved[i]);
  ASSERT_TRUE(created);
  // The test reads the program's console as a user sees it, and types in it.
  FreeConsole();
  const auto deadline = steady_clock::now() + PATIENCE;
  bool attached = false;
  while (!(attached = AttachConsole(started.dwProcessId)) && steady_clock::now() < deadline) {
    ASSERT_EQ(WaitForSingleObject(started.hProcess, 0), WAIT_TIMEOUT)
        << "the program ended before its console could be read";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const HANDLE screen =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  const HANDLE keys =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_TRUE(attached) << "cannot attach to the program's console: " << GetLastError();
  ASSERT_NE(screen, INVALID_HANDLE_VALUE);
  ASSERT_NE(keys, INVALID_HANDLE_VALUE);
  std::wstring shown = ScreenText(screen);
  while (shown.find(L"Press any key") == std::wstring::npos && steady_clock::now() < deadline) {
    // Wine's console without a terminal keeps no screen buffer to read: only
    // Windows shows the help; there the test sees no more than the waiting.
    if (shown.starts_with(L"(no screen buffer")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    shown = ScreenText(screen);
  }
  if (!shown.starts_with(L"(no screen buffer")) {
    EXPECT_NE(shown.find(L"Usage: identstrip-cli"), std::wstring::npos)
        << "the console showed: " << identstrip::Utf8FromWide(shown);
    ASSERT_NE(shown.find(L"Press any key"), std::wstring::npos)
        << "no prompt for a key; the console showed: " << identstrip::Utf8FromWide(shown);
  }
  // Without a key it stays, its console open.
  EXPECT_EQ(WaitForSingleObject(started.hProcess, 2000), WAIT_TIMEOUT)
      << "it ended without waiting for a key";

  PressKey(keys, true);
  PressKey(keys, false);
  EXPECT_EQ(WaitForSingleObject(started.hProcess, 60'000), WAIT_OBJECT_0) << "a key did not end it";
  DWORD status = 1;
  GetExitCodeProcess(started.hProcess, &status);
  EXPECT_EQ(status, 0u);
  CloseHandle(screen);
  CloseHandle(keys);
  FreeConsole();
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
}

}  // namespace
