#include "packaging/windows/path_entry/path_registry.h"

#include <vector>

namespace identstrip::setup {
namespace {

constexpr wchar_t VALUE_NAME[] = L"Path";

}  // namespace

PathRegistry::PathRegistry(Environment environment) {
  // Neither key is redirected for 32-bit programs on 64-bit Windows; the
  // 64-bit view is named anyway, as it is the one Windows reads.
  const HKEY root = environment == Environment::User ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  const wchar_t* subkey = environment == Environment::User
                              ? L"Environment"
                              : L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
  error_ =
      RegCreateKeyExW(root, subkey, 0, nullptr, 0,
                      KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, &key_, nullptr);
  if (error_ != ERROR_SUCCESS) key_ = nullptr;
}

PathRegistry::~PathRegistry() {
  if (key_ != nullptr) RegCloseKey(key_);
}

std::optional<PathValue> PathRegistry::Read() {
  PathValue value;
  std::vector<BYTE> data;
  DWORD size = 0;
  // The value may grow between asking for its size and reading it.
  for (;;) {
    DWORD type = 0;
    data.resize(size + 2 * sizeof(wchar_t));
    DWORD read = static_cast<DWORD>(data.size());
    error_ = RegQueryValueExW(key_, VALUE_NAME, nullptr, &type, data.data(), &read);
    if (error_ == ERROR_FILE_NOT_FOUND) return value;
    if (error_ == ERROR_MORE_DATA) {
      size = read;
      continue;
    }
    if (error_ != ERROR_SUCCESS) return std::nullopt;
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
      error_ = ERROR_INVALID_DATATYPE;
      return std::nullopt;
    }
    value.exists = true;
    value.type = type;
    value.text.assign(reinterpret_cast<const wchar_t*>(data.data()), read / sizeof(wchar_t));
    // The terminator, if the value was stored with one (or several).
    while (!value.text.empty() && value.text.back() == L'\0') value.text.pop_back();
    return value;
  }
}

bool PathRegistry::Write(const PathValue& value) {
  const DWORD bytes = static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t));
  error_ = RegSetValueExW(key_, VALUE_NAME, 0, value.type,
                          reinterpret_cast<const BYTE*>(value.text.c_str()), bytes);
  return error_ == ERROR_SUCCESS;
}

bool PathRegistry::Delete() {
  error_ = RegDeleteValueW(key_, VALUE_NAME);
  return error_ == ERROR_SUCCESS || error_ == ERROR_FILE_NOT_FOUND;
}

}  // namespace identstrip::setup
