#pragma once

namespace identstrip::app {

// SIGTERM (logging out, shutting down), SIGHUP (the terminal gone) and SIGINT
// (Ctrl+C) ask the window to close, as its close box does, so that the lines
// of the slices already converted are kept; an open file chooser or message
// box is dismissed first. A second signal of the same kind ends the program
// at once. Needs the QApplication; handles the signals while it lives.
class CloseOnSignals {
 public:
  CloseOnSignals();
  ~CloseOnSignals();
  CloseOnSignals(const CloseOnSignals&) = delete;
  CloseOnSignals& operator=(const CloseOnSignals&) = delete;
};

}  // namespace identstrip::app
