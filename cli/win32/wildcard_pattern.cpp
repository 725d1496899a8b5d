#include "cli/win32/wildcard_pattern.h"

namespace identstrip::cli {
namespace {

// Every "*" may take any run, so on a mismatch the last "*" takes one more
// character and the rest is tried again; earlier ones never need to.
bool MatchesPlainly(std::u32string_view pattern, std::u32string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::u32string_view::npos;
  std::size_t taken = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      star = p++;
      taken = n;
    } else if (star != std::u32string_view::npos) {
      p = star + 1;
      n = ++taken;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesPattern(std::u32string_view pattern, std::u32string_view name) {
  if (MatchesPlainly(pattern, name)) return true;
  return pattern.ends_with(U".*") && MatchesPlainly(pattern.substr(0, pattern.size() - 2), name);
}

}  // namespace identstrip::cli
