// The rules that decide whether a button keeps its own text colour, and
// which colour shows its focus.
#include "ui/toolkit/text_contrast.h"

#include <gtest/gtest.h>

namespace identstrip::ui {
namespace {

// NAVY is the button's own text colour in every ButtonTextColor case; the third argument (WHITE or
// BLACK) is what comes back whenever that own colour is not kept.
constexpr Color NAVY{0, 0, 128};
constexpr Color BLACK{0, 0, 0};
constexpr Color WHITE{255, 255, 255};

TEST(ContrastRatio, RunsFromOneForEqualColoursToTwentyOneForBlackOnWhite) {
  EXPECT_DOUBLE_EQ(ContrastRatio(NAVY, NAVY), 1.0);
  EXPECT_NEAR(ContrastRatio(BLACK, WHITE), 21.0, 1e-9);
  // The ratio does not depend on argument order, so a caller need not put the lighter colour
  // first.
  EXPECT_DOUBLE_EQ(ContrastRatio(WHITE, NAVY), ContrastRatio(NAVY, WHITE));
  // A dark theme's face: navy reads poorly on it.
  EXPECT_NEAR(ContrastRatio(NAVY, {49, 54, 59}), 1.31, 0.01);
}

TEST(ButtonTextColor, KeepsItsOwnColourOnlyWhereItReadsWellAndNoHighContrastIsOn) {
  // The two greys bracket the cut-off: on face 135 navy reaches 4.46:1 and falls back, on face 136
  // it reaches 4.52:1 and stays, so the threshold lies between them.
  const struct {
    const char* name;
    Color face;
    bool high_contrast;
    Color expected;
  } cases[] = {
      {"the classic grey face", {212, 208, 200}, false, NAVY},
      {"a dark face", {49, 54, 59}, false, WHITE},
      {"a face just too dark: 4.46:1", {135, 135, 135}, false, WHITE},
      {"a face just light enough: 4.52:1", {136, 136, 136}, false, NAVY},
      {"high contrast on a white face", WHITE, true, WHITE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With high contrast on, the third argument wins even on a white face, where navy alone would
    // read well.
    EXPECT_EQ(ButtonTextColor(NAVY, c.face, WHITE, c.high_contrast), c.expected);
  }
  EXPECT_EQ(ButtonTextColor(std::nullopt, WHITE, BLACK, false), BLACK) << "no colour of its own";
}

TEST(FocusFrameColor, IsTheTextColourWhereItStandsOutThreeToOneElseBlackOrWhite) {
  constexpr Color LIGHT_FACE{239, 239, 239};
  constexpr Color DARK_FACE{49, 54, 59};
  // The last two cases pin where black gives way to white: grey 119 lies below the channel
  // midpoint yet still gets black, so the split is not at 128 per channel.
  const struct {
    const char* name;
    Color text, face, expected;
  } cases[] = {
      {"black text on a light face", BLACK, LIGHT_FACE, BLACK},
      {"navy text on a light face", NAVY, LIGHT_FACE, NAVY},
      {"light text on a dark face", {239, 240, 241}, DARK_FACE, {239, 240, 241}},
      {"high contrast: white on black", WHITE, BLACK, WHITE},
      {"a pale text on a light face: 1.68:1", {166, 190, 204}, LIGHT_FACE, BLACK},
      {"navy on a dark face: 1.31:1", NAVY, DARK_FACE, WHITE},
      {"grey on the same grey, darker than the middle", {119, 119, 119}, {119, 119, 119}, BLACK},
      {"grey on the same grey, darker still", {60, 60, 60}, {60, 60, 60}, WHITE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Color frame = FocusFrameColor(c.text, c.face);
    EXPECT_EQ(frame, c.expected);
    // Every frame, the black or white fallback included, must reach FOCUS_FRAME_CONTRAST against
    // the face.
    EXPECT_GE(ContrastRatio(frame, c.face), FOCUS_FRAME_CONTRAST);
  }
}

}  // namespace
}  // namespace identstrip::ui
