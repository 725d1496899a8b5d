#include "ui/toolkit/qt/qt_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>

#include "ui/toolkit/qt/accessible_dialog.h"
#include "ui/toolkit/qt/desktop_text_scale.h"
#include "ui/toolkit/qt/dropped_file.h"
#include "ui/toolkit/qt/flat_picture_button.h"
#include "ui/toolkit/qt/framed_text_button.h"
#include "ui/toolkit/qt/path_length_validator.h"
#include "ui/toolkit/qt/qt_dialogs.h"
#include "ui/toolkit/qt/qt_pictures.h"
#include "ui/toolkit/qt/segmented_progress_style.h"
#include "ui/toolkit/text_contrast.h"

namespace identstrip::ui::qt {
namespace {

constexpr Qt::WindowFlags FIXED_DIALOG_FRAME =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The variable's text as an entry shows it: whole, also beyond what the user
// may type into the entry, since a press takes what the entry shows.
QString EntryText(const std::string& value) {
  return QString::fromLocal8Bit(value.data(), static_cast<qsizetype>(value.size()));
}

QFont WindowFont(const FontDefinition& definition) {
  QFont font(FromUtf8(definition.family));
  font.setPointSizeF(definition.point_size * DesktopTextScale());
  font.setWeight(static_cast<QFont::Weight>(definition.weight));
  font.setItalic(false);
  font.setUnderline(false);
  return font;
}

Color ColorOf(const QColor& color) {
  return {static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
          static_cast<std::uint8_t>(color.blue())};
}

bool IsDragEvent(QEvent::Type type) {
  return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
}

}  // namespace

QtWindow::QtWindow(const WindowDefinition& definition, std::span<const BoundVariable> variables)
    : WindowCore(definition, variables),
      window_(std::make_unique<QWidget>(nullptr, FIXED_DIALOG_FRAME)),
      accepts_dropped_files_(definition.accepts_dropped_files) {
  window_->setAttribute(Qt::WA_QuitOnClose, false);
  window_->setWindowTitle(FromUtf8(definition.caption));
  ShowAsDialogToScreenReaders(window_.get());
  window_->setAcceptDrops(accepts_dropped_files_);
  window_->setWindowIcon(ApplicationIcon());
  window_->setFont(WindowFont(definition.font));
  window_->installEventFilter(this);

  const QFontMetrics metrics = window_->fontMetrics();
  base_ = BaseUnitsOf(metrics.horizontalAdvance(FromUtf8(MEASURING_LETTERS)), metrics.height());
  const PixelSize client = ClientPixels(definition, base_);
  window_->setFixedSize(client.width, client.height);

  for (Control& control : controls_) CreateControl(control);
  NameControls();
  ApplyTextColors();
  RedisplayAll();

  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { queue_.PushTimer(); });
  SetTimerPeriod(definition.timer_period);
}

QtWindow::~QtWindow() {
  // The widgets' last events must not reach variables that may be gone.
  closed_ = true;
  for (const Control& control : controls_) control.widget->removeEventFilter(this);
  window_->removeEventFilter(this);
}

void QtWindow::CreateControl(Control& control) {
  const ControlDefinition& definition = control.definition;
  QWidget* widget = CreateWidget(definition);
  control.widget = widget;

  LabelMeasure label{widget->fontMetrics().horizontalAdvance(FromUtf8(definition.text)),
                     widget->fontMetrics().height()};
  const PixelRect place = ControlPixels(definition, base_, label);
  widget->setGeometry(place.left, place.top, place.width, place.height);
  if (definition.hidden_at_opening) widget->hide();
  widget->installEventFilter(this);

  if (auto* button = qobject_cast<QPushButton*>(widget)) {
    connect(button, &QAbstractButton::clicked, this,
            [this, number = definition.number] { Press(number); });
    if (definition.kind == ControlKind::PictureButton) {
      const int side = std::max(1, std::min(place.width, place.height) - 4);
      button->setIcon(OpenFolderPicture(side));
      button->setIconSize(QSize(side, side));
    }
  }
  if (auto* entry = qobject_cast<QLineEdit*>(widget)) {
    connect(entry, &QLineEdit::inputRejected, this, [this] {
      ++beeps_;
      QApplication::beep();
    });
    // A text set from outside (a screen reader's or voice control's "set
    // value", through the accessibility bus) leaves the entry unmodified; it
    // counts as a change all the same, so that a press takes what is shown.
    connect(entry, &QLineEdit::textChanged, this, [this, entry] {
      if (!redisplaying_) entry->setModified(true);
    });
  }
}

