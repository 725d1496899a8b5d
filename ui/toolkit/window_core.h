#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/event_queue.h"
#include "ui/toolkit/toolkit.h"

// What every backend's window does the same way, whatever draws it: the
// control table and its bindings, finding a control, an entry's commit and a
// button's press, what a redisplay shows, the focus a prompt hands on, the
// queue of events and the rules of a closed window. A backend derives from
// WindowCore<ItsControl> and supplies only what talks to its toolkit.
namespace identstrip::ui {

bool IsButton(ControlKind kind);

// Whether `text`, as the program will use it as a name, fits an entry of
// `capacity` (PathUnits; 0: no limit). A name that does not fit is refused
// whole, never cut.
bool FitsCapacity(std::string_view text, PathUnits capacity);

// One row of the control table: the definition and the variable it shows.
// A backend's control derives from it and adds its toolkit's handle.
struct BoundControl {
  ControlDefinition definition;
  const BoundVariable* variable = nullptr;  // nullptr when unbound
};

// The variable a definition binds, among `variables`; nullptr when its index
// names none.
const BoundVariable* BoundVariableOf(const ControlDefinition& definition,
                                     std::span<const BoundVariable> variables);

template <typename Control>
class WindowCore : public Window {
 public:
  void Open() final {
    if (opened_ || closed_) return;
    const bool active = ShowOpening();
    opened_ = true;
    queue_.Push(EventKind::Opened);
    queue_.Push(EventKind::Sized);
    // Becoming active while being shown came before the window was open.
    if (active) queue_.Push(EventKind::FocusGained);
  }

  void Close() final {
    if (closed_) return;
    closed_ = true;
    queue_.Clear();
    Destroy();
  }

  void Redisplay(int number) final {
    const Control* control = Find(number);
    if (control == nullptr || control->variable == nullptr) return;
    if (control->definition.kind == ControlKind::Entry) {
      // The variable shows whole, also beyond what the user may type into
      // the entry, since a press takes what the entry shows.
      if (auto* const* text = std::get_if<std::string*>(control->variable)) {
        ShowEntryText(*control, **text);
      }
    } else if (control->definition.kind == ControlKind::ProgressBar) {
      if (auto* const* percent = std::get_if<const std::uint8_t*>(control->variable)) {
        ShowPercent(*control, std::min<int>(**percent, 100));
      }
    }
  }

  void RedisplayAll() final {
    for (const Control& control : controls_) Redisplay(control.definition.number);
  }

  void Focus(int number) final {
    Control* control = Find(number);
    if (control == nullptr) return;
    if (control->definition.kind == ControlKind::Prompt) control = NextFocusable(*control, false);
    if (control == nullptr || !CanTakeFocus(*control)) return;
    GiveFocusTo(*control);
  }

  void SetTimerPeriod(int hundredths) final {
    // The period counts from this request, so a tick of the old period is void.
    queue_.DropTimer();
    RunTimer(closed_ ? 0 : std::max(hundredths, 0));
  }

  // A closed window takes no more events, its own posts included.
  void Post(int private_number) final {
    if (!closed_) PostToSelf(private_number);
  }

  Event NextEvent() final {
    while (queue_.Empty() && !closed_) {
      if (!WaitForEvents()) break;
    }
    // A closed window has nothing more to say than that it is closed.
    if (queue_.Empty()) return {EventKind::CloseRequest};
    return queue_.Pop();
  }

  // Hands out, as NextEvent would, every event queued so far, without waiting.
  std::vector<Event> TakeQueuedEvents() {
    std::vector<Event> events;
    while (!queue_.Empty()) events.push_back(queue_.Pop());
    return events;
  }

 protected:
  WindowCore(const WindowDefinition& definition, std::span<const BoundVariable> variables)
      : variables_(variables.begin(), variables.end()) {
    controls_.reserve(definition.controls.size());
    for (const ControlDefinition& control : definition.controls) {
      controls_.emplace_back();
      static_cast<BoundControl&>(controls_.back()) = {control,
                                                      BoundVariableOf(control, variables_)};
    }
  }

  // What the toolkit does. ShowOpening shows the window and returns whether
  // it became the active window while being shown.
  virtual bool ShowOpening() = 0;
  virtual void Destroy() = 0;
  virtual void ShowEntryText(const Control& entry, const std::string& text) = 0;
  virtual void ShowPercent(const Control& bar, int percent) = 0;
  virtual bool CanTakeFocus(const Control& control) const = 0;
  virtual void GiveFocusTo(const Control& control) = 0;
  // Hundredths of a second; 0 stops the timer.
  virtual void RunTimer(int hundredths) = 0;
  virtual void PostToSelf(int private_number) = 0;
  // Waits for the toolkit's next events and turns them into queued ones;
  // false when the toolkit has no more to give.
  virtual bool WaitForEvents() = 0;
  // The entry's text when it has changed since the last redisplay or commit,
  // and takes note that it has now been taken.
  virtual std::optional<std::string> TakeChangedText(const Control& entry) = 0;

  Control* Find(int number) {
    return FindIf([number](const Control& control) { return control.definition.number == number; });
  }
  const Control* Find(int number) const { return const_cast<WindowCore*>(this)->Find(number); }

  template <typename Predicate>
  Control* FindIf(Predicate predicate) {
    auto found = std::find_if(controls_.begin(), controls_.end(), predicate);
    return found != controls_.end() ? &*found : nullptr;
  }
  template <typename Predicate>
  const Control* FindIf(Predicate predicate) const {
    return const_cast<WindowCore*>(this)->FindIf(predicate);
  }

  Control* DefaultButton() {
    return FindIf(
        [](const Control& control) { return control.definition.role == ButtonRole::Default; });
  }

  // The next control after `from` that can take the focus, going round to
  // the first when `wrap`.
  Control* NextFocusable(const Control& from, bool wrap) {
    const auto start = static_cast<std::size_t>(&from - controls_.data());
    const std::size_t count = controls_.size();
    const std::size_t steps = wrap ? count - 1 : count - start - 1;
    for (std::size_t step = 1; step <= steps; ++step) {
      Control& candidate = controls_[(start + step) % count];
      if (CanTakeFocus(candidate)) return &candidate;
    }
    return nullptr;
  }

  // Typed text reaches the bound variable, and the entry reports itself
  // completed, only when it has changed since the last redisplay or commit.
  void CommitEntry(const Control& control) {
    if (closed_ || control.definition.kind != ControlKind::Entry) return;
    std::optional<std::string> text = TakeChangedText(control);
    if (!text) return;
    if (control.variable != nullptr) {
      if (auto* const* variable = std::get_if<std::string*>(control.variable)) {
        **variable = std::move(*text);
      }
    }
    queue_.Push(EventKind::Accepted, control.definition.number);
  }

  void CommitModifiedEntries() {
    for (const Control& control : controls_) CommitEntry(control);
  }

  // A button's handler must see what was typed before it was pressed.
  void Press(int number) {
    const Control* control = Find(number);
    if (closed_ || control == nullptr || !CanTakeFocus(*control)) return;
    CommitModifiedEntries();
    queue_.PushPressed(control->definition);
  }

  std::vector<BoundVariable> variables_;
  std::vector<Control> controls_;  // never grows after creation: controls point into it
  EventQueue queue_;
  bool opened_ = false;
  bool closed_ = false;
};

}  // namespace identstrip::ui
