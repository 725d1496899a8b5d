/*
 * Lays out one group's --help lines from OPTIONS. Each option column, such as "  -o,
 * --output=FILE" (four blanks stand where there is no letter), is padded to DESCRIPTION_COLUMN.
 * The help lines after the first start at that column too.
 */
#include "cli/option_help.h"

#include <string_view>

namespace identstrip::cli {
namespace {

// Descriptions start after 25 characters, that is, in the 26th column.
constexpr std::size_t DESCRIPTION_COLUMN = 25;

std::string OptionColumn(const OptionSpec& spec) {
  std::string column = "  ";
  column += HasLetter(spec) ? std::string{'-', static_cast<char>(spec.value), ',', ' '} : "    ";
  column += "--";
  column += spec.name;
  column += spec.shown;
  return column;
}

}  // namespace

std::string OptionHelpLines(OptionGroup group) {
  std::string lines;
  for (const OptionSpec& spec : OPTIONS) {
    if (spec.group != group) continue;
    std::string column = OptionColumn(spec);
    // Two blanks at least between the option and its description.
    if (column.size() + 2 > DESCRIPTION_COLUMN) {
      lines += column + '\n';
      column.clear();
    }
    column.resize(DESCRIPTION_COLUMN, ' ');
    std::string_view help = spec.help;
    for (;;) {
      const std::size_t end = help.find('\n');
      lines += column;
      lines += help.substr(0, end);
      lines += '\n';
      if (end == std::string_view::npos) break;
      help.remove_prefix(end + 1);
      column.assign(DESCRIPTION_COLUMN, ' ');
    }
  }
  return lines;
}

}  // namespace identstrip::cli
