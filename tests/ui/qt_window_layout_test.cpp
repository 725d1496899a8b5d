// The main window as it opens: its frame, its controls and where they lie.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "qt_window_fixture.h"
#include "ui/toolkit/dialog_units.h"

namespace identstrip::ui {
namespace {

using LayoutTest = MainWindowTest;

// The rule applied to the font the window was given, measured here afresh.
std::vector<PixelRect> ExpectedRects(const WindowDefinition& definition, const QWidget& window) {
  // Measured with the window as the paint device, so these metrics follow the same font and screen
  // resolution the window's own layout sees; the rule is then applied again here, apart from the
  // window's code.
  const QFontMetrics metrics(window.font(), &window);
  // The base units come from the advance of MEASURING_LETTERS and the line height; each control's
  // rectangle also needs its own text's width, measured below.
  const BaseUnits base =
      BaseUnitsOf(metrics.horizontalAdvance(QString::fromLatin1(
                      MEASURING_LETTERS.data(), static_cast<qsizetype>(MEASURING_LETTERS.size()))),
                  metrics.height());
  // Rectangles are pushed in the definition's control order, as ActualRects does, so the two
  // vectors are compared index by index.
  std::vector<PixelRect> rects;
  for (const ControlDefinition& control : definition.controls) {
    const QString text =
        QString::fromUtf8(control.text.data(), static_cast<qsizetype>(control.text.size()));
    rects.push_back(
        ControlPixels(control, base, {metrics.horizontalAdvance(text), metrics.height()}));
  }
  return rects;
}

// Each widget's geometry is relative to its parent widget, read in definition order to line up
// with ExpectedRects.
std::vector<PixelRect> ActualRects(const qt::QtWindow& window, const WindowDefinition& definition) {
  std::vector<PixelRect> rects;
  for (const ControlDefinition& control : definition.controls) {
    const QRect r = window.ControlWidget(control.number)->geometry();
    rects.push_back({r.x(), r.y(), r.width(), r.height()});
  }
  return rects;
}

// isVisible is only true for a shown window, so the window is opened first; the loop relies on the
// control numbers running without gaps from PROMPT1 to BUTTON_CANCEL.
TEST_F(LayoutTest, OpensWithProgressHiddenAndEverythingElseVisibleAndEnabled) {
  OpenActive();
  for (int control = PROMPT1; control <= BUTTON_CANCEL; ++control) {
    // Only the "Converting:" label and the progress bar start hidden; they belong to a conversion
    // in progress.
    const bool hidden = control == STRING1 || control == PROGRESS_THERMOMETER;
    EXPECT_EQ(Widget(control)->isVisible(), !hidden) << control;
    EXPECT_TRUE(Widget(control)->isEnabled()) << control;
  }
  EXPECT_EQ(Focused(), OLDFILENAME);
}

// The folder buttons' tooltips are the behaviour suite's.
TEST_F(LayoutTest, ShowsTheTextsExactlyAndNoOtherTooltips) {
  // Texts are compared exactly, quotes and slash included.
  EXPECT_EQ(qt_->TopLevel()->windowTitle(), "Strip IDENTs from TXD/TXA");
  EXPECT_EQ(qobject_cast<QLabel*>(Widget(PROMPT1))->text(), "\"Old\" filename:");
  EXPECT_EQ(qobject_cast<QLabel*>(Widget(STRING2))->text(), "\"New\" filename");
  EXPECT_EQ(qobject_cast<QLabel*>(Widget(STRING1))->text(), "Converting:");
  EXPECT_EQ(Button(BUTTON_START)->text(), "Convert File");
  EXPECT_EQ(Button(BUTTON_CANCEL)->text(), "Cancel/Exit");
  // Every control except the two folder buttons must have an empty tooltip.
  for (int control = PROMPT1; control <= BUTTON_CANCEL; ++control) {
    if (control == LOOKUPFILE || control == LOOKUPFILE_2) continue;
    EXPECT_TRUE(Widget(control)->toolTip().isEmpty()) << control;
  }
}

TEST_F(LayoutTest, ChooserButtonsAreFlatPicturesWithoutText) {
  for (int control : {LOOKUPFILE, LOOKUPFILE_2}) {
    QPushButton* button = Button(control);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isFlat());
    EXPECT_TRUE(button->text().isEmpty());
    // The icon is rendered at the button's icon size; a null image means the folder picture was
    // never loaded.
    const QImage picture = button->icon().pixmap(button->iconSize()).toImage();
    ASSERT_FALSE(picture.isNull()) << "the folder picture did not load";
    EXPECT_LE(button->iconSize().width(), button->width());
    EXPECT_LE(button->iconSize().height(), button->height());
    // Drawn, not blank: the folder's yellow is in it.
    bool yellow = false;
    // The scan stops at the first yellowish, nearly opaque pixel (alpha above 200, red above 200,
    // green above 150, blue below 120); a blank or grey icon finds none.
    for (int y = 0; y < picture.height() && !yellow; ++y) {
      for (int x = 0; x < picture.width() && !yellow; ++x) {
        const QColor c = picture.pixelColor(x, y);
        yellow = c.alpha() > 200 && c.red() > 200 && c.green() > 150 && c.blue() < 120;
      }
    }
    EXPECT_TRUE(yellow) << control;
  }
}

// The pixels of `after` that differ from `before`, counted along each edge
// (left, top, right, bottom) within `depth` pixels of it.
std::array<int, 4> ChangesAlongTheEdges(const QImage& before, const QImage& after, int depth) {
  // One changed pixel can count for two edges: with depth 3 on a 20-pixel-wide image, x 0 to 2
  // count as left and x 17 to 19 as right, so a corner pixel adds to a side and to the top or
  // bottom.
  std::array<int, 4> changes{};
  for (int y = 0; y < after.height(); ++y) {
    for (int x = 0; x < after.width(); ++x) {
      if (before.pixel(x, y) == after.pixel(x, y)) continue;
      if (x < depth) ++changes[0];
      if (y < depth) ++changes[1];
      if (x >= after.width() - depth) ++changes[2];
      if (y >= after.height() - depth) ++changes[3];
    }
  }
  return changes;
}

// Each button is grabbed before and after focusing it, and the two images are compared pixel by
// pixel; nothing else on the button changes in between.
TEST_F(LayoutTest, ChooserButtonsShowAFrameWhileTheyHaveTheFocus) {
  OpenActive();
  for (int control : {LOOKUPFILE, LOOKUPFILE_2}) {
    QPushButton* button = Button(control);
    const QImage without_focus = button->grab().toImage();
    window_->Focus(control);
    ASSERT_TRUE(button->hasFocus());
    const QImage with_focus = button->grab().toImage();
    ASSERT_EQ(with_focus.size(), without_focus.size());
    // A frame: changes along all four edges, over at least half of each.
    const std::array<int, 4> changes = ChangesAlongTheEdges(without_focus, with_focus, 3);
    // On a 24 by 22 button half_side is 11, so each edge needs at least 11 changed pixels within 3
    // pixels of it; a focus mark on one side only fails.
    const int half_side = std::min(with_focus.width(), with_focus.height()) / 2;
    for (int edge = 0; edge < 4; ++edge) {
      EXPECT_GE(changes[edge], half_side) << "button " << control << ", edge " << edge;
    }
    // Moving the focus to an entry must restore the exact unfocused image.
    window_->Focus(OLDFILENAME);
    EXPECT_EQ(button->grab().toImage(), without_focus) << "the frame goes with the focus";
  }
}

// Checked on the window as created, before it is shown: only Convert File is the default and draws
// its text in navy (0, 0, 128).
TEST_F(LayoutTest, ConvertFileIsTheDefaultButtonInNavy) {
  EXPECT_TRUE(Button(BUTTON_START)->isDefault());
  EXPECT_FALSE(Button(BUTTON_CANCEL)->isDefault());
  EXPECT_EQ(Button(BUTTON_START)->palette().color(QPalette::Active, QPalette::ButtonText),
            QColor(0, 0, 128));
  EXPECT_NE(Button(BUTTON_CANCEL)->palette().color(QPalette::Active, QPalette::ButtonText),
            QColor(0, 0, 128));
}

TEST_F(LayoutTest, ProgressBarRunsFromZeroToAHundred) {
  auto* bar = qobject_cast<QProgressBar*>(Widget(PROGRESS_THERMOMETER));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->orientation(), Qt::Horizontal);
}

