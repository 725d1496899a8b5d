/*
 * Sets git up to show Clarion exports through this program, or takes that setup out again.
 * SettingsOf builds the git config settings: a textconv driver run with --stdout, its cache flag,
 * and a difftool command that calls --compare with the given PROGRAM. GitSetup runs git for each
 * step, at --global or --local scope. For a local setup, FindRepository first locates the work
 * tree with rev-parse and sets the .gitattributes path that the attribute methods then read and
 * rewrite. Install refuses to overwrite a value this program did not write; Uninstall removes only
 * values it recognises as its own.
 */
#include "cli/git_setup.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/message_output.h"
#include "cli/messages.h"
#include "cli/program_info.h"
#include "cli/program_launch.h"
#include "cli/run_conversions.h"
#include "cli/utf8_path.h"

namespace identstrip::cli {
namespace {
namespace fs = std::filesystem;

// The bracket classes accept either case of each letter, so .txa, .TXD and .Txa all go to the
// clarion diff driver; LineAt looks for this exact text.
constexpr std::string_view ATTRIBUTES_LINE = "*.[tT][xX][dDaA] diff=clarion";
constexpr std::string_view ATTRIBUTES_FILE = ".gitattributes";
constexpr std::string_view DIFFTOOL_KEY = "difftool.clarion.cmd";
// Any difftool command that begins with this is taken as written by this program, whatever PROGRAM
// follows it.
constexpr std::string_view DIFFTOOL_START = "identstrip-cli --compare ";

struct Setting {
  std::string key;
  std::string value;
};

// A word as sh reads it back: git runs a difftool's command with the shell,
// on Windows too.
std::string ShellWord(std::string_view word) {
  // Words made only of these characters need no quoting; any other word, the empty one included,
  // is wrapped in single quotes.
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789_-+=./:,@%") == std::string_view::npos;
  if (plain) return std::string(word);
  std::string quoted = "'";
  // Inside single quotes a quote cannot be escaped, so each quote closes the quoting, adds an
  // escaped quote and reopens it: it's becomes 'it'\''s'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::vector<Setting> SettingsOf(const CommandLine& command_line) {
  std::vector<Setting> settings = {{"diff.clarion.textconv", "identstrip-cli --stdout"},
                                   {"diff.clarion.cachetextconv", "true"}};
  // Without a PROGRAM the difftool is not installed, but still taken out.
  std::string command;
  if (!command_line.program_command.empty()) {
    command = DIFFTOOL_START;
    for (const auto& word : command_line.program_command) command += ShellWord(word) + " ";
    // The shell expands the double-quoted $LOCAL and $REMOTE, so a PROGRAM of diff -r gives
    // "identstrip-cli --compare diff -r "$LOCAL" "$REMOTE"", and the sides are the last two words.
    command += "\"$LOCAL\" \"$REMOTE\"";
  }
  // An empty value makes Install skip the difftool, while Uninstall still removes one that this
  // program wrote.
  settings.push_back({std::string(DIFFTOOL_KEY), command});
  return settings;
}

bool WrittenByThisProgram(const Setting& setting, const std::string& value) {
  // A value counts as this program's if it matches exactly or, for the difftool, starts with this
  // program's command, so a difftool set up with another PROGRAM is replaced or removed.
  return value == setting.value ||
         (setting.key == DIFFTOOL_KEY && std::string_view(value).starts_with(DIFFTOOL_START));
}

class GitSetup {
 public:
  // scope_ is passed to every git config call, so reads and writes both stay at one level.
  GitSetup(const CommandLine& command_line, std::FILE* output, std::FILE* errors)
      : scope_(command_line.global ? "--global" : "--local"),
        global_(command_line.global),
        output_(output),
        errors_(errors) {}

