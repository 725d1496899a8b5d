#pragma once

#include <QPushButton>

namespace identstrip::ui::qt {

// A push button with text that frames itself inside its border while it has
// the focus. The styles mark the default button and the focused one alike,
// and the default look follows the focus among the buttons, so without the
// frame a focused "Convert File" looks as it does with the focus elsewhere.
class FramedTextButton final : public QPushButton {
 public:
  FramedTextButton(const QString& text, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace identstrip::ui::qt
