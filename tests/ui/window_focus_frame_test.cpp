// The focus on a button must be seen: what changes on the button when it
// takes the focus stands out at least 3:1 from what was there before, on all
// four sides, in the desktop's light, dark and high-contrast colours.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/ui/behaviour_fixture.h"
#include "ui/main_window_definition.h"
#include "ui/toolkit/text_contrast.h"

namespace identstrip::ui::testing {
namespace {

using Rows = std::vector<std::vector<Color>>;

// Which sides of the control hold a pixel that changed with the focus and
// stands out from the pixel before it by the focus frame's contrast.
struct SidesMarked {
  bool top = false, bottom = false, left = false, right = false;
  bool All() const { return top && bottom && left && right; }
};

SidesMarked MarkedSides(const Rows& unfocused, const Rows& focused) {
  SidesMarked sides;
  if (unfocused.size() != focused.size() || focused.empty()) return sides;
  const std::size_t height = focused.size();
  const std::size_t width = focused[0].size();
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width && x < unfocused[y].size(); ++x) {
      if (ContrastRatio(focused[y][x], unfocused[y][x]) < FOCUS_FRAME_CONTRAST) continue;
      sides.top |= y < height / 4;
      sides.bottom |= y >= height - height / 4;
      sides.left |= x < width / 4;
      sides.right |= x >= width - width / 4;
    }
  }
  return sides;
}

class FocusFrameTest : public BehaviourTest {
 protected:
  void SetUp() override {
    BehaviourTest::SetUp();
    OpenActive();
    backend_.Type(*window_, "\t");  // the keyboard in use: focus cues are on
  }
  void TearDown() override {
    if (window_) backend_.RestoreColors(*window_);
  }

  Rows ShownWithFocusOn(int focus, int control) {
    window_->Focus(focus);
    return backend_.ShownRows(*window_, control);
  }
};

TEST_F(FocusFrameTest, AFocusedButtonIsFramedVisiblyInEveryColourScheme) {
  struct Scheme {
    const char* name;
    std::optional<std::array<Color, 2>> face_and_text;  // none: the desktop's own
  };
  const Scheme schemes[] = {
      {"light", std::nullopt},
      {"dark", std::array<Color, 2>{Color{49, 54, 59}, Color{239, 240, 241}}},
      {"high contrast", std::array<Color, 2>{Color{0, 0, 0}, Color{255, 255, 255}}},
  };
  for (const Scheme& scheme : schemes) {
    SCOPED_TRACE(scheme.name);
    if (scheme.face_and_text) {
      backend_.UseButtonColors(*window_, (*scheme.face_and_text)[0], (*scheme.face_and_text)[1]);
    } else {
      backend_.RestoreColors(*window_);
    }
    // "Convert File" unfocused is the default button while an entry has the
    // focus, and looks the same as it does focused but for the frame.
    for (const int button : {LOOKUPFILE, LOOKUPFILE_2, BUTTON_START}) {
      SCOPED_TRACE(button);
      const Rows unfocused = ShownWithFocusOn(OLDFILENAME, button);
      const Rows focused = ShownWithFocusOn(button, button);
      ASSERT_FALSE(focused.empty());
      EXPECT_NE(focused, unfocused) << "the focus shows";
      const SidesMarked sides = MarkedSides(unfocused, focused);
      EXPECT_TRUE(sides.All()) << "marked at 3:1 on top " << sides.top << ", bottom "
                               << sides.bottom << ", left " << sides.left << ", right "
                               << sides.right;
    }
  }
}

}  // namespace
}  // namespace identstrip::ui::testing
