#include "conversion/path_length.h"

namespace identstrip {

// A POSIX name is bytes, whatever their encoding.
std::size_t PathLength(std::string_view path) {
  return path.size();
}

std::string_view PathPrefix(std::string_view path, std::size_t limit) {
  return path.substr(0, limit);
}

}  // namespace identstrip
