// The behaviour suite's hands and eyes on the Qt backend, on Qt's offscreen
// platform: keys through QTest, drags as the events Qt delivers for them,
// names and labels through Qt's accessibility interfaces.
#include <QAccessible>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <optional>

#include "tests/ui/backend_driver.h"
#include "tests/ui/qt_window_fixture.h"

namespace identstrip::ui::testing {
namespace {

qt::QtWindow& Qt(Window& window) {
  return static_cast<qt::QtWindow&>(window);
}

QColor ToQColor(Color color) {
  return QColor(color.red, color.green, color.blue);
}

class QtBackendDriver final : public BackendDriver {
 public:
  Toolkit& UsedToolkit() override { return TestToolkit(); }

  void OpenActive(Window& window) override {
    window.Open();
    window.SetTimerPeriod(0);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Qt(window).TopLevel()));
    window.Focus(PROMPT1);
    Qt(window).TakeQueuedEvents();
  }

  std::vector<Event> Events(Window& window) override {
    QCoreApplication::processEvents();
    return Qt(window).TakeQueuedEvents();
  }

  void Type(Window&, std::string_view text) override {
    QTest::keyClicks(QApplication::focusWidget(),
                     QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }

  std::string Shown(Window& window, int control) override {
    return Entry(window, control)->text().toStdString();
  }

  void Select(Window& window, int control, Selection selection) override {
    Entry(window, control)->setSelection(selection.start, selection.end - selection.start);
  }

  Selection SelectionOf(Window& window, int control) override {
    const QLineEdit* entry = Entry(window, control);
    if (!entry->hasSelectedText()) return {entry->cursorPosition(), entry->cursorPosition()};
    return {entry->selectionStart(), entry->selectionEnd()};
  }

  void SwitchAwayAndBack(Window& window) override {
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    Qt(window).TopLevel()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Qt(window).TopLevel()));
  }

  std::string AccessibleName(Window& window, int control) override {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Widget(window, control));
    return face != nullptr ? face->text(QAccessible::Name).toStdString() : "";
  }

  int Label(Window& window, int control) override {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Widget(window, control));
    if (face == nullptr) return 0;
    for (const auto& [other, relation] : face->relations(QAccessible::Label)) {
      for (int number = 1; number <= BUTTON_CANCEL; ++number) {
        if (other->object() == Qt(window).ControlWidget(number)) return number;
      }
    }
    return 0;
  }

  std::string Tooltip(Window& window, int control) override {
    return Widget(window, control)->toolTip().toStdString();
  }

  // What Qt's AT-SPI bridge does for setTextContents.
  void SetTextFromOutside(Window& window, int control, std::string_view text) override {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Widget(window, control));
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->editableTextInterface(), nullptr);
    face->editableTextInterface()->replaceText(
        0, face->textInterface()->characterCount(),
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }

  // The press action animates the click and reports it a moment later.
  void PressByAccessibleAction(Window& window, int control) override {
    QWidget* button = Widget(window, control);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->actionInterface(), nullptr);
    QSignalSpy clicked(qobject_cast<QAbstractButton*>(button), &QAbstractButton::clicked);
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(clicked.wait(2000)) << "the press action clicked nothing";
  }

  void Click(Window& window, int control) override {
    QTest::mouseClick(Widget(window, control), Qt::LeftButton);
  }

  bool Drop(Window& window, int control, const std::vector<std::string>& paths) override {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths)
      urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    data.setUrls(urls);
    return DropData(window, control, data);
  }

  void UseButtonColors(Window& window, Color face, Color text) override {
    if (!saved_) saved_ = QApplication::palette();
    QPalette palette = *saved_;
    palette.setColor(QPalette::Button, ToQColor(face));
    palette.setColor(QPalette::Window, ToQColor(face));
    palette.setColor(QPalette::ButtonText, ToQColor(text));
    palette.setColor(QPalette::WindowText, ToQColor(text));
    QApplication::setPalette(palette);
    Events(window);
  }

  void RestoreColors(Window& window) override {
    if (saved_) QApplication::setPalette(*saved_);
    saved_.reset();
    Events(window);
  }

  Color ButtonTextShown(Window& window, int control) override {
    const QColor color =
        Widget(window, control)->palette().color(QPalette::Active, QPalette::ButtonText);
    return {static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
            static_cast<std::uint8_t>(color.blue())};
  }

  bool DropText(Window& window, int control, std::string_view text) override {
    QMimeData data;
    data.setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    const bool taken = DropData(window, control, data);
    Events(window);
    return taken;
  }

  std::vector<std::vector<Color>> ShownRows(Window& window, int control) override {
    Events(window);
    const QImage image = Widget(window, control)->grab().toImage();
    std::vector<std::vector<Color>> rows(static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        rows[static_cast<std::size_t>(y)].push_back({static_cast<std::uint8_t>(pixel.red()),
                                                     static_cast<std::uint8_t>(pixel.green()),
                                                     static_cast<std::uint8_t>(pixel.blue())});
      }
    }
    return rows;
  }

  // A drag of `data` entering the control and let go there.
  static bool DropData(Window& window, int control, QMimeData& data) {
    QWidget* target = control == 0 ? Qt(window).TopLevel() : Widget(window, control);
    const QPointF middle(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(middle.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return true;
  }

 private:
  static QWidget* Widget(Window& window, int control) {
    return control == 0 ? Qt(window).TopLevel() : Qt(window).ControlWidget(control);
  }
  static QLineEdit* Entry(Window& window, int control) {
    return qobject_cast<QLineEdit*>(Widget(window, control));
  }

  std::optional<QPalette> saved_;
};

}  // namespace

BackendDriver& Backend() {
  static QtBackendDriver driver;
  return driver;
}

}  // namespace identstrip::ui::testing
