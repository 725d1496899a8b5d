#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/ui/behaviour_fixture.h"
#include "tests/ui/win32/user_input.h"
#include "ui/main_window_definition.h"
#include "ui/toolkit/toolkit.h"
#include "ui/toolkit/win32/win32_window.h"

namespace identstrip::ui {

// The one Win32 toolkit of the test program.
Toolkit& TestToolkit();

// Lets the message loop run for a while, dispatching what arrives, as a
// program busy elsewhere would not.
void RunMessagesFor(win32::Win32Window& window, int milliseconds);
// Runs the message loop until `done` holds or the time is up; returns `done()`.
bool RunMessagesUntil(win32::Win32Window& window, const std::function<bool()>& done,
                      int milliseconds = 3000);

// The colours of the control's pixels as drawn on the screen, row by row.
inline std::vector<COLORREF> ShownPixels(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  HDC screen = GetDC(nullptr);
  std::vector<COLORREF> pixels;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) pixels.push_back(GetPixel(screen, x, y));
  }
  ReleaseDC(nullptr, screen);
  return pixels;
}

// The behaviour suite's window, with the Win32 handles at hand.
class Win32WindowTest : public testing::BehaviourTest {
 protected:
  void SetUp() override {
    BehaviourTest::SetUp();
    win32_ = static_cast<win32::Win32Window*>(window_.get());
  }

  // Lets what is pending arrive for a while and takes the events queued so far.
  std::vector<Event> Events(int milliseconds = 60) {
    RunMessagesFor(*win32_, milliseconds);
    return win32_->TakeQueuedEvents();
  }

  // The control with the focus after each of `presses` presses of the keys.
  std::vector<int> FocusAfterEach(std::initializer_list<WORD> keys, int presses) {
    std::vector<int> visited;
    for (int i = 0; i < presses; ++i) {
      testing::PressKeys(keys);
      Events(30);
      visited.push_back(Focused());
    }
    return visited;
  }

  HWND Top() const { return win32_->Handle(); }
  HWND Control(int control) const { return win32_->ControlHandle(control); }
  std::string TextOf(int control) const;

  win32::Win32Window* win32_ = nullptr;
};

}  // namespace identstrip::ui
