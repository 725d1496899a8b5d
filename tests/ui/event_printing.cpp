/*
 * Gives gtest readable output for EventKind and Event, so a failed expectation shows something
 * like "Private(control 0, number 4000)" or "Dropped(control 2, path "a.txa")" instead of raw
 * bytes.
 */
#include "tests/ui/event_printing.h"

namespace identstrip::ui {
namespace {

const char* KindName(EventKind kind) {
  switch (kind) {
    case EventKind::Opened:
      return "Opened";
    case EventKind::Sized:
      return "Sized";
    case EventKind::FocusGained:
      return "FocusGained";
    case EventKind::Timer:
      return "Timer";
    case EventKind::CloseRequest:
      return "CloseRequest";
    case EventKind::Pressed:
      return "Pressed";
    case EventKind::Accepted:
      return "Accepted";
    case EventKind::Private:
      return "Private";
    case EventKind::Dropped:
      return "Dropped";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

}  // namespace

void PrintTo(EventKind kind, std::ostream* out) {
  *out << KindName(kind);
}

void PrintTo(const Event& event, std::ostream* out) {
  *out << KindName(event.kind) << "(control " << event.control;
  // Only the field that belongs to the event's kind is printed.
  if (event.kind == EventKind::Private) *out << ", number " << event.private_number;
  if (event.kind == EventKind::Dropped) *out << ", path \"" << event.path << '"';
  *out << ")";
}

}  // namespace identstrip::ui