QWidget* QtWindow::CreateWidget(const ControlDefinition& definition) {
  QWidget* parent = window_.get();
  switch (definition.kind) {
    case ControlKind::Prompt:
    case ControlKind::Text: {
      auto* label = new QLabel(FromUtf8(definition.text), parent);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setFocusPolicy(Qt::NoFocus);
      return label;
    }
    case ControlKind::Entry: {
      auto* entry = new QLineEdit(parent);
      entry->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      if (definition.capacity > 0) {
        entry->setValidator(new PathLengthValidator(definition.capacity, entry));
      }
      return entry;
    }
    case ControlKind::PictureButton:
    case ControlKind::Button: {
      QPushButton* button = nullptr;
      if (definition.kind == ControlKind::PictureButton) {
        button = new FlatPictureButton(parent);
      } else {
        QString text = FromUtf8(definition.text);
        text.replace('&', "&&");  // the texts carry no access keys
        button = new FramedTextButton(text, parent);
      }
      button->setFocusPolicy(Qt::StrongFocus);
      button->setAutoDefault(false);
      button->setDefault(definition.role == ButtonRole::Default);
      return button;
    }
    case ControlKind::ProgressBar: {
      auto* bar = new QProgressBar(parent);
      bar->setRange(0, 100);
      bar->setTextVisible(false);
      bar->setStyle(&progress_style_);
      return bar;
    }
  }
  return new QWidget(parent);
}

// Screen readers name an entry or a bar by its label, and a picture button
// by its description, which is also its tooltip.
void QtWindow::NameControls() {
  for (const Control& control : controls_) {
    const ControlDefinition& definition = control.definition;
    if (const Control* label = Find(definition.label)) {
      if (auto* text = qobject_cast<QLabel*>(label->widget)) {
        text->setBuddy(control.widget);
        control.widget->setAccessibleName(text->text());
      }
    }
    if (!definition.description.empty()) {
      control.widget->setAccessibleName(FromUtf8(definition.description));
      control.widget->setToolTip(FromUtf8(definition.description));
    }
  }
}

// A button's own text colour, where it reads well on the face that the
// desktop's palette gives the button; the palette's button text elsewhere.
void QtWindow::ApplyTextColors() {
  for (const Control& control : controls_) {
    if (!control.definition.text_color) continue;
    const QPalette desktop = QApplication::palette(control.widget);
    QPalette palette = control.widget->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
      const Color shown = ButtonTextColor(
          control.definition.text_color, ColorOf(desktop.color(group, QPalette::Button)),
          ColorOf(desktop.color(group, QPalette::ButtonText)), false);
      palette.setColor(group, QPalette::ButtonText, QColor(shown.red, shown.green, shown.blue));
    }
    control.widget->setPalette(palette);
  }
}

// Qt reports the activation later, as an event of its own.
bool QtWindow::ShowOpening() {
  PlaceCentred();
  window_->show();
  recentre_pending_ = true;
  PlaceForKnownFrame();
  window_->raise();
  window_->activateWindow();
  reported_size_ = window_->size();
  return false;
}

// Centres the outer window in the primary screen's work area. X11 window
// managers add the frame only once the window is shown, so the window is
// placed again, once, when its real frame first becomes known.
void QtWindow::PlaceCentred() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect work = screen->availableGeometry();
  const QWindow* handle = window_->windowHandle();
  const QMargins frame = handle != nullptr ? handle->frameMargins() : QMargins();
  const QSize outer = window_->size().grownBy(frame);
  const PixelPoint place = CentredPlace(
      {work.left(), work.top(), work.left() + work.width(), work.top() + work.height()},
      {outer.width(), outer.height()});
  window_->move(place.x, place.y);  // a window's position is that of its frame
  centred_with_frame_ = frame;
}

