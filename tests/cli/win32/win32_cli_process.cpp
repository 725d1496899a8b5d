#include <algorithm>
#include <cstring>
#include <cwchar>
#include <optional>
#include <stdexcept>

#include "conversion/win32/utf16.h"
#include "conversion/win32/windows_api.h"

// After windows.h, which it needs.
#include <psapi.h>

#include "tests/cli/cli_process.h"
#include "tests/support/unique_folder.h"
#include "tests/support/win32/child_process.h"

namespace identstrip::cli::testing {
namespace fs = std::filesystem;

namespace {

class InheritedHandle {
 public:
  InheritedHandle(const fs::path& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    handle_ = CreateFileW(path.wstring().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          &inherited, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path.string());
  }
  InheritedHandle(const InheritedHandle&) = delete;
  InheritedHandle& operator=(const InheritedHandle&) = delete;
  ~InheritedHandle() { CloseHandle(handle_); }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

std::wstring NameOf(std::wstring_view variable) {
  return std::wstring(variable.substr(0, variable.find(L'=', 1)));
}

// This process's environment with `additions` (UTF-8) put in, as the wide
// block the program gets; the block ends in an empty string.
std::wstring EnvironmentWith(const std::vector<std::string>& additions) {
  std::vector<std::wstring> wide_additions;
  for (const auto& addition : additions) wide_additions.push_back(WideText(addition));
  std::wstring block;
  wchar_t* const strings = GetEnvironmentStringsW();
  for (const wchar_t* variable = strings; *variable != L'\0';
       variable += std::wcslen(variable) + 1) {
    bool replaced = false;
    for (const auto& addition : wide_additions)
      replaced |= _wcsicmp(NameOf(addition).c_str(), NameOf(variable).c_str()) == 0;
    if (!replaced) block.append(variable).push_back(L'\0');
  }
  FreeEnvironmentStringsW(strings);
  for (const auto& addition : wide_additions) block.append(addition).push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

// An argument as a user types it at the prompt: in quotes only where it needs
// them, so that wildcards reach the program as cmd hands them on.
std::string AsTyped(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  return identstrip::testing::QuoteArgument(argument);
}

}  // namespace

// The program as built, with its path made full: under Wine the build's own
// paths are Unix paths, which the current drive turns into Windows ones.
std::string CliPath() {
  char full[MAX_PATH];
  const DWORD length = GetFullPathNameA(IDENTSTRIP_CLI_PATH, MAX_PATH, full, nullptr);
  return length > 0 && length < MAX_PATH ? std::string(full, length) : IDENTSTRIP_CLI_PATH;
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessSetup& setup) {
  const fs::path captures = identstrip::testing::MakeUniqueFolder(fs::temp_directory_path());
  const fs::path output_capture = captures / "stdout";
  const fs::path error_capture = captures / "stderr";
  ProcessResult result;
  {
    std::optional<InheritedHandle> input;
    if (!setup.input_closed) {
      input.emplace(setup.input_file ? *setup.input_file : fs::path("NUL"), GENERIC_READ,
                    OPEN_EXISTING);
    }
    std::optional<InheritedHandle> output;
    if (setup.output_file) {
      output.emplace(*setup.output_file, FILE_APPEND_DATA, OPEN_ALWAYS);
    } else if (!setup.output_closed) {
      output.emplace(output_capture, GENERIC_WRITE, CREATE_ALWAYS);
    }
    std::optional<InheritedHandle> errors;
    if (!setup.errors_closed) errors.emplace(error_capture, GENERIC_WRITE, CREATE_ALWAYS);

    // The arguments are UTF-8 and reach the program as the wide text that a
    // user's typing would be, whatever the code page.
    std::string command_line = identstrip::testing::QuoteArgument(program);
    for (const auto& argument : arguments) command_line += " " + AsTyped(argument);
    std::wstring wide_command_line = WideText(command_line);
    std::wstring environment = EnvironmentWith(setup.environment);
    const std::wstring folder = setup.folder.wstring();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input ? input->get() : INVALID_HANDLE_VALUE;
    startup.hStdOutput = output ? output->get() : INVALID_HANDLE_VALUE;
    startup.hStdError = errors ? errors->get() : INVALID_HANDLE_VALUE;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(WideText(program).c_str(), wide_command_line.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT, environment.data(),
                        folder.empty() ? nullptr : folder.c_str(), &startup, &started)) {
      throw std::runtime_error("cannot start " + program);
    }
    // Windows keeps a process's peak after it ended, but Wine only knows it
    // while the process runs: look while waiting, and once more after.
    for (bool ended = false; !ended;) {
      ended = WaitForSingleObject(started.hProcess, 5) == WAIT_OBJECT_0;
      PROCESS_MEMORY_COUNTERS memory{};
      if (GetProcessMemoryInfo(started.hProcess, &memory, sizeof memory)) {
        result.peak_memory_kib =
            std::max(result.peak_memory_kib, static_cast<long>(memory.PeakWorkingSetSize / 1024));
      }
    }
    DWORD exit_code = 0;
    GetExitCodeProcess(started.hProcess, &exit_code);
    result.exit_code = static_cast<int>(exit_code);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
  }
  if (fs::exists(output_capture)) result.output = ReadBytes(output_capture);
  if (fs::exists(error_capture)) result.errors = ReadBytes(error_capture);
  fs::remove_all(captures);
  return result;
}

}  // namespace identstrip::cli::testing
