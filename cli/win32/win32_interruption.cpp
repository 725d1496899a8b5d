#include <signal.h>

#include <cstdlib>
#include <string_view>

#include "cli/interruption.h"
#include "cli/win32/win32_console.h"
#include "conversion/win32/windows_api.h"

namespace identstrip::cli {
namespace {

// The console's control handler runs on a thread of its own; the guarded
// output is shared with it under this lock.
CRITICAL_SECTION lock;
File* guarded_file = nullptr;
const std::string* guarded_path = nullptr;
std::string guarded_removed;
std::string guarded_kept;
bool active = false;

int SignalOf(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return SIGINT;
    case CTRL_BREAK_EVENT:
      return SIGBREAK;
    default:  // the console closed, the user logged off, the system shuts down
      return SIGTERM;
  }
}

BOOL WINAPI EndRun(DWORD event) {
  EnterCriticalSection(&lock);
  if (active) {
    active = false;
    // Deleted through its handle, when the process ends and closes it.
    const bool removed = guarded_file->RemoveIfNamedBy(*guarded_path) == SUCCESS;
    const std::string& outcome = removed ? guarded_removed : guarded_kept;
    WriteMessageToHandle(GetStdHandle(STD_ERROR_HANDLE), outcome);
  }
  // The lock stays taken: the main thread must not close or complete the
  // file while the process ends. The process ends at once, without the
  // runtime's exit handlers, which might wait for a lock the main thread holds.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(128 + SignalOf(event)));
  return TRUE;
}

}  // namespace

void InstallInterruptionHandlers() {
  InitializeCriticalSection(&lock);
  SetConsoleCtrlHandler(EndRun, TRUE);
}

GuardedOutput::GuardedOutput(File& file, const std::string& path, std::string removed,
                             std::string kept) {
  SignalsHeld held;
  guarded_file = &file;
  guarded_path = &path;
  guarded_removed = std::move(removed);
  guarded_kept = std::move(kept);
  active = true;
}

GuardedOutput::~GuardedOutput() {
  SignalsHeld held;
  active = false;
}

// The critical section may be entered again by the thread that holds it.
SignalsHeld::SignalsHeld() {
  EnterCriticalSection(&lock);
}

SignalsHeld::~SignalsHeld() {
  LeaveCriticalSection(&lock);
}

// Windows has no SIGPIPE; the run ends with the status it has elsewhere.
void EndAsByClosedPipe() {
  constexpr int CLOSED_PIPE_SIGNAL = 13;
  std::_Exit(128 + CLOSED_PIPE_SIGNAL);
}

}  // namespace identstrip::cli
