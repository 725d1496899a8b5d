#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ui/main_window_definition.h"
#include "ui/toolkit/toolkit.h"

// What the behaviour suite needs of a window backend beyond the toolkit
// layer: the user's hands, and what the screen and the screen reader show.
// Each backend's test program supplies one (Backend()), so that every rule
// of the window model is written once and run against every backend.
namespace identstrip::ui::testing {

struct Selection {
  int start = 0;
  int end = 0;  // equal to start when nothing is selected: the caret
  bool operator==(const Selection&) const = default;
};

inline void PrintTo(const Selection& selection, std::ostream* out) {
  *out << "{" << selection.start << ", " << selection.end << "}";
}

class BackendDriver {
 public:
  virtual ~BackendDriver() = default;

  virtual Toolkit& UsedToolkit() = 0;
  // Opens the window, waits until it is active, puts the focus in the first
  // entry and forgets the events of opening.
  virtual void OpenActive(Window& window) {
    window.Open();
    window.SetTimerPeriod(0);
    WaitUntilActive(window);
    window.Focus(PROMPT1);
    RunFor(window, 30);
    Queued(window);
  }
  // Lets what is pending arrive and takes the events queued so far.
  virtual std::vector<Event> Events(Window& window) = 0;

  // Typed on the keyboard into the control that has the focus.
  virtual void Type(Window& window, std::string_view text) = 0;
  virtual std::string Shown(Window& window, int control) = 0;
  virtual void Select(Window& window, int control, Selection selection) = 0;
  virtual Selection SelectionOf(Window& window, int control) = 0;
  // Another window becomes the active one, then this window again.
  virtual void SwitchAwayAndBack(Window& window) = 0;

  // What a screen reader reads as the name of a control (0: the window),
  // the control that labels it (0: none), and its tooltip.
  virtual std::string AccessibleName(Window& window, int control) = 0;
  virtual int Label(Window& window, int control) = 0;
  virtual std::string Tooltip(Window& window, int control) = 0;

  // Another program sets an entry's text, as a screen reader's or a voice
  // control's "set value" does (AT-SPI setTextContents, WM_SETTEXT).
  virtual void SetTextFromOutside(Window& window, int control, std::string_view text) = 0;
  // A button pressed by its accessible default action, or clicked with the
  // mouse; each returns once the window has taken the press.
  virtual void PressByAccessibleAction(Window& window, int control) = 0;
  virtual void Click(Window& window, int control) = 0;

  // Drags the files over a control (0: over the window, off every control)
  // and lets go; returns whether the drag showed that it would be taken.
  virtual bool Drop(Window& window, int control, const std::vector<std::string>& paths) = 0;

  // The desktop's colours for buttons, set until RestoreColors; and the
  // colour a button's text is shown in.
  virtual void UseButtonColors(Window& window, Color face, Color text) = 0;
  virtual void RestoreColors(Window& window) = 0;
  virtual Color ButtonTextShown(Window& window, int control) = 0;

  // The keyboard: a key pressed and let go where the focus is; a held key
  // sends `repeats` more presses, as the keyboard repeats it, before it is
  // let go. Returns once the window has taken it.
  enum class Key : std::uint8_t {
    Tab,
    ShiftTab,
    Enter,
    KeypadEnter,
    Space,
    Escape,
    AltF4,
    Backspace
  };
  virtual void PressKey(Window& window, Key key, int repeats = 0) = 0;

  // The platform runs for a while and the program takes no event, as a
  // program busy elsewhere; then the events queued so far, as they are.
  virtual void RunFor(Window& window, int milliseconds) = 0;
  virtual std::vector<Event> Queued(Window& window) = 0;

  // The window on the screen: active, shown (opened and not closed),
  // minimised and restored, left for another window and come back to, and
  // closed with the close box of its frame.
  virtual bool IsActive(Window& window) = 0;
  virtual bool IsShown(Window& window) = 0;
  virtual void Minimize(Window& window) = 0;
  virtual void Restore(Window& window) = 0;
  virtual void SwitchAway(Window& window) = 0;
  virtual void SwitchBack(Window& window) = 0;
  virtual void ClickCloseBox(Window& window) = 0;

  // The value a progress bar shows.
  virtual int ShownPercent(Window& window, int control) = 0;

  // Entries: a text put in as typing it would leave it, the caret at its
  // end; a paste of the clipboard with Ctrl+V where the focus is; how many
  // times a refused edit has beeped so far.
  virtual void Fill(Window& window, int control, std::string_view text) = 0;
  virtual void Paste(Window& window, std::string_view text) = 0;
  virtual int Beeps(Window& window) = 0;

  // The next message box with `caption` is confirmed once it has been open
  // for `milliseconds`, from inside its own loop; then whether the window
  // owned it.
  virtual void ConfirmNextMessageBoxAfter(Window& window, std::string_view caption,
                                          int milliseconds) = 0;
  virtual bool MessageBoxWasOwnedByTheWindow(Window& window) = 0;

  // Returns once the window is the active one; fails the test if it does not
  // become so in a few seconds.
  virtual void WaitUntilActive(Window& window) = 0;
  // Plain text, as another program drags it, let go over a control (0: the
  // window); returns whether the drag showed that it would be taken.
  virtual bool DropText(Window& window, int control, std::string_view text) = 0;

  // The control as the screen shows it now, row by row from the top.
  virtual std::vector<std::vector<Color>> ShownRows(Window& window, int control) = 0;
};

BackendDriver& Backend();

}  // namespace identstrip::ui::testing