TEST_F(LayoutTest, ProgressBarFillsInSeparateSegments) {
  // The bar shows the bound percentage, so the variable is set first and Redisplay makes the bar
  // read it.
  shown_percent_ = 50;
  window_->Redisplay(PROGRESS_THERMOMETER);
  QWidget* bar = Widget(PROGRESS_THERMOMETER);
  const QImage image = bar->grab().toImage();
  const QColor fill = bar->palette().color(QPalette::Highlight);
  const int y = image.height() / 2;
  // A new segment starts whenever a fill-coloured pixel does not directly follow the last one:
  // fill at x 0 to 3 and 6 to 9 makes two segments.
  int segments = 0;
  int last_filled = -1;
  for (int x = 0; x < image.width(); ++x) {
    if (image.pixelColor(x, y) != fill) continue;
    if (x != last_filled + 1) ++segments;
    last_filled = x;
  }
  EXPECT_GE(segments, 5);
  // At 50 percent the last filled pixel must lie before three quarters of the width.
  EXPECT_LT(last_filled, image.width() * 3 / 4) << "half the bar stays empty";
}

TEST_F(LayoutTest, AsksForMsSansSerifEightPointNormal) {
  // QFont keeps the requested family and size even when the system substitutes another face, so
  // this checks what was asked for, not what is drawn.
  const QFont font = qt_->TopLevel()->font();
  EXPECT_EQ(font.family(), "MS Sans Serif");
  EXPECT_EQ(font.pointSize(), 8);
  EXPECT_EQ(font.weight(), QFont::Normal);
  EXPECT_FALSE(font.italic());
  EXPECT_FALSE(font.underline());
  for (int control = PROMPT1; control <= BUTTON_CANCEL; ++control) {
    EXPECT_EQ(Widget(control)->font(), font) << control;
  }
}

