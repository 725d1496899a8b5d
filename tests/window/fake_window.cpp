/*
 * Fakes the window toolkit for the window tests. FakeToolkit::CreateWindow binds the program's
 * three variables into a FakeScreen and hands out a FakeWindow, which passes each request on to
 * that screen and writes it into the transcript. The screen keeps a state for each control and
 * replays the test's script through NextEvent, with posted numbers going ahead of scripted steps.
 * It writes each event it hands out into the transcript with a leading "> ", which is how the
 * helpers split the transcript into events and requests. The screen outlives the window: the
 * window's destructor swaps the bound pointers for copies, and ScriptedDialogs answers the file
 * chooser from answers queued on the screen.
 */
#include "tests/window/fake_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ui/main_window_definition.h"

namespace identstrip::ui::testing {
namespace {

// Far more events than any test needs: a program that never stops asking is
// stopped with a close request.
constexpr int EVENT_LIMIT = 1'000'000;

// Wraps the text in double quotes, with no escaping, so that transcript lines show string values;
// for example, Sales.txd becomes "Sales.txd".
std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Holds only a reference to the screen, so every state change lives in FakeScreen and survives the
// window.
class FakeWindow final : public Window {
 public:
  explicit FakeWindow(FakeScreen& screen) : screen_(screen) {}
  ~FakeWindow() override {
    // The screen keeps copies of the last bound values and records that the window is gone, so
    // tests can still read the variables after the program has released its own.
    screen_.Unbind();
    screen_.destroyed = true;
  }

  void Open() override {
    screen_.Log("open");
    screen_.open = true;
  }
  void Close() override {
    screen_.Log("close");
    screen_.open = false;
  }
  void Redisplay(int control) override {
    screen_.Redisplay(control);
    // The line is logged after the redisplay, so it shows the value the control now displays, e.g.
    // redisplay ?NEWFILENAME "".
    screen_.Log("redisplay " + ControlName(control) + " " + screen_.Shown(control));
  }
  void RedisplayAll() override {
    // Refreshes each control in the definition but logs a single "redisplay all" line, not one
    // line per control.
    for (const auto& control : MainWindowDefinition().controls) screen_.Redisplay(control.number);
    screen_.Log("redisplay all");
  }
  void Focus(int control) override {
    // The request is logged before it is applied, so a refused focus request still appears in the
    // transcript.
    screen_.Log("focus " + ControlName(control));
    screen_.Focus(control);
  }
  int FocusedControl() const override { return screen_.focus; }
  void SetEnabled(int control, bool enabled) override {
    screen_.Log((enabled ? "enable " : "disable ") + ControlName(control));
    screen_.SetEnabled(control, enabled);
  }
  void SetVisible(int control, bool visible) override {
    screen_.Log((visible ? "show " : "hide ") + ControlName(control));
    screen_.SetVisible(control, visible);
  }
  void SetTimerPeriod(int hundredths) override {
    screen_.Log("timer " + std::to_string(hundredths));
    // A period of 0 makes NextEvent drop a pending TicksWhileArmed step.
    screen_.timer_period = hundredths;
  }
  void SetDropsAccepted(bool accepted) override {
    // Only logged; the screen keeps no drop state.
    screen_.Log(accepted ? "accept drops" : "refuse drops");
  }
  void Post(int private_number) override {
    // Logged at once, while the Private event comes out at the next NextEvent, ahead of any
    // scripted step.
    screen_.Log("post " + std::to_string(private_number));
    screen_.Post(private_number);
  }
  Event NextEvent() override { return screen_.NextEvent(); }
  void SetSessionEndHandler(std::function<void()> handler) override {
    screen_.session_end = std::move(handler);
  }

  // The program opens its dialogs through ui::Dialogs, never directly.
  std::optional<std::string> RunOpenFileDialog(const OpenFileRequest&) override {
    // ADD_FAILURE marks the test as failed but lets it run on; the call then returns as if the
    // chooser had been cancelled.
    ADD_FAILURE() << "the file chooser was opened past the Dialogs interface";
    return std::nullopt;
  }
  void RunStopMessageBox(std::string_view, std::string_view) override {
    ADD_FAILURE() << "a message box was opened past the Dialogs interface";
  }

