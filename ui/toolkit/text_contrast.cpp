/*
 * Derives each colour's relative luminance, compares two as a contrast ratio, and uses that ratio
 * to keep a button's own text colour or fall back to the standard one, and to pick a focus frame
 * colour.
 */
#include "ui/toolkit/text_contrast.h"

#include <algorithm>
#include <cmath>

namespace identstrip::ui {
namespace {

// Undoes the sRGB curve: small channel values scale linearly, larger ones follow a 2.4 power.
double Linear(std::uint8_t channel) {
  const double value = channel / 255.0;
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(Color color) {
  return 0.2126 * Linear(color.red) + 0.7152 * Linear(color.green) + 0.0722 * Linear(color.blue);
}

}  // namespace

double ContrastRatio(Color first, Color second) {
  const double a = Luminance(first);
  const double b = Luminance(second);
  // The added 0.05 keeps the ratio finite for black: white on black gives 1.05 / 0.05 = 21.
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Color ButtonTextColor(std::optional<Color> own, Color face, Color standard, bool high_contrast) {
  if (!own || high_contrast || ContrastRatio(*own, face) < READABLE_CONTRAST) return standard;
  return *own;
}

Color FocusFrameColor(Color text, Color face) {
  if (ContrastRatio(text, face) >= FOCUS_FRAME_CONTRAST) return text;
  constexpr Color BLACK{0, 0, 0};
  constexpr Color WHITE{255, 255, 255};
  // On a tie, black is chosen.
  return ContrastRatio(BLACK, face) >= ContrastRatio(WHITE, face) ? BLACK : WHITE;
}

}  // namespace identstrip::ui
