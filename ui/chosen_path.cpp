#include "ui/chosen_path.h"

#include "conversion/path_length.h"
#include "ui/main_window_definition.h"

namespace identstrip::ui {

std::optional<std::string> TakenPath(std::string_view chosen) {
  if (chosen.empty() || PathLength(chosen) >= NAME_BUFFER_SIZE) return std::nullopt;
  return std::string(PathPrefix(chosen, PATH_CAPACITY));
}

}  // namespace identstrip::ui