void QtWindow::PlaceForKnownFrame() {
  if (!recentre_pending_) return;
  if (window_->windowHandle()->frameMargins() == centred_with_frame_) return;
  recentre_pending_ = false;
  PlaceCentred();
}

void QtWindow::Destroy() {
  timer_.stop();
  window_->close();
}

void QtWindow::ShowEntryText(const Control& control, const std::string& text) {
  auto* entry = qobject_cast<QLineEdit*>(control.widget);
  if (entry == nullptr) return;
  const QString shown = EntryText(text);
  // An entry that already shows its variable keeps the caret and the
  // selection of whoever is typing in it: every activation redisplays.
  if (entry->text() == shown) {
    entry->setModified(false);
  } else {
    redisplaying_ = true;
    entry->setText(shown);
    redisplaying_ = false;
    entry->setCursorPosition(0);
  }
}

void QtWindow::ShowPercent(const Control& control, int percent) {
  if (auto* bar = qobject_cast<QProgressBar*>(control.widget)) bar->setValue(percent);
}

void QtWindow::GiveFocusTo(const Control& control) {
  control.widget->setFocus(Qt::OtherFocusReason);
}

int QtWindow::FocusedControl() const {
  const Control* control = FindByWidget(window_->focusWidget());
  return control != nullptr ? control->definition.number : 0;
}

void QtWindow::SetEnabled(int number, bool enabled) {
  if (Control* control = Find(number)) control->widget->setEnabled(enabled);
}

void QtWindow::SetVisible(int number, bool visible) {
  if (Control* control = Find(number)) control->widget->setVisible(visible);
}

void QtWindow::SetDropsAccepted(bool accepted) {
  drops_accepted_ = accepted;
}

void QtWindow::RunTimer(int hundredths) {
  if (hundredths > 0) {
    timer_.start(hundredths * 10);
  } else {
    timer_.stop();
  }
}

void QtWindow::PostToSelf(int private_number) {
  queue_.Push(EventKind::Private, 0, private_number);
}

bool QtWindow::WaitForEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  return true;
}

std::optional<std::string> QtWindow::RunOpenFileDialog(const OpenFileRequest& request) {
  return qt::RunOpenFileDialog(window_.get(), request);
}

void QtWindow::RunStopMessageBox(std::string_view text, std::string_view caption) {
  qt::RunStopMessageBox(window_.get(), text, caption);
}

QWidget* QtWindow::ControlWidget(int number) const {
  const Control* control = Find(number);
  return control != nullptr ? control->widget : nullptr;
}

bool QtWindow::eventFilter(QObject* watched, QEvent* event) {
  if (closed_) return false;
  if (event->type() == QEvent::KeyPress) {
    return HandleKeyPress(FindByWidget(watched), *static_cast<QKeyEvent*>(event));
  }
  if (IsDragEvent(event->type())) {
    return HandleDrag(watched, *static_cast<QDropEvent*>(event));
  }
  if (watched != window_.get()) {
    if (event->type() == QEvent::FocusIn) ShowDefaultLookOnFocus();
    // An entry's own context menu takes the keyboard without ending the edit.
    const bool left = event->type() == QEvent::FocusOut &&
                      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
    if (left) {
      if (const Control* control = FindByWidget(watched)) CommitEntry(*control);
    }
    return false;
  }
  switch (event->type()) {
    case QEvent::Close:
      // Only Close() closes the window; every other close is a request.
      event->ignore();
      queue_.Push(EventKind::CloseRequest);
      return true;
    case QEvent::WindowActivate:
      PlaceForKnownFrame();
      recentre_pending_ = false;
      if (opened_) queue_.Push(EventKind::FocusGained);
      break;
    case QEvent::WindowStateChange: {
      const auto old_state = static_cast<QWindowStateChangeEvent*>(event)->oldState();
      const bool restored = (old_state & Qt::WindowMinimized) && !window_->isMinimized();
      if (opened_ && restored) QueueSized();
      break;
    }
    case QEvent::Resize:
      if (opened_ && !window_->isMinimized() && window_->size() != reported_size_) QueueSized();
      break;
    case QEvent::Move:
      PlaceForKnownFrame();
      break;
    case QEvent::ApplicationPaletteChange:
      ApplyTextColors();
      break;
    default:
      break;
  }
  return false;
}

