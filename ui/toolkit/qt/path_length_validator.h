#pragma once

#include <QValidator>

#include "ui/toolkit/toolkit.h"

namespace identstrip::ui::qt {

// Refuses, whole, any edit that would make the text longer than `capacity`,
// counted as the name its bound variable will hold (the local 8-bit form).
// A refused keystroke or paste leaves the text as it was and makes the entry
// emit inputRejected().
class PathLengthValidator final : public QValidator {
  Q_OBJECT

 public:
  PathLengthValidator(PathUnits capacity, QObject* parent);

  State validate(QString& input, int& position) const override;

 private:
  PathUnits capacity_;
};

}  // namespace identstrip::ui::qt
