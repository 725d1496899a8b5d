// Writes identstrip-cli's bash completion from its template, with the
// options of the program's own option table in place of the template's
// @NAMES@, so that the completion offers what the program takes.
//   write_completion TEMPLATE OUTPUT
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>

#include "cli/option_table.h"

namespace {

using identstrip::cli::OptionArgument;
using identstrip::cli::OPTIONS;
using identstrip::cli::OptionSpec;

// The option's spellings as a case pattern: "-o | --output".
std::string Spellings(const OptionSpec& spec) {
  std::string pattern;
  if (HasLetter(spec)) pattern = std::string{'-', static_cast<char>(spec.value)} + " | ";
  return pattern + "--" + spec.name;
}

void AddAlternative(std::string& pattern, const std::string& alternative) {
  pattern += pattern.empty() ? alternative : " | " + alternative;
}

std::map<std::string, std::string> Substitutions() {
  std::map<std::string, std::string> values;
  std::string& long_options = values["@LONG_OPTIONS@"];
  for (const OptionSpec& spec : OPTIONS) {
    if (!long_options.empty()) long_options += ' ';
    long_options += std::string("--") + spec.name + (TakesArgument(spec) ? "=" : "");
    if (spec.argument == OptionArgument::File) {
      AddAlternative(values["@FILE_OPTIONS@"], Spellings(spec));
    }
    if (spec.argument == OptionArgument::Folder) {
      AddAlternative(values["@FOLDER_OPTIONS@"], Spellings(spec));
    }
    if (spec.exits_at_once) AddAlternative(values["@FINAL_OPTIONS@"], Spellings(spec));
    if (spec.argument == OptionArgument::Command) {
      AddAlternative(values["@COMMAND_OPTION@"], std::string("--") + spec.name);
    }
  }
  return values;
}

// A name of the template's that is still there, or nothing.
std::string LeftPlaceholder(const std::string& text) {
  static const std::regex placeholder("@[A-Z_]+@");
  std::smatch found;
  return std::regex_search(text, found, placeholder) ? found.str() : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: write_completion TEMPLATE OUTPUT\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in) {
    std::fprintf(stderr, "write_completion: cannot read %s\n", argv[1]);
    return 1;
  }
  for (const auto& [name, value] : Substitutions()) {
    // The command option is compared as one word, so there is one.
    if (value.empty() || (name == "@COMMAND_OPTION@" && value.find(' ') != std::string::npos)) {
      std::fprintf(stderr, "write_completion: no single value for %s\n", name.c_str());
      return 1;
    }
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
      text.replace(at, name.size(), value);
      at += value.size();
    }
  }
  if (const std::string left = LeftPlaceholder(text); !left.empty()) {
    std::fprintf(stderr, "write_completion: the table gives no value for %s\n", left.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "write_completion: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
