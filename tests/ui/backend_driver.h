#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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
  virtual void OpenActive(Window& window) = 0;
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

  // Plain text, as another program drags it, let go over a control (0: the
  // window); returns whether the drag showed that it would be taken.
  virtual bool DropText(Window& window, int control, std::string_view text) = 0;

  // The control as the screen shows it now, row by row from the top.
  virtual std::vector<std::vector<Color>> ShownRows(Window& window, int control) = 0;
};

BackendDriver& Backend();

}  // namespace identstrip::ui::testing
