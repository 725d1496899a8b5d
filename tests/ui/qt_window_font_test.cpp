// The window follows the desktop's text size: a larger application font
// makes its text, and with it the whole window laid out in dialog units of
// that text, larger; the usual sizes leave it as defined.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "tests/ui/qt_window_fixture.h"
#include "ui/main_window_definition.h"
#include "ui/toolkit/qt/qt_window.h"

namespace identstrip::ui {
namespace {

struct Shown {
  QSize window;
  int text_pixels;  // the window font's height in pixels
};

// The window as created under an application font of `points`.
Shown WindowUnderDesktopFont(double points) {
  const QFont saved = QApplication::font();
  QFont desktop = saved;
  desktop.setPointSizeF(points);
  QApplication::setFont(desktop);
  std::string input, output;
  std::uint8_t percent = 0;
  const std::array<BoundVariable, 3> variables{&input, &output, &percent};
  const std::unique_ptr<Window> window =
      TestToolkit().CreateWindow(MainWindowDefinition(), variables);
  QApplication::setFont(saved);
  const QWidget* top = static_cast<qt::QtWindow&>(*window).TopLevel();
  return {top->size(), QFontInfo(top->font()).pixelSize()};
}

TEST(DesktopFontTest, ALargerDesktopFontGrowsTheWindowAndItsTextInProportion) {
  const Shown usual = WindowUnderDesktopFont(9);
  const struct {
    double points;
    double growth;  // of the window and its text against the usual size
  } cases[] = {
      {8, 1.0},   // a smaller desktop font never shrinks the window
      {10, 1.0},  // the usual desktop sizes leave it as defined
      {15, 1.5},
      {18, 1.8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    const Shown shown = WindowUnderDesktopFont(c.points);
    EXPECT_NEAR(shown.window.width(), usual.window.width() * c.growth,
                usual.window.width() * c.growth * 0.12);
    EXPECT_NEAR(shown.window.height(), usual.window.height() * c.growth,
                usual.window.height() * c.growth * 0.12);
    EXPECT_NEAR(shown.text_pixels, usual.text_pixels * c.growth, 1 + usual.text_pixels * 0.12);
  }
}

}  // namespace
}  // namespace identstrip::ui
