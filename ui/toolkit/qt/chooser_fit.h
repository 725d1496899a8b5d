#pragma once

#include <QObject>

class QFileDialog;
class QWidget;

namespace identstrip::ui::qt {

// Opens a file chooser at a size that shows its name, size, type and date
// columns whole, measured in the chooser's font and kept within the screen's
// work area, centred on the window that owns it. Qt's own default size cuts
// the columns. The fit is made once, as the chooser is shown, when its views
// have their real sizes.
class ChooserFit final : public QObject {
 public:
  ChooserFit(QFileDialog& chooser, const QWidget* owner);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fit();

  QFileDialog& chooser_;
  const QWidget* owner_;
  bool done_ = false;
};

}  // namespace identstrip::ui::qt
