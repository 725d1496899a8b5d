/*
 * Paints the normal button first, then its focus frame over it, inset on every side.
 */
#include "ui/toolkit/qt/framed_text_button.h"

#include "ui/toolkit/qt/focus_frame.h"

namespace identstrip::ui::qt {

// Inside the style's border and its default-button outline.
constexpr int FRAME_INSET = 3;

FramedTextButton::FramedTextButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent) {}

void FramedTextButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  if (hasFocus()) {
    // A 40-by-24 button is framed from (3,3) to (36,20), against its button face colour.
    PaintFocusFrame(*this, rect().adjusted(FRAME_INSET, FRAME_INSET, -FRAME_INSET, -FRAME_INSET),
                    QPalette::Button);
  }
}

}  // namespace identstrip::ui::qt
