#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace identstrip::app {

// Where the window cannot open, the program says what to use instead.
inline constexpr std::string_view CLI_HINT = "convert files with identstrip-cli instead";

// What the program says instead of opening its window where there is no
// screen to open it on.
inline constexpr std::string_view NO_DISPLAY_TEXT =
    "identstrip: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is "
    "set); convert files with identstrip-cli instead";

// False only where an X11 or Wayland desktop would be needed and none is
// named, and no Qt platform has been chosen: starting Qt then would end in a
// platform-plugin abort.
bool DisplayAvailable();

// Where the window would open on a Wayland display alone and that display's
// socket cannot be reached, the line that says so; Qt would only report its
// platform plugin as failing.
std::optional<std::string> UnreachableWaylandDisplay();

}  // namespace identstrip::app
