#pragma once

#include <functional>
#include <string>
#include <vector>

namespace identstrip::cli {

// Exit statuses of a program that could not be run, as env and nice have them.
inline constexpr int EXIT_PROGRAM_NOT_FOUND = 127;
inline constexpr int EXIT_PROGRAM_NOT_STARTED = 126;

// How a program run by this one ended.
struct ProgramEnd {
  // Its exit status; 128 plus the signal's number when a signal ended it
  // (on Windows the status it was ended with); EXIT_PROGRAM_NOT_FOUND or
  // EXIT_PROGRAM_NOT_STARTED when it did not run, with `failure` saying why.
  int status = 0;
  bool started = false;
  std::string failure;
};

// Runs `command` (a program, looked up on the PATH as a shell looks it up,
// and its arguments, each reaching it as it is here) with this run's
// standard input and error, its standard output captured into `output`,
// and waits for it. For short helpers such as git.
ProgramEnd RunCapturingOutput(const std::vector<std::string>& command, std::string& output);

// A run that prepares files for another program, starts it and waits: while
// it lives, whatever would end the run (a signal; on Windows a console event)
// runs `cleanup` before the run ends, so that the prepared files never stay.
// On POSIX systems such a signal waits until the preparation is done; while
// the program runs, it is passed on to the program, and the run ends as the
// program did. On Windows the program is ended, cleaned up after, and the run
// ends with 128 plus the event's signal number, as an interrupted conversion.
// The cleanup must do nothing once it has run. One at a time.
class LaunchGuard {
 public:
  explicit LaunchGuard(std::function<void()> cleanup);
  ~LaunchGuard();
  LaunchGuard(const LaunchGuard&) = delete;
  LaunchGuard& operator=(const LaunchGuard&) = delete;

  // Cleans up and ends the run as it would have ended, when an interruption
  // came while the files were prepared.
  void EndIfInterrupted();

  // Runs `command` with this run's standard streams and waits for it.
  ProgramEnd RunAndWait(const std::vector<std::string>& command);

  // Cleans up; when the program was ended by an interruption of this run,
  // ends the run as that interruption would have.
  void Finish();
};

}  // namespace identstrip::cli
