#pragma once

#include <QPalette>
#include <QRect>

class QWidget;

namespace identstrip::ui::qt {

// Frames `frame` of a button that has the focus with a solid line that
// stands out from the button's `face` in every palette, light, dark or of
// high contrast; the styles' own focus frames are faint or absent.
void PaintFocusFrame(QWidget& button, const QRect& frame, QPalette::ColorRole face);

}  // namespace identstrip::ui::qt
