/*
 * Makes a new randomly named folder under the user's temporary folder and returns its UTF-8 path,
 * or fills `failure` with the place and the system's reason.
 */
#include <random>

#include "cli/private_folder.h"
#include "conversion/failure_cause.h"
#include "conversion/win32/utf16.h"
#include "conversion/win32/windows_api.h"

namespace identstrip::cli {

// In the user's own TEMP, which only the user and the administrators may
// open; a new folder there takes its permissions.
std::optional<std::string> MakePrivateFolder(PrivateFolderFailure& failure) {
  wchar_t temporary[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
  // Zero means failure; a length above MAX_PATH is the size the path would need, so it did not fit
  // the buffer.
  if (length == 0 || length > MAX_PATH) {
    failure = {"TEMP", SystemErrorText(GetLastError())};
    return std::nullopt;
  }
  std::random_device random;
  // A name already taken just draws a new number, up to 100 times; any other error ends the
  // attempts at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t part[16];
    swprintf(part, 16, L"%08x", static_cast<unsigned>(random()));
    const std::wstring folder = std::wstring(temporary, length) + L"identstrip-compare-" + part;
    if (CreateDirectoryW(folder.c_str(), nullptr)) return Utf8FromWide(folder);
    if (const DWORD error = GetLastError(); error != ERROR_ALREADY_EXISTS) {
      failure = {Utf8FromWide(std::wstring(temporary, length)), SystemErrorText(error)};
      return std::nullopt;
    }
  }
  failure = {Utf8FromWide(std::wstring(temporary, length)), SystemErrorText(ERROR_ALREADY_EXISTS)};
  return std::nullopt;
}

}  // namespace identstrip::cli
