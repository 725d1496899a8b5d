#pragma once

#include <string>

#include "conversion/file_system.h"

namespace identstrip::cli {

// What a signal that ends the run does first (every signal whose default is
// to end the process and that can be caught, short of the faults a program
// raises itself; on Windows Ctrl+C, Ctrl+Break and closing the console): it
// removes the unfinished output being written, if one is guarded, says so,
// and ends the run as the signal would have, with 128 plus the signal's
// number. A file size limit (SIGXFSZ) is made a failing write instead, which
// the run reports like a full disk.
void InstallInterruptionHandlers();

// While it lives, a signal that ends the run removes `file` if `path` still
// names it, and writes to standard error `removed` or, when the removal
// failed, `kept`: each a whole line. One at a time; `file` and `path` must
// outlive it.
class GuardedOutput {
 public:
  GuardedOutput(File& file, const std::string& path, std::string removed, std::string kept);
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
