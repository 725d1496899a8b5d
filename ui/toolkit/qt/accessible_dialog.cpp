/*
 * Gives screen readers a Dialog role for top-level widgets that carry a marking property, through
 * a factory that is installed once per process.
 */
#include "ui/toolkit/qt/accessible_dialog.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace identstrip::ui::qt {
namespace {

constexpr char DIALOG_PROPERTY[] = "identstripDialog";

// Returning null leaves the widget to Qt's other factories and its usual interface.
QAccessibleInterface* DialogInterface(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr || !widget->isWindow() || !widget->property(DIALOG_PROPERTY).toBool()) {
    return nullptr;
  }
  // A window's accessible name is its title.
  return new QAccessibleWidget(widget, QAccessible::Dialog);
}

}  // namespace

void ShowAsDialogToScreenReaders(QWidget* window) {
  // The local static runs the installation on the first call only, so later windows add no second
  // factory.
  static const bool installed = [] {
    QAccessible::installFactory(DialogInterface);
    return true;
  }();
  (void)installed;
  window->setProperty(DIALOG_PROPERTY, true);
}

}  // namespace identstrip::ui::qt
