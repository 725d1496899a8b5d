/*
 * Reads a manifest's XML with a small scanner rather than a full parser. ReadManifestElements
 * moves from each "<" to its closing mark, skips comments and "<?…?>" declarations, and hands each
 * start tag to ReadTag for its name and quoted attributes. A stack of open element indices gives
 * each element its slash-joined path and must match each end tag. An end tag that does not match,
 * an unclosed mark or an element left open yields nothing.
 */
#include "tests/e2e/win32/manifest_elements.h"

#include <cctype>

namespace identstrip::testing {
namespace {

bool IsBlank(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The name and attributes between "<" and ">" (or "/>"); false when malformed.
bool ReadTag(std::string_view tag, std::string& name,
             std::map<std::string, std::string>& attributes) {
  // The name runs to the first blank. The loop then takes key="value" pairs until only blanks
  // remain, and succeeds only if a name was found.
  std::size_t at = 0;
  while (at < tag.size() && !IsBlank(tag[at])) ++at;
  name = std::string(tag.substr(0, at));
  while (true) {
    while (at < tag.size() && IsBlank(tag[at])) ++at;
    if (at == tag.size()) return !name.empty();
    const std::size_t equals = tag.find('=', at);
    // The value must start right after "=", in either kind of quote, and end at the next quote of
    // the same kind, e.g. a='x' reads as a with value x.
    if (equals == std::string_view::npos || equals + 1 >= tag.size()) return false;
    const char quote = tag[equals + 1];
    if (quote != '"' && quote != '\'') return false;
    const std::size_t end = tag.find(quote, equals + 2);
    if (end == std::string_view::npos) return false;
    // The key is trimmed, so k ="v" reads as k, but a blank after "=" fails the quote check. A
    // repeated key keeps its last value.
    attributes[std::string(Trimmed(tag.substr(at, equals - at)))] =
        std::string(tag.substr(equals + 2, end - equals - 2));
    at = end + 1;
  }
}

}  // namespace

std::optional<std::vector<ManifestElement>> ReadManifestElements(std::string_view xml) {
  std::vector<ManifestElement> elements;
  std::vector<std::size_t> open;  // indices into elements
  std::size_t at = 0;
  while ((at = xml.find('<', at)) != std::string_view::npos) {
    const std::string_view rest = xml.substr(at);
    std::string_view closing = ">";
    // Comments and declarations end at their own marks, so a ">" inside a comment does not end it,
    // and they add no element.
    if (rest.starts_with("<!--")) closing = "-->";
    if (rest.starts_with("<?")) closing = "?>";
    const std::size_t end = xml.find(closing, at);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view tag = xml.substr(at + 1, end - at - 1);
    const std::size_t after = end + closing.size();
    if (closing != ">") {
      at = after;
      continue;
    }
    if (tag.starts_with('/')) {
      const std::string name(Trimmed(tag.substr(1)));
      if (open.empty()) return std::nullopt;
      // An end tag must name the innermost open element, which is the last segment of its path:
      // with path a/b open, "</b>" closes it and "</a>" fails.
      const std::string& path = elements[open.back()].path;
      const std::size_t slash = path.rfind('/');
      if (path.substr(slash == std::string::npos ? 0 : slash + 1) != name) return std::nullopt;
      open.pop_back();
      at = after;
      continue;
    }
    // A tag ending in "/" closes itself, so it gets no text and is never pushed onto open.
    const bool empty = tag.ends_with('/');
    if (empty) tag.remove_suffix(1);
    ManifestElement element;
    std::string name;
    if (!ReadTag(tag, name, element.attributes)) return std::nullopt;
    element.path = open.empty() ? name : elements[open.back()].path + "/" + name;
    if (!empty) {
      // Text is only what comes before the next "<", trimmed. Text after a child element is not
      // kept. If no "<" follows, npos makes substr take the rest.
      const std::size_t next = xml.find('<', after);
      element.text = std::string(Trimmed(xml.substr(after, next - after)));
    }
    elements.push_back(std::move(element));
    if (!empty) open.push_back(elements.size() - 1);
    at = after;
  }
  if (!open.empty()) return std::nullopt;
  return elements;
}

}  // namespace identstrip::testing
