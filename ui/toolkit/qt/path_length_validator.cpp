/*
 * Judges an entry's text by its length once encoded to the local 8-bit form its bound name takes.
 * Text is either accepted or refused, never intermediate.
 */
#include "ui/toolkit/qt/path_length_validator.h"

#include <string_view>

#include "ui/toolkit/window_core.h"

namespace identstrip::ui::qt {

PathLengthValidator::PathLengthValidator(PathUnits capacity, QObject* parent)
    : QValidator(parent), capacity_(capacity) {}

QValidator::State PathLengthValidator::validate(QString& input, int&) const {
  // The count is made on the encoded bytes, where one character may take several.
  const QByteArray name = input.toLocal8Bit();
  const std::string_view text(name.constData(), static_cast<std::size_t>(name.size()));
  return FitsCapacity(text, capacity_) ? Acceptable : Invalid;
}

}  // namespace identstrip::ui::qt
