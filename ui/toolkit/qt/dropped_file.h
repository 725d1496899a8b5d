#pragma once

#include <optional>
#include <string>

class QMimeData;

namespace identstrip::ui::qt {

// The path, in the 8-bit form the program's names take, of the one local
// file that a drag carries; nothing for several files, a folder, a missing
// file or anything that is not a local file.
std::optional<std::string> DroppedFile(const QMimeData* data);

}  // namespace identstrip::ui::qt
