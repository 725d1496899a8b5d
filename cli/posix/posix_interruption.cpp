#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "cli/interruption.h"

namespace identstrip::cli {
namespace {

constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Read by the handler, which may run between any two instructions: the
// strings are set before `active` and never changed while it is set.
File* guarded_file = nullptr;
const std::string* guarded_path = nullptr;
std::string guarded_message;
volatile sig_atomic_t active = 0;
int hold_depth = 0;

// Only async-signal-safe calls: the file's removal is made of lstat, stat,
// unlink and ftruncate, the message is one write.
void EndRun(int signal_number) {
  if (active) {
    active = 0;
    guarded_file->RemoveIfNamedBy(*guarded_path);
    [[maybe_unused]] const ssize_t written =
        ::write(STDERR_FILENO, guarded_message.data(), guarded_message.size());
  }
  // The signal is blocked while its handler runs; it acts, with its default
  // action, the moment the handler returns.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : ENDING_SIGNALS) sigaddset(&set, signal_number);
  return set;
}

}  // namespace

void InstallInterruptionHandlers() {
  struct sigaction action {};
  action.sa_handler = EndRun;
  action.sa_mask = EndingSignals();
  for (const int signal_number : ENDING_SIGNALS) {
    struct sigaction previous {};
    // A signal ignored by whoever started the run stays ignored, as with
    // nohup; SIGPIPE is the exception, since a closed pipe must end the run.
    if (::sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN &&
        signal_number != SIGPIPE) {
      continue;
    }
    ::sigaction(signal_number, &action, nullptr);
  }
  ::signal(SIGXFSZ, SIG_IGN);
}

GuardedOutput::GuardedOutput(File& file, const std::string& path, std::string message) {
  SignalsHeld held;
  guarded_file = &file;
  guarded_path = &path;
  guarded_message = std::move(message);
  active = 1;
}

GuardedOutput::~GuardedOutput() {
  SignalsHeld held;
  active = 0;
}

// Held signals nest: only the outermost hold blocks and unblocks them.
SignalsHeld::SignalsHeld() {
  if (hold_depth++ > 0) return;
  const sigset_t set = EndingSignals();
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

SignalsHeld::~SignalsHeld() {
  if (--hold_depth > 0) return;
  const sigset_t set = EndingSignals();
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void EndAsByClosedPipe() {
  ::signal(SIGPIPE, SIG_DFL);
  ::raise(SIGPIPE);
  std::_Exit(128 + SIGPIPE);  // only if SIGPIPE was blocked by whoever started the run
}

}  // namespace identstrip::cli
