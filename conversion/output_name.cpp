#include "conversion/output_name.h"

#include "conversion/path_length.h"

namespace identstrip {
namespace {
constexpr std::size_t KEPT_EXTENSION = 4;  // the "." and three characters
}  // namespace

std::string UncutOutputName(std::string_view input_path) {
  // Both separators count on every platform: Windows paths are common in
  // Clarion projects whatever machine the file is looked at on.
  const std::size_t last_separator = input_path.find_last_of("/\\");
  const std::size_t name_start = last_separator == std::string_view::npos ? 0 : last_separator + 1;
  const std::size_t dot = input_path.find('.', name_start);

  std::string proposal;
  if (dot == std::string_view::npos) {
    proposal = std::string(input_path) + "NI";
  } else {
    proposal = std::string(input_path.substr(0, dot)) + "NI";
    proposal += PathPrefix(input_path.substr(dot), KEPT_EXTENSION);
  }
  return proposal;
}

std::string ProposeOutputName(std::string_view input_path) {
  std::string proposal = UncutOutputName(input_path);
  return std::string(PathPrefix(proposal, PROPOSAL_CAPACITY));
}

}  // namespace identstrip