TEST_F(LayoutTest, ControlsLieWhereTheUnitRuleForTheMeasuredFontPutsThem) {
  const QWidget& window = *qt_->TopLevel();
  const QFontMetrics metrics(window.font(), &window);
  const BaseUnits base = qt_->MeasuredUnits();
  // The width unit is the average letter width rounded: an advance of 312 for the 52 letters gives
  // 312 / 26 = 12, plus 1 is 13, halved is 6.
  EXPECT_EQ(
      base.width,
      (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) /
          2);
  EXPECT_EQ(base.height, metrics.height());
  // The client area is 296 by 89 dialog units converted with the measured units.
  EXPECT_EQ(window.size(), QSize(HorizontalPixels(296, base), VerticalPixels(89, base)));
  EXPECT_EQ(ActualRects(*qt_, MainWindowDefinition()),
            ExpectedRects(MainWindowDefinition(), window));
  // Printed so a run's log shows the units and size this platform's font produced.
  std::printf("measured base units w = %d, h = %d; client %d x %d\n", base.width, base.height,
              window.width(), window.height());
}

TEST_F(LayoutTest, GrowsInProportionToALargerFont) {
  const QSize normal = qt_->TopLevel()->size();
  const int normal_entry_height = Widget(OLDFILENAME)->height();
  WindowDefinition large = MainWindowDefinition();
  large.font.point_size = 16;
  // Create destroys the first window and builds one from the 16-point definition, so qt_ and the
  // widgets read below belong to the new window.
  Create(large);
  const QWidget& window = *qt_->TopLevel();
  EXPECT_GT(window.width(), normal.width());
  EXPECT_GT(window.height(), normal.height());
  EXPECT_GT(Widget(OLDFILENAME)->height(), normal_entry_height);
  EXPECT_EQ(window.size(), QSize(HorizontalPixels(296, qt_->MeasuredUnits()),
                                 VerticalPixels(89, qt_->MeasuredUnits())));
  EXPECT_EQ(ActualRects(*qt_, large), ExpectedRects(large, window));
}

// Equal minimum and maximum sizes fix the frame; no parent makes it a top-level window.
TEST_F(LayoutTest, FrameIsFixedWithMinimiseAndCloseButNoMaximise) {
  const QWidget& window = *qt_->TopLevel();
  EXPECT_EQ(window.minimumSize(), window.size());
  EXPECT_EQ(window.maximumSize(), window.size());
  const Qt::WindowFlags flags = window.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(window.parentWidget(), nullptr);
  EXPECT_FALSE(window.windowIcon().isNull());
  EXPECT_FALSE(window.windowIcon().pixmap(16, 16).isNull()) << "the icon picture did not load";
}

// Resizing by the border is the window manager's, which keeps to the limits
// the window gives its platform window.
TEST_F(LayoutTest, TellsTheWindowSystemItsSizeCannotChange) {
  // A widget's platform window exists once it is shown, so the window is opened before its handle
  // is read.
  OpenActive();
  const QWindow& handle = *qt_->TopLevel()->windowHandle();
  EXPECT_EQ(handle.minimumSize(), qt_->TopLevel()->size());
  EXPECT_EQ(handle.maximumSize(), qt_->TopLevel()->size());
}

TEST_F(LayoutTest, OpensCentredInThePrimaryScreensWorkArea) {
  OpenActive();
  // availableGeometry excludes task bars and docks; CentredPlace takes the work area as left, top,
  // right, bottom.
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  // The frame geometry includes the window manager's border, which is known only after showing,
  // and is what gets centred.
  const QRect frame = qt_->TopLevel()->frameGeometry();
  const PixelPoint expected = CentredPlace(
      {work.left(), work.top(), work.left() + work.width(), work.top() + work.height()},
      {frame.width(), frame.height()});
  EXPECT_EQ(frame.topLeft(), QPoint(expected.x, expected.y));
  EXPECT_GT(frame.width(), qt_->TopLevel()->width()) << "the outer size has no frame in it";
}

}  // namespace
}  // namespace identstrip::ui
