// The behaviour suite's hands and eyes on the Qt backend, on Qt's offscreen
// platform: keys through QTest, drags as the events Qt delivers for them,
// names and labels through Qt's accessibility interfaces.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <memory>
#include <optional>

#include "tests/ui/backend_driver.h"
#include "tests/ui/modal_driver.h"
#include "tests/ui/qt_window_fixture.h"

namespace identstrip::ui::testing {
namespace {

// Every driver method hands its Window to this cast, so the Window must be the Qt fixture's
// window; static_cast does not check the type at run time.
qt::QtWindow& Qt(Window& window) {
  return static_cast<qt::QtWindow&>(window);
}

// Only the three channels are copied, so the resulting QColor is always fully opaque.
QColor ToQColor(Color color) {
  return QColor(color.red, color.green, color.blue);
}

// Each BackendDriver call maps to a Qt call on the fixture's widgets. State kept between calls is
// limited to the palette saved before recolouring, the window switched to, and the pending message
// box watch with the owner it recorded.
class QtBackendDriver final : public BackendDriver {
 public:
  Toolkit& UsedToolkit() override { return TestToolkit(); }

  // Pending events are processed first, so events the window queues in reaction to earlier input
  // are already in the queue when it is taken; Queued below takes the queue without this step.
  std::vector<Event> Events(Window& window) override {
    QCoreApplication::processEvents();
    return Qt(window).TakeQueuedEvents();
  }

  // The keys go to whichever widget has focus at the moment, not to a named control; the window
  // argument is not used.
  void Type(Window&, std::string_view text) override {
    QTest::keyClicks(QApplication::focusWidget(),
                     QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }

  // Entry uses qobject_cast, so the control must be a QLineEdit for this and the other text calls
  // below.
  std::string Shown(Window& window, int control) override {
    return Entry(window, control)->text().toStdString();
  }

  void Select(Window& window, int control, Selection selection) override {
    // setSelection takes a start and a length, so the end is turned into a length; a selection of
    // {2, 5} selects three characters starting at position 2.
    Entry(window, control)->setSelection(selection.start, selection.end - selection.start);
  }

  Selection SelectionOf(Window& window, int control) override {
    const QLineEdit* entry = Entry(window, control);
    // With nothing selected, the result is an empty range at the cursor, for example {4, 4} when
    // the cursor sits after the fourth character.
    if (!entry->hasSelectedText()) return {entry->cursorPosition(), entry->cursorPosition()};
    return {entry->selectionStart(), entry->selectionEnd()};
  }

  // A temporary window is activated and awaited, then the tested window is reactivated and
  // awaited. A failed ASSERT returns from this method at once. The temporary widget is destroyed
  // when the method ends.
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
    // An empty name is returned when Qt offers no accessibility interface for the widget.
    return face != nullptr ? face->text(QAccessible::Name).toStdString() : "";
  }

  // Each widget in a Label relation is matched against controls 1 through BUTTON_CANCEL. The first
  // match is returned as that control's number; 0 means there is no interface or no labelling
  // control.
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
    // The whole text, from 0 up to the character count, is replaced as one edit through the
    // editable text interface, not through key input.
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
    // The spy is attached before the action runs, so a click emitted after the animation is still
    // counted. wait() runs the event loop for up to 2000 ms.
    QSignalSpy clicked(qobject_cast<QAbstractButton*>(button), &QAbstractButton::clicked);
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(clicked.wait(2000)) << "the press action clicked nothing";
  }

  void Click(Window& window, int control) override {
    // QTest clicks at the centre of the widget when no position is given.
    QTest::mouseClick(Widget(window, control), Qt::LeftButton);
  }

  bool Drop(Window& window, int control, const std::vector<std::string>& paths) override {
    QMimeData data;
    QList<QUrl> urls;
    // Each path becomes a local file URL, as a drag from a file manager would carry.
    for (const std::string& path : paths)
      urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    data.setUrls(urls);
    // The result tells whether the target accepted the drag's entry.
    return DropData(window, control, data);
  }

