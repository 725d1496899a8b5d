#pragma once

class QWidget;

namespace identstrip::ui::qt {

// Makes screen readers see a plain top-level widget as a dialog named by its
// caption, where Qt would show it as a nameless filler.
void ShowAsDialogToScreenReaders(QWidget* window);

}  // namespace identstrip::ui::qt
