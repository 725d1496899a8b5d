// The PATH value of the user's or the computer's environment in the registry,
// read and written through the wide registry functions in buffers of the
// value's own size, so that no length short of the registry's limits cuts it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace identstrip::setup {

enum class Environment { User, System };

struct PathValue {
  bool exists = false;
  DWORD type = REG_EXPAND_SZ;  // kept when the value is written back
  std::wstring text;
};

// An open environment key; the error of the last failed call, if any.
class PathRegistry {
 public:
  explicit PathRegistry(Environment environment);
  ~PathRegistry();
  PathRegistry(const PathRegistry&) = delete;
  PathRegistry& operator=(const PathRegistry&) = delete;

  bool is_open() const { return key_ != nullptr; }
  LONG error() const { return error_; }

  // The value, or nothing when it cannot be read or is not a string.
  std::optional<PathValue> Read();
  bool Write(const PathValue& value);
  bool Delete();

 private:
  HKEY key_ = nullptr;
  LONG error_ = ERROR_SUCCESS;
};

}  // namespace identstrip::setup