  void UseButtonColors(Window& window, Color face, Color text) override {
    // The palette in force before the first call is saved only once, so repeated calls each start
    // from the original rather than stacking on one another.
    if (!saved_) saved_ = QApplication::palette();
    QPalette palette = *saved_;
    // The face colour is set for both Button and Window, and the text colour for both ButtonText
    // and WindowText, so plain widgets change along with buttons.
    palette.setColor(QPalette::Button, ToQColor(face));
    palette.setColor(QPalette::Window, ToQColor(face));
    palette.setColor(QPalette::ButtonText, ToQColor(text));
    palette.setColor(QPalette::WindowText, ToQColor(text));
    QApplication::setPalette(palette);
    // Processing events lets the palette change reach the widgets before the caller looks at them.
    Events(window);
  }

  void RestoreColors(Window& window) override {
    // If no colours were applied, the palette is left alone. Clearing the saved copy makes the
    // next UseButtonColors save the palette again.
    if (saved_) QApplication::setPalette(*saved_);
    saved_.reset();
    Events(window);
  }

  Color ButtonTextShown(Window& window, int control) override {
    // This reads the colour the widget's palette holds for the Active group, not any pixels that
    // were drawn.
    const QColor color =
        Widget(window, control)->palette().color(QPalette::Active, QPalette::ButtonText);
    return {static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
            static_cast<std::uint8_t>(color.blue())};
  }

  // The method sends one press, then `repeats` extra presses flagged as autorepeat by the final
  // QKeyEvent argument, then one release. With repeats = 2, that is three presses and one release.
  // When nothing has focus, the top-level widget receives the keys.
  void PressKey(Window& window, Key key, int repeats) override {
    const auto [code, modifiers] = QtKey(key);
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) target = Qt(window).TopLevel();
    QTest::keyPress(target, code, modifiers);
    for (int i = 0; i < repeats; ++i) {
      QKeyEvent repeat(QEvent::KeyPress, code, modifiers, QString(), true);
      QApplication::sendEvent(target, &repeat);
    }
    // The press may have moved the focus or closed the window.
    target = QApplication::focusWidget();
    // The release is aimed again after the presses, because its target may differ from the press's
    // target.
    if (target == nullptr) target = Qt(window).TopLevel();
    QTest::keyRelease(target, code, modifiers);
  }

  // A nested event loop runs until a precise single-shot timer quits it, so the tested code's
  // timers and posted events fire during the wait.
  void RunFor(Window&, int milliseconds) override {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
  }

  // Unlike Events, this does not process pending events first.
  std::vector<Event> Queued(Window& window) override { return Qt(window).TakeQueuedEvents(); }

  bool IsActive(Window& window) override { return Qt(window).TopLevel()->isActiveWindow(); }
  bool IsShown(Window& window) override { return Qt(window).TopLevel()->isVisible(); }

  void Minimize(Window& window) override {
    Qt(window).TopLevel()->showMinimized();
    // The short run lets the platform process the state change before the caller checks it.
    RunFor(window, 30);
  }

  void Restore(Window& window) override {
    Qt(window).TopLevel()->showNormal();
    RunFor(window, 30);
  }

