#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "cli/interruption.h"
#include "cli/posix/posix_ending_signals.h"

namespace identstrip::cli {
namespace {

// Every signal whose default ends the process and that another process may
// send: SIGKILL and SIGSTOP cannot be caught, and the faults (SIGSEGV,
// SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS) mean the program itself
// went wrong, when no cleanup is to be trusted. An unfinished output has no
// name of its own anyway; the handler only says so and drops a temporary
// that had to be named. The real-time signals are added at run time.
constexpr int ENDING_SIGNALS[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1,   SIGUSR2, SIGPIPE, SIGALRM,
                                  SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR};

// Read by the handler, which may run between any two instructions: the
// strings are set before `active` and never changed while it is set.
File* guarded_file = nullptr;
const std::string* guarded_path = nullptr;
std::string guarded_removed;
std::string guarded_kept;
volatile sig_atomic_t active = 0;
int hold_depth = 0;
sigset_t mask_before_hold;

void Say(std::string_view text) {
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
}

// Only async-signal-safe calls: the file's removal is made of fstat, lstat,
// stat, unlink and ftruncate, the message of two writes.
void EndRun(int signal_number) {
  if (active) {
    active = 0;
    const bool removed = guarded_file->RemoveIfNamedBy(*guarded_path) == SUCCESS;
    Say(removed ? guarded_removed : guarded_kept);
  }
  // The signal is blocked while its handler runs; it acts, with its default
  // action, the moment the handler returns.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : ENDING_SIGNALS) sigaddset(&set, signal_number);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    sigaddset(&set, signal_number);
  }
  return set;
}

namespace {

// A signal ignored by whoever started the run stays ignored, as with nohup;
// SIGPIPE is the exception, since a closed pipe must end the run.
void HandleEndingSignal(int signal_number, const sigset_t& ending) {
  struct sigaction action {};
  action.sa_handler = EndRun;
  action.sa_mask = ending;
  struct sigaction previous {};
  if (::sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN &&
      signal_number != SIGPIPE) {
    return;
  }
  ::sigaction(signal_number, &action, nullptr);
}

void HandleEveryEndingSignal() {
  static bool handled = false;
  if (handled) return;
  handled = true;
  const sigset_t ending = EndingSignals();
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (signal_number != SIGPIPE && sigismember(&ending, signal_number) == 1) {
      HandleEndingSignal(signal_number, ending);
    }
  }
}

}  // namespace

// Until an output is guarded, the handler would do just what each signal's
// default does, so most handlers are installed only with the first guard:
// a run that writes to standard output, as git's many short calls do, never
// spends the system calls. Only SIGPIPE, which must end the run even where it
// was ignored, is handled from the start.
void InstallInterruptionHandlers() {
  HandleEndingSignal(SIGPIPE, EndingSignals());
  ::signal(SIGXFSZ, SIG_IGN);
}

GuardedOutput::GuardedOutput(File& file, const std::string& path, std::string removed,
                             std::string kept) {
  SignalsHeld held;
  // A signal that came before is held back, and meets the handler.
  HandleEveryEndingSignal();
  guarded_file = &file;
  guarded_path = &path;
  guarded_removed = std::move(removed);
  guarded_kept = std::move(kept);
  active = 1;
}

GuardedOutput::~GuardedOutput() {
  SignalsHeld held;
  active = 0;
}

// Held signals nest: the outermost hold blocks them and gives back the mask
// it found, signals blocked by whoever started the run included.
SignalsHeld::SignalsHeld() {
  if (hold_depth++ > 0) return;
  const sigset_t set = EndingSignals();
  ::sigprocmask(SIG_BLOCK, &set, &mask_before_hold);
}

SignalsHeld::~SignalsHeld() {
  if (--hold_depth > 0) return;
  ::sigprocmask(SIG_SETMASK, &mask_before_hold, nullptr);
}

void EndAsByClosedPipe() {
  ::signal(SIGPIPE, SIG_DFL);
  ::raise(SIGPIPE);
  std::_Exit(128 + SIGPIPE);  // only if SIGPIPE was blocked by whoever started the run
}

}  // namespace identstrip::cli
