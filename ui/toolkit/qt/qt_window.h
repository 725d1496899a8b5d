#pragma once

#include <QMargins>
#include <QObject>
#include <QSize>
#include <QTimer>
#include <memory>
#include <span>
#include <vector>

#include "ui/toolkit/dialog_units.h"
#include "ui/toolkit/qt/segmented_progress_style.h"
#include "ui/toolkit/toolkit.h"
#include "ui/toolkit/window_core.h"

class QDropEvent;
class QKeyEvent;
class QWidget;

namespace identstrip::ui::qt {

struct QtControl : BoundControl {
  QWidget* widget = nullptr;
};

// A window of the toolkit layer made of Qt widgets: one top-level QWidget
// with a child widget per control, laid out in dialog units of its font.
// Qt's events are turned into the layer's events and queued; NextEvent hands
// them out one at a time and runs Qt's event loop only while none is queued.

class QtWindow final : public QObject, public WindowCore<QtControl> {
 public:
  QtWindow(const WindowDefinition& definition, std::span<const BoundVariable> variables);
  ~QtWindow() override;

  int FocusedControl() const override;
  void SetEnabled(int control, bool enabled) override;
  void SetVisible(int control, bool visible) override;
  void SetDropsAccepted(bool accepted) override;
  std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request) override;
  void RunStopMessageBox(std::string_view text, std::string_view caption) override;

  // Backend-specific access for the widget tests and the preview tool.
  QWidget* TopLevel() const { return window_.get(); }
  QWidget* ControlWidget(int control) const;  // nullptr for an unknown number
  BaseUnits MeasuredUnits() const { return base_; }
  int BeepCount() const { return beeps_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using Control = QtControl;

  bool ShowOpening() override;
  void Destroy() override;
  void ShowEntryText(const Control& entry, const std::string& text) override;
  void ShowPercent(const Control& bar, int percent) override;
  bool CanTakeFocus(const Control& control) const override;
  void GiveFocusTo(const Control& control) override;
  void RunTimer(int hundredths) override;
  void PostToSelf(int private_number) override;
  bool WaitForEvents() override;
  std::optional<std::string> TakeChangedText(const Control& entry) override;

  void CreateControl(Control& control);
  QWidget* CreateWidget(const ControlDefinition& definition);
  void NameControls();
  void ApplyTextColors();
  void PlaceCentred();
  void PlaceForKnownFrame();

  const Control* FindByWidget(const QObject* widget) const;

  bool HandleKeyPress(const Control* control, const QKeyEvent& key);
  bool HandleDrag(QObject* watched, QDropEvent& drag);
  bool DropTextIntoEntry(QObject* watched, QDropEvent& drag);
  void PressDefaultButton();
  void ShowDefaultLookOnFocus();

  void QueueSized();

  // Declared before the widgets, so that it outlives the bars drawn with it.
  SegmentedProgressStyle progress_style_;
  std::unique_ptr<QWidget> window_;
  BaseUnits base_{};
  QTimer timer_;
  bool recentre_pending_ = false;
  bool accepts_dropped_files_ = false;
  bool drops_accepted_ = true;
  bool redisplaying_ = false;  // the window itself sets an entry's text
  QMargins centred_with_frame_;
  QSize reported_size_;
  int beeps_ = 0;
};

}  // namespace identstrip::ui::qt