// Files dragged over the window or an entry: one local file is taken while
// drops are accepted, anything else carrying URLs is refused. Text without
// URLs is left to the entry, as any text dragged into it.
bool QtWindow::HandleDrag(QObject* watched, QDropEvent& drag) {
  const QMimeData* data = drag.mimeData();
  const bool on_window = watched == window_.get();
  if (!on_window && (data == nullptr || !data->hasUrls())) return DropTextIntoEntry(watched, drag);
  const auto file = accepts_dropped_files_ && drops_accepted_ ? DroppedFile(data) : std::nullopt;
  if (!file) {
    drag.ignore();
    return true;
  }
  drag.acceptProposedAction();
  if (drag.type() == QEvent::Drop) {
    const Control* control = FindByWidget(watched);
    queue_.PushDropped(control != nullptr ? control->definition.number : 0, *file);
  }
  return true;
}

// Text let go over an entry is the user's edit, completed as the drop ends:
// it reaches the variable at once, or the redisplay that comes when the
// window becomes active again would put the old text back.
bool QtWindow::DropTextIntoEntry(QObject* watched, QDropEvent& drag) {
  const Control* control = FindByWidget(watched);
  if (drag.type() != QEvent::Drop || control == nullptr) return false;
  watched->event(&drag);  // the entry inserts the text
  CommitEntry(*control);
  return true;
}

// The window's own keys. Returns true for a key it has used up.
bool QtWindow::HandleKeyPress(const Control* control, const QKeyEvent& key) {
  const bool alt_f4 = key.key() == Qt::Key_F4 && key.modifiers().testFlag(Qt::AltModifier);
  if (key.key() == Qt::Key_Escape || alt_f4) {
    if (!key.isAutoRepeat()) queue_.Push(EventKind::CloseRequest);
    return true;
  }
  if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
  if (control != nullptr && IsButton(control->definition.kind)) {
    Press(control->definition.number);
  } else {
    if (control != nullptr) CommitEntry(*control);
    PressDefaultButton();
  }
  return true;
}

std::optional<std::string> QtWindow::TakeChangedText(const Control& control) {
  auto* entry = qobject_cast<QLineEdit*>(control.widget);
  if (entry == nullptr || !entry->isModified()) return std::nullopt;
  entry->setModified(false);
  return entry->text().toLocal8Bit().toStdString();
}

// Enter presses the button that has the focus, else the default button; the
// button that Enter would press shows the default look.
void QtWindow::ShowDefaultLookOnFocus() {
  const Control* focused = FindByWidget(window_->focusWidget());
  const bool button_focused = focused != nullptr && IsButton(focused->definition.kind);
  for (const Control& control : controls_) {
    auto* button = qobject_cast<QPushButton*>(control.widget);
    if (button == nullptr) continue;
    button->setDefault(button_focused ? &control == focused
                                      : control.definition.role == ButtonRole::Default);
  }
}

void QtWindow::PressDefaultButton() {
  if (const Control* button = DefaultButton()) Press(button->definition.number);
}

const QtWindow::Control* QtWindow::FindByWidget(const QObject* widget) const {
  return FindIf([widget](const Control& control) { return control.widget == widget; });
}

// Enabled, not hidden, and of a kind that takes the focus; the window need not
// be shown yet.
bool QtWindow::CanTakeFocus(const Control& control) const {
  const QWidget* widget = control.widget;
  return widget->focusPolicy() != Qt::NoFocus && widget->isEnabled() && !widget->isHidden();
}

void QtWindow::QueueSized() {
  reported_size_ = window_->size();
  queue_.Push(EventKind::Sized);
}

}  // namespace identstrip::ui::qt
