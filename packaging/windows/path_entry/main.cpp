// identstrip-path-entry: puts a folder on the user's or the computer's PATH
// exactly once, or takes it off, for the setup program and its uninstaller.
//   identstrip-path-entry add|remove user|system FOLDER
// Exit code 0: the PATH is as asked (changed, or already so); 1: it could
// not be changed and was left as it was; 2: the command line was not usable.
// One line on standard output says what was done, for the setup's log.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <string_view>

#include "packaging/windows/path_entry/path_list.h"
#include "packaging/windows/path_entry/path_registry.h"

namespace identstrip::setup {
namespace {

// The longest environment variable Windows keeps, without its terminator.
constexpr std::size_t LONGEST_VARIABLE = 32766;

void Say(const std::string& line) {
  const std::string text = line + "\r\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
}

std::string SystemMessage(LONG error) {
  char text[512] = {};
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     static_cast<DWORD>(error), MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), text,
                     sizeof text, nullptr);
  std::string message(text, length);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(error) : message;
}

std::wstring Expanded(const std::wstring& text) {
  const DWORD size = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
  if (size == 0) return text;
  std::wstring expanded(size, L'\0');
  const DWORD written = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), size);
  if (written == 0 || written > size) return text;
  expanded.resize(written - 1);
  return expanded;
}

bool SameName(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// An entry names FOLDER written out or with variables, in any case, quoted
// or not, with or without a trailing backslash.
NamesFolder EntryNames(std::wstring_view folder) {
  return [folder = std::wstring(folder)](std::wstring_view entry) {
    std::wstring name = Expanded(std::wstring(entry));
    if (name.size() >= 2 && name.front() == L'"' && name.back() == L'"') {
      name = name.substr(1, name.size() - 2);
    }
    if (!name.empty() && name.back() == L'\\') name.pop_back();
    return !name.empty() && SameName(name, folder);
  };
}

void AnnounceChange() {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"),
                      SMTO_ABORTIFHUNG, 5000, &result);
}

int Edit(bool add, Environment environment, std::wstring folder) {
  const std::string which = environment == Environment::User ? "your PATH" : "the system PATH";
  while (folder.size() > 1 && folder.back() == L'\\') folder.pop_back();
  PathRegistry registry(environment);
  if (!registry.is_open()) {
    Say("Could not open " + which + " in the registry (" + SystemMessage(registry.error()) +
        "); it was left as it was.");
    return 1;
  }
  auto value = registry.Read();
  if (!value) {
    Say("Could not read " + which + " (" + SystemMessage(registry.error()) +
        "); it was left as it was.");
    return 1;
  }
  const NamesFolder names_folder = EntryNames(folder);
  const PathEdit edit = add ? PathWithFolder(value->text, folder, names_folder)
                            : PathWithoutFolder(value->text, names_folder);
  if (!edit.changed) {
    Say(add ? "The folder is on " + which + " already." : "The folder was not on " + which + ".");
    return 0;
  }
  if (add) {
    const std::size_t longest =
        std::max(edit.value.size(), value->type == REG_EXPAND_SZ ? Expanded(edit.value).size() : 0);
    if (longest > LONGEST_VARIABLE) {
      Say("With the folder, " + which + " would be " + std::to_string(longest) +
          " characters long, more than Windows allows (" + std::to_string(LONGEST_VARIABLE) +
          "); it was left as it was.");
      return 1;
    }
  }
  value->text = edit.value;
  const bool done = value->text.empty() ? registry.Delete() : registry.Write(*value);
  if (!done) {
    Say("Could not change " + which + " (" + SystemMessage(registry.error()) +
        "); it was left as it was.");
    return 1;
  }
  AnnounceChange();
  Say(add ? "The folder was added to " + which + "." : "The folder was taken off " + which + ".");
  return 0;
}

}  // namespace
}  // namespace identstrip::setup

int wmain(int argc, wchar_t** argv) {
  using identstrip::setup::Environment;
  const auto usage = [] {
    identstrip::setup::Say("usage: identstrip-path-entry add|remove user|system FOLDER");
    return 2;
  };
  if (argc != 4 || argv[3][0] == L'\0') return usage();
  const std::wstring_view action = argv[1], scope = argv[2];
  if (action != L"add" && action != L"remove") return usage();
  if (scope != L"user" && scope != L"system") return usage();
  return identstrip::setup::Edit(
      action == L"add", scope == L"user" ? Environment::User : Environment::System, argv[3]);
}
