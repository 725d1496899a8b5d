#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The elements of an application manifest, as far as the tests of the
// programs' manifests read them: each element's path from the root, its
// attributes and its text.
namespace identstrip::testing {

struct ManifestElement {
  std::string path;  // element names from the root, joined with "/"
  std::map<std::string, std::string> attributes;
  std::string text;  // without leading and trailing white space
};

// Nothing when the tags do not nest or do not close.
std::optional<std::vector<ManifestElement>> ReadManifestElements(std::string_view xml);

}  // namespace identstrip::testing
