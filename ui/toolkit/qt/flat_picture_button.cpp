#include "ui/toolkit/qt/flat_picture_button.h"

#include "ui/toolkit/qt/focus_frame.h"

namespace identstrip::ui::qt {

FlatPictureButton::FlatPictureButton(QWidget* parent) : QPushButton(parent) {
  setFlat(true);
}

// The frame shows however the button got the focus, not only from the
// keyboard as the styles have it.
void FlatPictureButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  if (hasFocus()) PaintFocusFrame(*this, rect().adjusted(1, 1, -1, -1), QPalette::Window);
}

}  // namespace identstrip::ui::qt
