/*
 * Draws a one-pixel frame whose colour FocusFrameColor picks from the widget's button-text colour
 * and the given face colour, so the frame follows the palette in use.
 */
#include "ui/toolkit/qt/focus_frame.h"

#include <QPainter>
#include <QWidget>

#include "ui/toolkit/text_contrast.h"

namespace identstrip::ui::qt {
namespace {

// Alpha is dropped. Qt gives each channel from 0 to 255, so the casts lose nothing.
Color ColorOf(const QColor& color) {
  return {static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
          static_cast<std::uint8_t>(color.blue())};
}

}  // namespace

void PaintFocusFrame(QWidget& button, const QRect& frame, QPalette::ColorRole face) {
  const QPalette& palette = button.palette();
  const Color shown =
      FocusFrameColor(ColorOf(palette.color(QPalette::ButtonText)), ColorOf(palette.color(face)));
  const QColor color(shown.red, shown.green, shown.blue);
  QPainter painter(&button);
  // Four one-pixel fills make the top, bottom, left and right edges; QRect's bottom() and right()
  // are the last pixels inside, so the frame stays within `frame`.
  painter.fillRect(QRect(frame.left(), frame.top(), frame.width(), 1), color);
  painter.fillRect(QRect(frame.left(), frame.bottom(), frame.width(), 1), color);
  painter.fillRect(QRect(frame.left(), frame.top(), 1, frame.height()), color);
  painter.fillRect(QRect(frame.right(), frame.top(), 1, frame.height()), color);
}

}  // namespace identstrip::ui::qt
