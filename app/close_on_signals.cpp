#include "app/close_on_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>
#include <array>
#include <cerrno>
#include <csignal>
#include <memory>

namespace identstrip::app {
namespace {

constexpr std::array CLOSING_SIGNALS = {SIGTERM, SIGHUP, SIGINT};

// The handler only writes a byte to the pipe; the event loop does the rest.
int pipe_ends[2] = {-1, -1};
std::unique_ptr<QSocketNotifier> notifier;
std::array<struct sigaction, CLOSING_SIGNALS.size()> previous_actions{};

extern "C" void NoteSignal(int) {
  const int saved_errno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(pipe_ends[1], &byte, 1);
  errno = saved_errno;
}

void DismissModalDialogs() {
  // A modal dialog runs its own loop; rejecting it lets the window's loop
  // see the close request. The bound stops a dialog that will not go.
  for (int tries = 0; tries < 8; ++tries) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
  }
}

void AskWindowsToClose() {
  char bytes[16];
  while (read(pipe_ends[0], bytes, sizeof bytes) > 0) {
  }
  DismissModalDialogs();
  // Each top-level window turns its close event into a close request.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isWindow() && qobject_cast<QDialog*>(widget) == nullptr) widget->close();
  }
}

}  // namespace

CloseOnSignals::CloseOnSignals() {
  if (pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier = std::make_unique<QSocketNotifier>(pipe_ends[0], QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, [] { AskWindowsToClose(); });
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (std::size_t i = 0; i < CLOSING_SIGNALS.size(); ++i) {
    sigaction(CLOSING_SIGNALS[i], nullptr, &previous_actions[i]);
    // A signal ignored by whoever started the program (nohup, a background
    // job) stays ignored.
    if (previous_actions[i].sa_handler == SIG_IGN) continue;
    sigaction(CLOSING_SIGNALS[i], &action, nullptr);
  }
}

CloseOnSignals::~CloseOnSignals() {
  for (std::size_t i = 0; i < CLOSING_SIGNALS.size(); ++i) {
    sigaction(CLOSING_SIGNALS[i], &previous_actions[i], nullptr);
  }
  notifier.reset();
  for (int& end : pipe_ends) {
    if (end >= 0) close(end);
    end = -1;
  }
}

}  // namespace identstrip::app
