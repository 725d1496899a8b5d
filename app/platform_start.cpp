#include "app/platform_start.h"

#include <QMessageLogContext>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "app/display_check.h"

namespace identstrip::app {
namespace {

struct HeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};

std::mutex held_mutex;
std::vector<HeldMessage> held;

// The line for a platform that could not start, REASON being Qt's own words.
std::string PlatformFailureText(const QString& reason) {
  // Qt's words may run over several lines; the message stays on one.
  QString first_line = reason.section(u'\n', 0, 0).trimmed();
  if (first_line.isEmpty()) {
    first_line = QStringLiteral("no Qt platform plugin could be started");
  }
  return "identstrip: cannot open the window: " + first_line.toStdString() + "; " +
         std::string(CLI_HINT);
}

// The first warning of the platform's own categories says why it failed
// ("could not connect to display :5"); the fatal error after it only that
// it did.
QString FailureReason(const QString& fatal_text) {
  for (const HeldMessage& message : held) {
    if (message.category.starts_with("qt.qpa")) {
      return message.text;
    }
  }
  return fatal_text;
}

void HoldOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  const std::lock_guard lock(held_mutex);
  if (type == QtFatalMsg) {
    const std::string line = PlatformFailureText(FailureReason(text));
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  held.push_back({type, context.category != nullptr ? context.category : "", text});
}

}  // namespace

PlatformStartGuard::PlatformStartGuard() : previous_(qInstallMessageHandler(HoldOrFail)) {}

PlatformStartGuard::~PlatformStartGuard() {
  qInstallMessageHandler(previous_);
  const std::lock_guard lock(held_mutex);
  for (const HeldMessage& message : held) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
    previous_(message.type, context, message.text);
  }
  held.clear();
}

}  // namespace identstrip::app
