#pragma once

// identstrip-cli started in the background, to be stopped, signalled or raced
// against while it runs; its standard error is kept in a file.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"

namespace identstrip::cli::testing {

// Whether some process holds a line file's lock on `path`; looking takes no
// lock, so it cannot get in the way.
inline bool IsHeld(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

class BackgroundCli {
 public:
  // `in_child` runs in the new process just before the program starts, after
  // its folder and standard error are set: for limits, signal dispositions,
  // another user or other standard streams. Standard input is /dev/null
  // unless `in_child` changes it.
  BackgroundCli(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                const std::function<void()>& in_child = {}, const std::string& program = CliPath())
      : errors_(captures_.File("stderr")) {
    std::vector<std::string> argv_strings{program};
    argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : argv_strings) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      const int errors = ::open(errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      const int nothing = ::open("/dev/null", O_RDONLY);
      if (::chdir(folder.c_str()) != 0 || errors < 0 || ::dup2(errors, 2) < 0 || nothing < 0 ||
          ::dup2(nothing, 0) < 0) {
        ::_exit(126);
      }
      ::close(errors);
      ::close(nothing);
      if (in_child) in_child();
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~BackgroundCli() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  BackgroundCli(const BackgroundCli&) = delete;
  BackgroundCli& operator=(const BackgroundCli&) = delete;

  // Stops the program at a moment when it holds `path`; false when it ended
  // first or did not get there within ten seconds.
  bool StopWhileHolding(const std::filesystem::path& path) {
    return StopWhen([&path] { return IsHeld(path); });
  }

  // Stops the program while it converts `input`: it holds the input and
  // writes its output's temporary file. Holding alone is not enough, since
  // the start of a run opens each input for a moment to learn its identity.
  bool StopWhileConverting(const std::filesystem::path& input) {
    return StopWhen([this, &input] { return IsHeld(input) && WritesATemporaryFile(); });
  }

  // Stops the program at a moment when it has written some of an output
  // into its temporary file; false as above.
  bool StopWhileWritingItsOutput() {
    return StopWhen([this] { return WritesATemporaryFile(); });
  }

  void Continue() { ::kill(pid_, SIGCONT); }
  void Signal(int signal_number) { ::kill(pid_, signal_number); }

  // The exit code, or -1 when a signal ended the program (see EndingSignal).
  int Wait() {
    if (!ended_) {
      int status = 0;
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      Record(status);
    }
    return exit_code_;
  }

  // The signal that ended the program, or 0.
  int EndingSignal() const { return ending_signal_; }
  std::string Errors() const { return ReadBytes(errors_); }

 private:
  bool StopWhen(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!condition()) {
        if (ReapIfEnded()) return false;
        continue;
      }
      int status = 0;
      if (::kill(pid_, SIGSTOP) != 0 || ::waitpid(pid_, &status, WUNTRACED) != pid_ ||
          !WIFSTOPPED(status)) {
        return false;
      }
      if (condition()) return true;
      ::kill(pid_, SIGCONT);
    }
    return false;
  }

  // Whether one of the program's open files is a temporary of an output, one
  // without a name or with one of the temporaries' names, that is not empty.
  bool WritesATemporaryFile() const {
    const std::filesystem::path fds = "/proc/" + std::to_string(pid_) + "/fd";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
      const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
      if (target.find(" (deleted)") == std::string::npos &&
          target.find("/.identstrip-") == std::string::npos) {
        continue;
      }
      struct stat info {};
      if (::stat(entry.path().c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        return true;
      }
    }
    return false;
  }

  bool ReapIfEnded() {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    Record(status);
    return true;
  }
  void Record(int status) {
    ended_ = true;
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ending_signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }

  TempDir captures_;
  std::filesystem::path errors_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int exit_code_ = -1;
  int ending_signal_ = 0;
};

}  // namespace identstrip::cli::testing
