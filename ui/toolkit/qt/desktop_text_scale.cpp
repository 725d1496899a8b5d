#include "ui/toolkit/qt/desktop_text_scale.h"

#include <QApplication>
#include <QFont>
#include <algorithm>

namespace identstrip::ui::qt {
namespace {

// The text size of the usual desktop: KDE's 10 points, and Qt's own 9 where
// no desktop sets one.
constexpr double USUAL_POINTS = 10.0;

}  // namespace

double DesktopTextScale() {
  const double points = QApplication::font().pointSizeF();
  return points > 0 ? std::max(1.0, points / USUAL_POINTS) : 1.0;
}

}  // namespace identstrip::ui::qt
