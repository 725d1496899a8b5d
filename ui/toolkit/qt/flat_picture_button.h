#pragma once

#include <QPushButton>

namespace identstrip::ui::qt {

// A flat push button that shows a picture and no text. The style draws a flat
// button alike with and without the focus; this one frames itself while it
// has the focus, so that the user can see where Space and Enter go.
class FlatPictureButton final : public QPushButton {
 public:
  explicit FlatPictureButton(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace identstrip::ui::qt
