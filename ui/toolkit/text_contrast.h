#pragma once

#include <optional>

#include "ui/toolkit/toolkit.h"

// Whether a control's own text colour stays readable on the colours the
// desktop gives it, and which colour shows the keyboard focus; every backend
// decides them by these rules.
namespace identstrip::ui {

// The contrast ratio of two colours, from 1 (none) to 21 (black on white),
// measured on their relative luminance as accessibility guidelines do.
double ContrastRatio(Color first, Color second);

// Text needs a contrast of at least this much against its background.
inline constexpr double READABLE_CONTRAST = 4.5;

// The colour a button's text takes: its own colour where that reads well on
// the button's face and no high-contrast scheme is on, otherwise the
// desktop's standard button text colour.
Color ButtonTextColor(std::optional<Color> own, Color face, Color standard, bool high_contrast);

// A focus frame needs at least this much contrast against the face around it.
inline constexpr double FOCUS_FRAME_CONTRAST = 3.0;

// The colour of a button's focus frame: the button's text colour where it
// stands out from the face, else black or white, whichever stands out more.
// Styles shade a face; the text colour is the one made to read on all of it.
Color FocusFrameColor(Color text, Color face);

}  // namespace identstrip::ui
