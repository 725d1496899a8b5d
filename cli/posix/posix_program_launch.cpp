#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cli/posix/posix_ending_signals.h"
#include "cli/program_launch.h"

extern char** environ;

namespace identstrip::cli {
namespace {

sigset_t mask_before_guard;
struct sigaction child_action_before;
std::function<void()> guard_cleanup;
int interrupting_signal = 0;
bool program_ended_by_signal = false;

std::vector<char*> ArgumentVector(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const auto& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

ProgramEnd NotRun(int error) {
  ProgramEnd end;
  end.status = error == ENOENT ? EXIT_PROGRAM_NOT_FOUND : EXIT_PROGRAM_NOT_STARTED;
  end.failure = std::strerror(error);
  return end;
}

ProgramEnd Ended(int status) {
  ProgramEnd end;
  end.started = true;
  end.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return end;
}

// A program is started with the signal mask and dispositions the run itself
// was started with, short of the handlers it installed, which exec undoes.
class SpawnAttributes {
 public:
  explicit SpawnAttributes(const sigset_t& mask) {
    posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setsigmask(&attributes_, &mask);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

sigset_t CurrentMask() {
  sigset_t mask;
  sigprocmask(SIG_SETMASK, nullptr, &mask);
  return mask;
}

void RunCleanup() {
  if (guard_cleanup) guard_cleanup();
}

}  // namespace

ProgramEnd RunCapturingOutput(const std::vector<std::string>& command, std::string& output) {
  ::signal(SIGCHLD, SIG_DFL);  // an inherited SIG_IGN would leave nothing to wait for
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return NotRun(errno);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  const SpawnAttributes attributes(CurrentMask());
  auto argv = ArgumentVector(command);
  pid_t child = 0;
  const int error =
      ::posix_spawnp(&child, argv[0], &actions, attributes.get(), argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  if (error != 0) {
    ::close(pipe_ends[0]);
    return NotRun(error);
  }
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(pipe_ends[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_ends[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return NotRun(errno);
  }
  return Ended(status);
}

// The ending signals and SIGCHLD stay blocked while the guard lives: the
// run takes them with sigwaitinfo when it is ready for them.
LaunchGuard::LaunchGuard(std::function<void()> cleanup) {
  guard_cleanup = std::move(cleanup);
  interrupting_signal = 0;
  program_ended_by_signal = false;
  sigset_t blocked = EndingSignals();
  sigaddset(&blocked, SIGCHLD);
  sigprocmask(SIG_BLOCK, &blocked, &mask_before_guard);
  struct sigaction child_action {};
  child_action.sa_handler = SIG_DFL;
  sigaction(SIGCHLD, &child_action, &child_action_before);
}

LaunchGuard::~LaunchGuard() {
  RunCleanup();
  guard_cleanup = nullptr;
  sigaction(SIGCHLD, &child_action_before, nullptr);
  // A signal that came meanwhile acts now, through the run's handlers.
  sigprocmask(SIG_SETMASK, &mask_before_guard, nullptr);
}

void LaunchGuard::EndIfInterrupted() {
  sigset_t pending;
  sigpending(&pending);
  const sigset_t ending = EndingSignals();
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    struct sigaction action {};
    sigaction(signal_number, nullptr, &action);
    if (sigismember(&pending, signal_number) == 1 && sigismember(&ending, signal_number) == 1 &&
        action.sa_handler != SIG_IGN) {
      RunCleanup();
      sigprocmask(SIG_SETMASK, &mask_before_guard, nullptr);
      std::_Exit(128 + signal_number);  // only if whoever started the run blocked it
    }
  }
}

ProgramEnd LaunchGuard::RunAndWait(const std::vector<std::string>& command) {
  const SpawnAttributes attributes(mask_before_guard);
  auto argv = ArgumentVector(command);
  pid_t child = 0;
  const int error =
      ::posix_spawnp(&child, argv[0], nullptr, attributes.get(), argv.data(), environ);
  if (error != 0) return NotRun(error);
  sigset_t awaited = EndingSignals();
  sigaddset(&awaited, SIGCHLD);
  for (;;) {
    const int signal_number = ::sigwaitinfo(&awaited, nullptr);
    if (signal_number < 0) continue;  // EINTR
    if (signal_number != SIGCHLD) {
      // A terminal's Ctrl+C reached the program too; a signal sent to this
      // run alone reaches it only so.
      interrupting_signal = signal_number;
      ::kill(child, signal_number);
      continue;
    }
    int status = 0;
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child) {
      program_ended_by_signal = WIFSIGNALED(status);
      return Ended(status);
    }
    if (ended < 0 && errno != EINTR) return NotRun(errno);
  }
}

// A program that handled the interruption and went on to exit by itself
// (an editor's Ctrl+C) decided how the run ends; one that the signal ended
// ends the run by it too.
void LaunchGuard::Finish() {
  RunCleanup();
  guard_cleanup = nullptr;
  if (interrupting_signal == 0 || !program_ended_by_signal) return;
  ::signal(interrupting_signal, SIG_DFL);
  ::raise(interrupting_signal);
  sigprocmask(SIG_SETMASK, &mask_before_guard, nullptr);
  std::_Exit(128 + interrupting_signal);
}

}  // namespace identstrip::cli
