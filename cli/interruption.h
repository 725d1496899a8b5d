#pragma once

#include <string>

#include "conversion/file_system.h"

namespace identstrip::cli {

// What a signal that ends the run (SIGINT, SIGTERM, SIGHUP, SIGPIPE; on
// Windows Ctrl+C, Ctrl+Break and closing the console) does first: it removes
// the output being written, if one is guarded, so that no partial output is
// left that looks complete, says so, and ends the run as the signal would
// have, with 128 plus the signal's number. A file size limit (SIGXFSZ) is
// made a failing write instead, which the run reports like a full disk.
void InstallInterruptionHandlers();

// While it lives, a signal that ends the run removes `file` if `path` still
// names it, and writes `message`, the start of a line, to standard error with
// the outcome of the removal behind it. One at a
// time; `file` and `path` must outlive it.
class GuardedOutput {
 public:
  GuardedOutput(File& file, const std::string& path, std::string message);
  ~GuardedOutput();
  GuardedOutput(const GuardedOutput&) = delete;
  GuardedOutput& operator=(const GuardedOutput&) = delete;
};

// Holds back the signals that end the run while it lives, so that a step
// such as stopping the guard and closing the file it guarded is never cut in
// two; a signal that came meanwhile acts when it ends.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
};

// Ends the run as a closed pipe does when nobody ignores SIGPIPE: quietly,
// whatever the run's own disposition of the signal was.
[[noreturn]] void EndAsByClosedPipe();

}  // namespace identstrip::cli
