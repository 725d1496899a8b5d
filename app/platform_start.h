#pragma once

#include <QtGlobal>

namespace identstrip::app {

// Qt reports a window platform that cannot start (an X display that cannot
// be reached, a platform plugin that is missing) with warnings and then a
// fatal error, which aborts the program. While a guard lives, that becomes
// one line on standard error and exit code 1, as for a missing display. The
// messages of a start that succeeds reach the usual handler when it ends.
class PlatformStartGuard {
 public:
  PlatformStartGuard();
  ~PlatformStartGuard();
  PlatformStartGuard(const PlatformStartGuard&) = delete;
  PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;

 private:
  QtMessageHandler previous_;
};

}  // namespace identstrip::app
