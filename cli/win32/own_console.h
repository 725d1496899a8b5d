#pragma once

namespace identstrip::cli {

// True when no other process shares the program's console: it was started
// from Explorer, and the console closes as the program ends.
bool ConsoleIsItsOwn();

// Waits until a key is pressed in the console; false when there is none to read.
bool WaitForKey();

}  // namespace identstrip::cli
