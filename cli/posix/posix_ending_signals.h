#pragma once

#include <signal.h>

namespace identstrip::cli {

// The signals that end a run and that the run handles (interruption.h).
sigset_t EndingSignals();

}  // namespace identstrip::cli
