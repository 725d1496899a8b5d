#pragma once

namespace identstrip::ui::qt {

// How much larger than usual the desktop sets its text: the application
// font's point size over the usual 10 points, never below 1. The window's
// own font is its defined size times this, so that a user who enlarged the
// desktop's text gets a window laid out in dialog units of larger text, as
// the message box and the chooser, which take the application font, do.
double DesktopTextScale();

}  // namespace identstrip::ui::qt
