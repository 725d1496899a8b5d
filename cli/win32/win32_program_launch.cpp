#include <signal.h>

#include "cli/program_launch.h"
#include "conversion/failure_cause.h"
#include "conversion/win32/utf16.h"
#include "conversion/win32/windows_api.h"

namespace identstrip::cli {
namespace {

// One argument as the C runtime's parser reads it back: in quotes when it has
// blanks or quotes or is empty, each quote escaped, and the backslashes before
// a quote (the closing one included) doubled; other backslashes are text.
std::wstring QuotedArgument(std::wstring_view argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
    return std::wstring(argument);
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

std::wstring CommandLineOf(const std::vector<std::string>& command) {
  std::wstring line;
  for (const auto& argument : command) {
    if (!line.empty()) line += L' ';
    line += QuotedArgument(WideText(argument));
  }
  return line;
}

ProgramEnd NotRun(DWORD error) {
  ProgramEnd end;
  end.status = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? EXIT_PROGRAM_NOT_FOUND
                   : EXIT_PROGRAM_NOT_STARTED;
  end.failure = SystemErrorText(error);
  return end;
}

// Starts the program with the standard handles given, which it inherits;
// CreateProcessW looks the program up as cmd does, .exe added.
bool Start(const std::vector<std::string>& command, HANDLE output, PROCESS_INFORMATION& started) {
  std::wstring line = CommandLineOf(command);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = output;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  return CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &started) != 0;
}

ProgramEnd WaitFor(PROCESS_INFORMATION& started) {
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(started.hProcess, &status);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  ProgramEnd end;
  end.started = true;
  end.status = static_cast<int>(status);
  return end;
}

// Shared with the console's control handler, which runs on a thread of its
// own: the main thread holds the lock but while it waits for the program.
CRITICAL_SECTION lock;
bool lock_made = false;
std::function<void()> guard_cleanup;
HANDLE running_program = nullptr;

int SignalOf(DWORD event) {
  return event == CTRL_C_EVENT ? SIGINT : event == CTRL_BREAK_EVENT ? SIGBREAK : SIGTERM;
}

BOOL WINAPI EndLaunch(DWORD event) {
  EnterCriticalSection(&lock);
  const UINT status = static_cast<UINT>(128 + SignalOf(event));
  if (running_program != nullptr) {
    TerminateProcess(running_program, status);
    WaitForSingleObject(running_program, 5000);
  }
  if (guard_cleanup) guard_cleanup();
  // The lock stays taken, and the process ends at once, as an interrupted
  // conversion ends.
  TerminateProcess(GetCurrentProcess(), status);
  return TRUE;
}

}  // namespace

ProgramEnd RunCapturingOutput(const std::vector<std::string>& command, std::string& output) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  if (!CreatePipe(&reading, &writing, &inherited, 0)) return NotRun(GetLastError());
  SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
  PROCESS_INFORMATION started{};
  const bool ok = Start(command, writing, started);
  const DWORD error = GetLastError();
  CloseHandle(writing);
  if (!ok) {
    CloseHandle(reading);
    return NotRun(error);
  }
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(reading, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    output.append(buffer, got);
  }
  CloseHandle(reading);
  return WaitFor(started);
}

LaunchGuard::LaunchGuard(std::function<void()> cleanup) {
  if (!lock_made) InitializeCriticalSection(&lock);
  lock_made = true;
  EnterCriticalSection(&lock);
  guard_cleanup = std::move(cleanup);
  SetConsoleCtrlHandler(EndLaunch, TRUE);
}

LaunchGuard::~LaunchGuard() {
  if (guard_cleanup) guard_cleanup();
  guard_cleanup = nullptr;
  SetConsoleCtrlHandler(EndLaunch, FALSE);
  LeaveCriticalSection(&lock);
}

// A console event waits for the lock, and acts when the preparation is done.
void LaunchGuard::EndIfInterrupted() {
  LeaveCriticalSection(&lock);
  EnterCriticalSection(&lock);
}

ProgramEnd LaunchGuard::RunAndWait(const std::vector<std::string>& command) {
  PROCESS_INFORMATION started{};
  if (!Start(command, GetStdHandle(STD_OUTPUT_HANDLE), started)) return NotRun(GetLastError());
  running_program = started.hProcess;
  LeaveCriticalSection(&lock);
  WaitForSingleObject(started.hProcess, INFINITE);
  EnterCriticalSection(&lock);
  running_program = nullptr;
  return WaitFor(started);
}

void LaunchGuard::Finish() {
  if (guard_cleanup) guard_cleanup();
  guard_cleanup = nullptr;
}

}  // namespace identstrip::cli