  void SwitchAway(Window&) override {
    // The other window is kept in other_ so that it stays open until SwitchBack. A second
    // SwitchAway replaces the first window and destroys it.
    other_ = std::make_unique<QWidget>();
    other_->show();
    other_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other_.get()));
  }

  void SwitchBack(Window& window) override {
    Qt(window).TopLevel()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Qt(window).TopLevel()));
    // The other window is destroyed only after the tested window has become active again.
    other_.reset();
  }

  // As the window manager closes a window.
  void ClickCloseBox(Window& window) override { Qt(window).TopLevel()->windowHandle()->close(); }

  int ShownPercent(Window& window, int control) override {
    // The control must be a progress bar; its current value is read as the percent shown.
    return qobject_cast<QProgressBar*>(Widget(window, control))->value();
  }

  void Fill(Window& window, int control, std::string_view text) override {
    // setText replaces the whole text at once, with no key events, unlike Type.
    Entry(window, control)
        ->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }

  void Paste(Window&, std::string_view text) override {
    // The text is placed on the system clipboard, then Ctrl+V is sent to the focused widget, so
    // the widget's own paste handling takes it in.
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  }

  int Beeps(Window& window) override { return Qt(window).BeepCount(); }

  void ConfirmNextMessageBoxAfter(Window&, std::string_view caption, int milliseconds) override {
    // A fresh ModalDriver replaces any earlier watch, and box_owner_ is cleared. Only a box whose
    // title equals caption is acted on: its parent is recorded, and its first button is clicked
    // after the given delay.
    modal_ = std::make_unique<ModalDriver>();
    box_owner_ = nullptr;
    modal_->WhenNextOpens(
        [this, caption = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
         milliseconds](QWidget* box) {
          if (box->windowTitle() != caption) return;
          box_owner_ = box->parentWidget();
          // The box is the timer's context, so if the box is destroyed before the delay ends, the
          // click never runs.
          QTimer::singleShot(milliseconds, box, [box] {
            qobject_cast<QMessageBox*>(box)->buttons().front()->click();
          });
        });
  }

  void WaitUntilActive(Window& window) override {
    ASSERT_TRUE(QTest::qWaitForWindowActive(Qt(window).TopLevel()))
        << "the window did not become the active one";
  }

  bool MessageBoxWasOwnedByTheWindow(Window& window) override {
    // The watch is dropped first. The result is true only if a matching box opened and its parent
    // was the window's top-level widget.
    modal_.reset();
    return box_owner_ != nullptr && box_owner_ == Qt(window).TopLevel();
  }

  bool DropText(Window& window, int control, std::string_view text) override {
    QMimeData data;
    data.setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    const bool taken = DropData(window, control, data);
    // Processing events after the drop lets the window queue whatever the drop caused.
    Events(window);
    return taken;
  }

  std::vector<std::vector<Color>> ShownRows(Window& window, int control) override {
    // Pending repaints are processed before grabbing. The rows are returned top first, with
    // rows[y][x] holding the RGB value of pixel (x, y) and the alpha dropped.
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
    // Control 0 names the window itself, as it does in Widget below.
    QWidget* target = control == 0 ? Qt(window).TopLevel() : Widget(window, control);
    // Both events use the target's centre in the target's own coordinates.
    const QPointF middle(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(middle.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // Qt delivers a drop only after an accepted drag enter, so a refused enter yields false with
    // no drop. true reports only that the enter was accepted, not what the drop did.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return true;
  }

 private:
  static QWidget* Widget(Window& window, int control) {
    // Control 0 is the top-level widget; other numbers go to the fixture's ControlWidget.
    return control == 0 ? Qt(window).TopLevel() : Qt(window).ControlWidget(control);
  }
  static QLineEdit* Entry(Window& window, int control) {
    return qobject_cast<QLineEdit*>(Widget(window, control));
  }

  // ShiftTab is sent as Key_Backtab with Shift, the form in which Qt reports it. KeypadEnter is
  // Key_Enter with the keypad modifier, which keeps it distinct from Return. Any Key not listed
  // maps to Key_unknown.
  static std::pair<Qt::Key, Qt::KeyboardModifiers> QtKey(Key key) {
    switch (key) {
      case Key::Tab:
        return {Qt::Key_Tab, Qt::NoModifier};
      case Key::ShiftTab:
        return {Qt::Key_Backtab, Qt::ShiftModifier};
      case Key::Enter:
        return {Qt::Key_Return, Qt::NoModifier};
      case Key::KeypadEnter:
        return {Qt::Key_Enter, Qt::KeypadModifier};
      case Key::Space:
        return {Qt::Key_Space, Qt::NoModifier};
      case Key::Escape:
        return {Qt::Key_Escape, Qt::NoModifier};
      case Key::AltF4:
        return {Qt::Key_F4, Qt::AltModifier};
      case Key::Backspace:
        return {Qt::Key_Backspace, Qt::NoModifier};
    }
    return {Qt::Key_unknown, Qt::NoModifier};
  }

  // This holds the application palette from before the first UseButtonColors, and is empty while
  // no colours are applied.
  std::optional<QPalette> saved_;
  std::unique_ptr<QWidget> other_;  // the window switched to
  // The watch armed by ConfirmNextMessageBoxAfter lives here until MessageBoxWasOwnedByTheWindow
  // drops it.
  std::unique_ptr<ModalDriver> modal_;
  // This is the parent of the last box with a matching title, and stays null until one opens.
  QWidget* box_owner_ = nullptr;
};

}  // namespace

// One driver serves the whole process and is built on first use, so its saved palette and windows
// last across calls.
BackendDriver& Backend() {
  static QtBackendDriver driver;
  return driver;
}

}  // namespace identstrip::ui::testing