  int Install(const std::vector<Setting>& settings) {
    if (!global_ && !FindRepository()) return EXIT_NOT_CONVERTED;
    std::vector<const Setting*> missing;
    for (const auto& setting : settings) {
      if (setting.value.empty()) continue;
      const Current current = Value(setting.key);
      if (!current.read) return EXIT_NOT_CONVERTED;
      const auto& value = current.value;
      // An absent setting, or one of this program's values that differs, is written; an equal
      // value is left alone, and a foreign value stops the install. Every setting is checked
      // before any is written, so a refusal changes nothing.
      if (!value || (*value != setting.value && WrittenByThisProgram(setting, *value))) {
        missing.push_back(&setting);
      } else if (*value != setting.value) {
        Say(errors_, std::string(PROGRAM_NAME) + ": " + setting.key + " is set to " +
                         ShownName(*value) + " already; nothing was changed\n");
        return EXIT_NOT_CONVERTED;
      }
    }
    bool changed = false;
    for (const Setting* setting : missing) {
      if (!Git({"config", scope_, setting->key, setting->value})) return EXIT_NOT_CONVERTED;
      Say(output_, "set " + setting->key + " = " + setting->value + "\n");
      changed = true;
    }
    // Only a local setup touches the attributes file; --global leaves work trees as they are.
    if (!global_) {
      const auto added = AddAttributesLine();
      if (!added) return EXIT_NOT_CONVERTED;
      changed = changed || *added;
    }
    if (!changed) Say(output_, "git is set up already; nothing was changed\n");
    return EXIT_CONVERTED;
  }

  int Uninstall(const std::vector<Setting>& settings) {
    if (!global_ && !FindRepository()) return EXIT_NOT_CONVERTED;
    bool changed = false;
    for (const auto& setting : settings) {
      const Current current = Value(setting.key);
      if (!current.read) return EXIT_NOT_CONVERTED;
      if (!current.value) continue;
      // A value this program did not write is reported and kept.
      if (!WrittenByThisProgram(setting, *current.value)) {
        Say(output_, "left " + setting.key + " as it is: " + ShownName(*current.value) + "\n");
        continue;
      }
      if (!Git({"config", scope_, "--unset", setting.key})) return EXIT_NOT_CONVERTED;
      Say(output_, "removed " + setting.key + "\n");
      changed = true;
    }
    if (!global_) {
      const auto removed = RemoveAttributesLine();
      if (!removed) return EXIT_NOT_CONVERTED;
      changed = changed || *removed;
    }
    if (!changed) Say(output_, "nothing of identstrip-cli's was set up; nothing was changed\n");
    return EXIT_CONVERTED;
  }

 private:
  void Say(std::FILE* stream, const std::string& text) { WriteMessage(stream, text); }

