#include "ui/toolkit/qt/flat_picture_button.h"

#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace identstrip::ui::qt {

FlatPictureButton::FlatPictureButton(QWidget* parent) : QPushButton(parent) {
  setFlat(true);
}

void FlatPictureButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  if (!hasFocus()) return;
  QStylePainter painter(this);
  QStyleOptionFocusRect frame;
  frame.initFrom(this);
  // Styles draw the frame only for focus that came from the keyboard; here
  // it shows however the button got the focus.
  frame.state |= QStyle::State_KeyboardFocusChange;
  frame.backgroundColor = palette().color(QPalette::Button);
  frame.rect = rect().adjusted(1, 1, -1, -1);
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}

}  // namespace identstrip::ui::qt