 private:
  FakeScreen& screen_;
};

}  // namespace

// Looks the number up in the main window definition and returns its name. An unknown number comes
// out as "#" followed by the number, e.g. "#99".
std::string ControlName(int control) {
  for (const auto& definition : MainWindowDefinition().controls) {
    if (definition.number == control) return std::string(definition.name);
  }
  return "#" + std::to_string(control);
}

std::string Describe(const Event& event) {
  // Every line starts with "> ", which RequestsAfter uses to tell the events in the transcript
  // from the requests.
  switch (event.kind) {
    case EventKind::Opened:
      return "> opened";
    case EventKind::Sized:
      return "> sized";
    case EventKind::FocusGained:
      return "> focus gained";
    case EventKind::Timer:
      return "> timer";
    case EventKind::CloseRequest:
      return "> close request";
    case EventKind::Pressed:
      return "> pressed " + ControlName(event.control);
    case EventKind::Accepted:
      return "> accepted " + ControlName(event.control);
    case EventKind::Private:
      return "> private " + std::to_string(event.private_number);
    case EventKind::Dropped:
      // Control 0 stands for a drop on the window itself rather than on an entry.
      return "> dropped on " + (event.control == 0 ? "the window" : ControlName(event.control)) +
             " \"" + event.path + "\"";
  }
  return "> ?";
}

Event Opened() {
  return {EventKind::Opened};
}
Event Sized() {
  return {EventKind::Sized};
}
Event FocusGained() {
  return {EventKind::FocusGained};
}
Event Timer() {
  return {EventKind::Timer};
}
Event CloseRequest() {
  return {EventKind::CloseRequest};
}
Event Pressed(int control) {
  return {EventKind::Pressed, control};
}
Event Accepted(int control) {
  return {EventKind::Accepted, control};
}
Event Posted(int number) {
  // Posted events carry control 0 and put the number in the third field.
  return {EventKind::Private, 0, number};
}
Event Dropped(int control, std::string path) {
  return {EventKind::Dropped, control, 0, std::move(path)};
}

FakeScreen::FakeScreen() {
  // Each defined control gets one state: enabled, visible unless the definition hides it at
  // opening, and showing nothing until Bind fills it.
  for (const auto& control : MainWindowDefinition().controls) {
    controls_[control.number] = ControlState{&control, true, !control.hidden_at_opening, ""};
  }
}

void FakeScreen::Bind(std::span<const BoundVariable> variables) {
  // Copies the variable list, then fills each control's shown text from its variable.
  variables_.assign(variables.begin(), variables.end());
  for (auto& [number, state] : controls_) state.shown = BoundValue(*state.definition);
}

void FakeScreen::Unbind() {
  // Returns early unless CreateWindow set all three pointers. Otherwise it copies the current
  // values into the screen's own members and points both the public pointers and the variable list
  // at those copies, so later reads and redisplays no longer touch the program's variables.
  if (input_name == nullptr || output_name == nullptr || shown_percent == nullptr) return;
  last_input_name_ = *input_name;
  last_output_name_ = *output_name;
  last_shown_percent_ = *shown_percent;
  input_name = &last_input_name_;
  output_name = &last_output_name_;
  shown_percent = &last_shown_percent_;
  variables_ = {input_name, output_name, shown_percent};
}

std::string FakeScreen::BoundValue(const ControlDefinition& control) const {
  // A control without a binding shows "", and one whose index lies past the bound list shows
  // "<unbound>". A string variable is shown quoted and the byte as a decimal number, e.g. 33 for
  // the percentage.
  if (control.bound_variable == NO_BINDING) return "";
  const auto index = static_cast<std::size_t>(control.bound_variable);
  if (index >= variables_.size()) return "<unbound>";
  const BoundVariable& variable = variables_[index];
  if (const auto* text = std::get_if<std::string*>(&variable)) return Quoted(**text);
  return std::to_string(*std::get<const std::uint8_t*>(variable));
}

std::string FakeScreen::Shown(int control) const {
  return controls_.at(control).shown;
}

void FakeScreen::Redisplay(int control) {
  // at() throws std::out_of_range for a number that is not in the definition.
  auto& state = controls_.at(control);
  state.shown = BoundValue(*state.definition);
}

void FakeScreen::Type(int control, const std::string& text) {
  // Writes the variable and the display in one step, standing for the entry storing its text when
  // it loses the focus. The control must be bound to a string variable, or std::get throws.
  auto& state = controls_.at(control);
  const auto index = static_cast<std::size_t>(state.definition->bound_variable);
  *std::get<std::string*>(variables_.at(index)) = text;
  state.shown = Quoted(text);
}

bool FakeScreen::CanTakeFocus(int control) const {
  // Only known, enabled and visible entries, buttons and picture buttons may take the focus;
  // labels, prompts and the progress bar never do.
  const auto it = controls_.find(control);
  if (it == controls_.end() || !it->second.enabled || !it->second.visible) return false;
  const ControlKind kind = it->second.definition->kind;
  return kind == ControlKind::Entry || kind == ControlKind::Button ||
         kind == ControlKind::PictureButton;
}

void FakeScreen::Focus(int control) {
  // An unknown number is ignored. A prompt forwards the focus to the first later control in the
  // map, which is ordered by number, that can take it; if no such control follows, the focus stays
  // where it was. Any other control takes the focus only if CanTakeFocus allows it.
  const auto it = controls_.find(control);
  if (it == controls_.end()) return;
  if (it->second.definition->kind == ControlKind::Prompt) {
    for (auto next = std::next(it); next != controls_.end(); ++next) {
      if (CanTakeFocus(next->first)) {
        focus = next->first;
        return;
      }
    }
    return;
  }
  if (CanTakeFocus(control)) focus = control;
}

// Loops until it has an event to hand out, taking posted numbers first and then the front step of
// the script. An action runs and is consumed without producing an event. A TicksWhileArmed step
// yields a Timer on each call and is consumed only once the period is 0. An Event step is popped
// and returned.
Event FakeScreen::NextEvent() {
  for (;;) {
    // The counter counts every turn of the loop, including actions and dropped steps; past the
    // limit the test fails and a close request ends the program's loop.
    if (++events_handed_out_ > EVENT_LIMIT) {
      ADD_FAILURE() << "the program never stopped asking for events";
      return CloseRequest();
    }
    Event event;
    if (!posted_.empty()) {
      event = Posted(posted_.front());
      posted_.pop_front();
    } else if (script.empty()) {
      // Asking past the end of the script fails the test, and the close request still lets the
      // program's loop end.
      ADD_FAILURE() << "the program asked for an event after the last one of the script";
      return CloseRequest();
    } else if (script.front().action) {
      // The action is moved out and popped before it runs, so an action that changes the script
      // finds itself already removed.
      const auto run = std::move(script.front().action);
      script.pop_front();
      run();
      continue;
    } else if (script.front().ticks_while_armed) {
      // A period of 0 means the program has disarmed the timer, so the step ends and the next step
      // is taken within the same call.
      if (timer_period == 0) {
        script.pop_front();
        continue;
      }
      // The step stays at the front, so the next call ticks again while the timer is armed.
      event = Timer();
    } else {
      event = *script.front().event;
      script.pop_front();
    }
    Log(Describe(event));
    return event;
  }
}

// Finds the occurrence-th line equal to event_line, counting from 1, then collects the lines up to
// the next one that starts with "> ". For occurrence 2 of "> pressed ?BUTTON:START", the first
// match is passed over and the requests after the second are returned.
std::vector<std::string> FakeScreen::RequestsAfter(const std::string& event_line,
                                                   int occurrence) const {
  auto it = transcript.begin();
  for (int seen = 0; seen < occurrence; ++seen) {
    // Steps past the previous match, so std::find does not return it again.
    if (seen > 0) ++it;
    it = std::find(it, transcript.end(), event_line);
    if (it == transcript.end()) {
      ADD_FAILURE() << "no " << event_line << " number " << occurrence << " in the transcript";
      return {};
    }
  }
  std::vector<std::string> requests;
  for (++it; it != transcript.end() && !it->starts_with("> "); ++it) requests.push_back(*it);
  return requests;
}

std::vector<std::string> FakeScreen::From(const std::string& line) const {
  // Returns every line from the first equal one to the end. When the line is missing, the test
  // fails and the result is empty, because the iterator then equals end.
  const auto it = std::find(transcript.begin(), transcript.end(), line);
  if (it == transcript.end()) ADD_FAILURE() << "no " << line << " in the transcript";
  return {it, transcript.end()};
}

std::unique_ptr<Window> FakeToolkit::CreateWindow(const WindowDefinition& window_definition,
                                                  std::span<const BoundVariable> variables) {
  // Logs "create" and records the definition even when it refuses, so a test can see an attempt
  // that returned nullptr.
  screen_.Log("create");
  definition = &window_definition;
  if (screen_.refuse_window) return nullptr;
  screen_.created = true;
  // The variables must be two string pointers followed by a byte pointer; any other shape fails
  // the test, but the window is still created and bound.
  if (variables.size() == 3 && std::holds_alternative<std::string*>(variables[0]) &&
      std::holds_alternative<std::string*>(variables[1]) &&
      std::holds_alternative<const std::uint8_t*>(variables[2])) {
    screen_.input_name = std::get<std::string*>(variables[0]);
    screen_.output_name = std::get<std::string*>(variables[1]);
    screen_.shown_percent = std::get<const std::uint8_t*>(variables[2]);
  } else {
    ADD_FAILURE() << "the window was not given the two names and the percentage";
  }
  screen_.Bind(variables);
  auto created = std::make_unique<FakeWindow>(screen_);
  // Keeps a non-owning pointer for the tests, while the caller owns the window.
  window = created.get();
  return created;
}

bool ScriptedDialogs::ChooseFile(std::string_view title, std::string_view filter,
                                 std::string& target) {
  // Each call consumes one queued answer. An empty answer stands for cancel and leaves target
  // unchanged; a missing answer fails the test and returns false.
  screen_.Log("choose file " + Quoted(title) + " " + Quoted(filter) + " from " + Quoted(target));
  if (screen_.chooser_answers.empty()) {
    ADD_FAILURE() << "the file chooser opened with no answer scripted";
    return false;
  }
  const auto answer = screen_.chooser_answers.front();
  screen_.chooser_answers.pop_front();
  if (!answer) return false;
  target = *answer;
  return true;
}

int ScriptedDialogs::ShowMessage(std::string_view text, std::string_view caption) {
  // Only logs, and returns 1 whatever the text.
  screen_.Log("message " + Quoted(text) + " " + Quoted(caption));
  return 1;
}

}  // namespace identstrip::ui::testing