  // Runs git, whose own messages go to standard error; false when it failed.
  bool Git(const std::vector<std::string>& arguments, std::string* output = nullptr,
           int* status = nullptr) {
    std::vector<std::string> command = {"git"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::string captured;
    const ProgramEnd end = RunCapturingOutput(command, captured);
    if (output != nullptr) *output = captured;
    if (status != nullptr) *status = end.status;
    if (!end.started) {
      Report(errors_, "git", "cannot run: " + end.failure);
      return false;
    }
    // A caller that asks for the status judges the exit code itself; a nonzero status counts as
    // failure only for callers that pass no status pointer.
    return end.status == 0 || status != nullptr;
  }

  // A setting as git config reads it: `read` false when git failed, and
  // `value` empty when the setting is not there.
  struct Current {
    bool read = false;
    std::optional<std::string> value;
  };

  Current Value(const std::string& key) {
    std::string value;
    int status = 0;
    if (!Git({"config", scope_, "--get", key}, &value, &status)) return {};
    // git config --get exits with 1 when the key is not set, which here means absent, not failed.
    if (status == 1) return {true, std::nullopt};
    if (status != 0) {
      Report(errors_, key, "git config cannot read it");
      return {};
    }
    // git prints the value followed by a newline, which is taken off before comparing.
    if (value.ends_with('\n')) value.pop_back();
    return {true, value};
  }

  bool FindRepository() {
    std::string top;
    if (!Git({"rev-parse", "--show-toplevel"}, &top)) {
      Say(errors_, std::string(PROGRAM_NAME) +
                       ": not in a git work tree; --global sets git up for your user\n");
      return false;
    }
    while (top.ends_with('\n') || top.ends_with('\r')) top.pop_back();
    attributes_ = Utf8Of(PathOf(top) / PathOf(ATTRIBUTES_FILE));
    return true;
  }

  std::optional<std::string> ReadAttributes() {
    std::error_code error;
    // A missing file reads as empty, so Install creates it and Uninstall finds no line to remove.
    if (!fs::exists(PathOf(attributes_), error)) return std::string();
    std::ifstream file(PathOf(attributes_), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // bad() catches a failed read, and is_open catches a file that could not be opened.
    if (!file.bad() && file.is_open()) return text;
    Report(errors_, attributes_, "cannot read");
    return std::nullopt;
  }

  bool WriteAttributes(const std::string& text) {
    std::ofstream file(PathOf(attributes_), std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    // close flushes the text, so a failed write also shows in the stream's state after it.
    if (file) return true;
    Report(errors_, attributes_, "cannot write");
    return false;
  }

  // Where the line stands as a whole line of `text`, or npos.
  static std::size_t LineAt(const std::string& text) {
    for (std::size_t at = text.find(ATTRIBUTES_LINE); at != std::string::npos;
         at = text.find(ATTRIBUTES_LINE, at + 1)) {
      const std::size_t end = at + ATTRIBUTES_LINE.size();
      // An occurrence counts only when it fills a whole line. It must follow a line break or start
      // the text, and be followed by \n, \r\n, a final \r or the end of the text. So "x
      // *.[tT][xX][dDaA] diff=clarion" does not count, and the search goes on one character later.
      const bool starts = at == 0 || text[at - 1] == '\n';
      const bool ends = end == text.size() || text[end] == '\n' ||
                        (text[end] == '\r' && (end + 1 == text.size() || text[end + 1] == '\n'));
      if (starts && ends) return at;
    }
    return std::string::npos;
  }

  // A file that does not end its last line keeps it so: the line goes after
  // a line break of its own, which its removal takes along.
  std::optional<bool> AddAttributesLine() {
    const auto text = ReadAttributes();
    if (!text) return std::nullopt;
    if (LineAt(*text) != std::string::npos) return false;
    const bool open_end = !text->empty() && !text->ends_with('\n');
    const std::string line(ATTRIBUTES_LINE);
    // Text "a" becomes "a", a break and the line, with no break after it; "a\n" or an empty file
    // gets the line followed by a break.
    if (!WriteAttributes(*text + (open_end ? "\n" + line : line + "\n"))) return std::nullopt;
    Say(output_, "added to " + attributes_ + ": " + line + "\n");
    return true;
  }

  std::optional<bool> RemoveAttributesLine() {
    const auto text = ReadAttributes();
    if (!text) return std::nullopt;
    const std::size_t at = LineAt(*text);
    if (at == std::string::npos) return false;
    std::size_t end = at + ATTRIBUTES_LINE.size();
    std::size_t start = at;
    // A line at the very end was added after a break of its own, so that break goes with it, and
    // "a", a break and the line give back "a". Elsewhere the line goes together with its following
    // \n.
    if (end == text->size()) {
      if (start > 0) --start;  // the line break written before it
    } else {
      end = text->find('\n', end) + 1;
    }
    const std::string rest = text->substr(0, start) + text->substr(end);
    // A file that held nothing but the line is removed rather than left empty.
    if (rest.empty()) {
      std::error_code error;
      // fs::remove returns false when nothing was there, which also counts as a failure.
      if (!fs::remove(PathOf(attributes_), error) || error) {
        Report(errors_, attributes_, "cannot remove: " + error.message());
        return std::nullopt;
      }
    } else if (!WriteAttributes(rest)) {
      return std::nullopt;
    }
    Say(output_, "removed from " + attributes_ + ": " + std::string(ATTRIBUTES_LINE) + "\n");
    return true;
  }

  std::string scope_;
  bool global_;
  std::FILE* output_;
  std::FILE* errors_;
  std::string attributes_;
};

}  // namespace

int RunGitSetup(const CommandLine& command_line, std::FILE* output, std::FILE* errors) {
  GitSetup setup(command_line, output, errors);
  const auto settings = SettingsOf(command_line);
  // Any action other than GitInstall is taken as uninstall.
  return command_line.action == Action::GitInstall ? setup.Install(settings)
                                                   : setup.Uninstall(settings);
}

}  // namespace identstrip::cli
