#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/backend_driver.h"
#include "tests/ui/event_printing.h"
#include "ui/main_window_definition.h"

namespace identstrip::ui {

// Matches an event of the given kind concerning the given control.
inline auto IsEvent(EventKind kind, int control = 0) {
  return ::testing::AllOf(::testing::Field(&Event::kind, kind),
                          ::testing::Field(&Event::control, control));
}

}  // namespace identstrip::ui

namespace identstrip::ui::testing {

// The main window over its three variables, as the program creates it, on
// the backend of the test program. Each backend's own fixture derives from
// it and adds its toolkit's view of the window.
class BehaviourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = backend_.UsedToolkit().CreateWindow(MainWindowDefinition(), variables_);
    ASSERT_NE(window_, nullptr);
  }

  void OpenActive() { backend_.OpenActive(*window_); }
  std::vector<Event> Events() { return backend_.Events(*window_); }
  int Focused() const { return window_->FocusedControl(); }
  void Press(BackendDriver::Key key, int repeats = 0) { backend_.PressKey(*window_, key, repeats); }

  // The control with the focus after each of `presses` presses of the key.
  std::vector<int> FocusAfterEach(BackendDriver::Key key, int presses) {
    std::vector<int> visited;
    for (int i = 0; i < presses; ++i) {
      Press(key);
      visited.push_back(Focused());
    }
    return visited;
  }

  void ShowRunningLook() {
    for (int control : {PROMPT1, OLDFILENAME, LOOKUPFILE, BUTTON_START}) {
      window_->SetEnabled(control, false);
    }
    window_->SetVisible(STRING1, true);
    window_->SetVisible(PROGRESS_THERMOMETER, true);
  }

  BackendDriver& backend_ = Backend();
  std::string input_name_;
  std::string output_name_;
  std::uint8_t shown_percent_ = 0;
  std::array<BoundVariable, 3> variables_{&input_name_, &output_name_, &shown_percent_};
  std::unique_ptr<Window> window_;
};

}  // namespace identstrip::ui::testing
