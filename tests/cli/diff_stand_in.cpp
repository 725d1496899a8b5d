// A stand-in for a diff program, for the tests of --compare: it records what
// it was given into the folder named by STAND_IN_RECORD and exits with
// STAND_IN_EXIT (0 by default).
//   RECORD/arguments  its arguments, each ended by a NUL byte (UTF-8)
//   RECORD/N/...      a copy of what argument N named, file or folder
//   RECORD/modes      "N/PATH read-only" or "N/PATH writable", one a line
//   RECORD/started    made last; with STAND_IN_WAIT set, it then waits
//                     until it is ended
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

std::string Utf8(const fs::path& path) {
  const auto text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

fs::path PathOfUtf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

void CopyBytes(const fs::path& from, const fs::path& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Mode(const fs::path& path) {
  const auto perms = fs::status(path).permissions();
  return (perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
                 fs::perms::none
             ? "read-only"
             : "writable";
}

int Record(const std::vector<std::string>& arguments) {
  const char* record_folder = std::getenv("STAND_IN_RECORD");
  const char* exit_code = std::getenv("STAND_IN_EXIT");
  if (record_folder == nullptr) return 99;
  const fs::path record = PathOfUtf8(record_folder);
  fs::create_directories(record);
  std::ofstream listed(record / "arguments", std::ios::binary);
  std::ofstream modes(record / "modes", std::ios::binary);
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    listed << arguments[i] << '\0';
    const fs::path given = PathOfUtf8(arguments[i]);
    std::error_code error;
    const auto status = fs::status(given, error);
    const fs::path copy = record / std::to_string(i);
    if (fs::is_regular_file(status)) {
      CopyBytes(given, copy);
      modes << i << "/. " << Mode(given) << "\n";
    } else if (fs::is_directory(status)) {
      fs::create_directories(copy);
      for (const auto& entry : fs::recursive_directory_iterator(given)) {
        const fs::path relative = entry.path().lexically_relative(given);
        if (entry.is_directory()) {
          fs::create_directories(copy / relative);
        } else {
          CopyBytes(entry.path(), copy / relative);
          modes << i << "/" << Utf8(relative) << " " << Mode(entry.path()) << "\n";
        }
      }
    }
  }
  listed.close();
  modes.close();
  std::ofstream(record / "started").close();
  if (std::getenv("STAND_IN_WAIT") != nullptr) {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  return exit_code != nullptr ? std::atoi(exit_code) : 0;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    // As the characters came, backslashes and all.
    const int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string argument(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, argument.data(), size, nullptr, nullptr);
    argument.resize(static_cast<std::size_t>(size > 0 ? size - 1 : 0));
    arguments.push_back(argument);
  }
  return Record(arguments);
}
#else
int main(int argc, char** argv) {
  return Record(std::vector<std::string>(argv, argv + argc));
}
#endif
