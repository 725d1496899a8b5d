/*
 * Holds the window core's plain helpers: deciding whether a control kind is a button, checking
 * text against an entry's capacity, and finding which variable a control definition binds.
 */
#include "ui/toolkit/window_core.h"

#include "conversion/path_length.h"

namespace identstrip::ui {

bool IsButton(ControlKind kind) {
  return kind == ControlKind::Button || kind == ControlKind::PictureButton;
}

bool FitsCapacity(std::string_view text, PathUnits capacity) {
  // A capacity of 0 accepts any text without measuring it.
  return capacity == 0 || PathLength(text) <= capacity;
}

const BoundVariable* BoundVariableOf(const ControlDefinition& definition,
                                     std::span<const BoundVariable> variables) {
  // A negative index, or one past the end of the span, leaves the control unbound.
  const bool bound = definition.bound_variable >= 0 &&
                     static_cast<std::size_t>(definition.bound_variable) < variables.size();
  return bound ? &variables[static_cast<std::size_t>(definition.bound_variable)] : nullptr;
}

}  // namespace identstrip::ui
