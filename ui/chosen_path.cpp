#include "ui/chosen_path.h"

#include "ui/main_window_definition.h"

namespace identstrip::ui {

std::optional<std::string> TakenPath(std::string_view chosen) {
  if (chosen.empty() || chosen.size() >= NAME_BUFFER_SIZE) return std::nullopt;
  return std::string(chosen.substr(0, PATH_CAPACITY));
}

}  // namespace identstrip::ui
