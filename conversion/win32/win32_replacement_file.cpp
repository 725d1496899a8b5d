#include "conversion/win32/win32_replacement_file.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "conversion/failure_cause.h"
#include "conversion/forwarding_file.h"
#include "conversion/win32/win32_file_system.h"
#include "conversion/win32/windows_api.h"

namespace identstrip {
namespace {

constexpr int NAME_ATTEMPTS = 100;

bool MarkForDeletion(HANDLE handle, bool marked) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = marked ? TRUE : FALSE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

// ".identstrip-" and ten letters and digits, ".tmp".
std::wstring RandomName() {
  static constexpr wchar_t LETTERS[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  static unsigned counter = 0;
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  unsigned long long state = static_cast<unsigned long long>(now.QuadPart) ^
                             (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^
                             (++counter * 0x9E3779B97F4A7C15ull);
  std::wstring name = L".identstrip-";
  for (int i = 0; i < 10; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    name += LETTERS[(state >> 33) % (sizeof LETTERS / sizeof LETTERS[0] - 1)];
  }
  return name + L".tmp";
}

class ReplacementFile final : public ForwardingFile {
 public:
  ReplacementFile(HANDLE handle, HANDLE held, std::wstring target)
      : ForwardingFile(MakeWin32File(handle)),
        handle_(handle),
        held_(held),
        target_(std::move(target)) {}
  ~ReplacementFile() override { Close(); }

  ResultCode Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return SUCCESS;
    if (!placed_) MarkForDeletion(handle_, true);
    handle_ = INVALID_HANDLE_VALUE;
    const ResultCode code = ForwardingFile::Close();
    ReleaseHeld();
    return code;
  }

  // The mark is on from the start; it stays on, and the system deletes the
  // file when its handle closes, the process's end included.
  ResultCode RemoveIfNamedBy(const std::string& /*path*/) override {
    if (placed_) return ERR_ACCESS_DENIED;
    return MarkForDeletion(handle_, true) ? SUCCESS : MapWindowsError(GetLastError());
  }

  ResultCode PutInPlace() override {
    if (placed_) return SUCCESS;
    if (!FlushFileBuffers(handle_)) return MapWindowsError(GetLastError());
    const bool replacing = held_ != INVALID_HANDLE_VALUE;
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + target_.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = replacing ? TRUE : FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target_.size() * sizeof(wchar_t));
    std::copy(target_.begin(), target_.end(), rename->FileName);
    rename->FileName[target_.size()] = L'\0';
    if (!MarkForDeletion(handle_, false)) return MapWindowsError(GetLastError());
    // The file at the name can be replaced only once nobody holds it, and
    // only while the name still leads to the file that was held.
    const auto held_identity = replacing ? IdentityOfHandle(held_) : std::nullopt;
    ReleaseHeld();
    if (replacing && NamedIdentity() != held_identity) {
      MarkForDeletion(handle_, true);
      return Refused(FailureKind::MovedWhileWritten);
    }
    if (!SetFileInformationByHandle(handle_, FileRenameInfo, rename,
                                    static_cast<DWORD>(buffer.size()))) {
      const DWORD error = GetLastError();
      MarkForDeletion(handle_, true);
      if (!replacing && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
        return Refused(FailureKind::NameTakenWhileWritten);
      }
      return MapWindowsError(error);
    }
    placed_ = true;
    return SUCCESS;
  }

 private:
  // The file the name leads to now, found without taking any access to it.
  std::optional<FileIdentity> NamedIdentity() const {
    const HANDLE named =
        CreateFileW(target_.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE) return std::nullopt;
    const auto identity = IdentityOfHandle(named);
    CloseHandle(named);
    return identity;
  }

  void ReleaseHeld() {
    if (held_ != INVALID_HANDLE_VALUE) CloseHandle(std::exchange(held_, INVALID_HANDLE_VALUE));
  }

  HANDLE handle_;
  HANDLE held_;
  std::wstring target_;
  bool placed_ = false;
};

// Opens the file at the name for reading and writing with no sharing, but
// makes none: INVALID_HANDLE_VALUE and SUCCESS when the name is free.
ResultCode HoldTheFileAtTheName(const std::string& path, const std::wstring& target, HANDLE& held,
                                ReplacingOpen& how) {
  held = CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return SUCCESS;
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) {
      how.identity = SystemFileSystem().IdentityOf(path);
    }
    return MapWindowsError(error);
  }
  how.identity = IdentityOfHandle(held);
  if (const ResultCode code = CheckOpenedForWriting(held); code != SUCCESS) {
    CloseHandle(std::exchange(held, INVALID_HANDLE_VALUE));
    return code;
  }
  return SUCCESS;
}

}  // namespace

ResultCode OpenWin32Replacement(const std::string& path, std::unique_ptr<File>& file,
                                ReplacingOpen& how) {
  const auto full = FullWidePath(path);
  if (!full) return ERR_INVALID_FILENAME;
  const auto separator = full->find_last_of(L"\\/");
  if (separator == std::wstring::npos || separator + 1 == full->size()) {
    return MapWindowsError(ERROR_INVALID_NAME);
  }
  // The new file's path is longer than the output's: each path goes to the
  // system in the form that it takes at its length.
  const std::wstring target = SystemFormOfFullPath(*full);
  HANDLE held = INVALID_HANDLE_VALUE;
  if (const ResultCode code = HoldTheFileAtTheName(path, target, held, how); code != SUCCESS) {
    return code;
  }
  const std::wstring folder = full->substr(0, separator + 1);
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
    const std::wstring temporary = SystemFormOfFullPath(folder + RandomName());
    handle = CreateFileW(temporary.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      if (MarkForDeletion(handle, true)) break;
      // Without the mark it would outlive a run that ended early: it goes now.
      error = GetLastError();
      CloseHandle(std::exchange(handle, INVALID_HANDLE_VALUE));
      DeleteFileW(temporary.c_str());
      break;
    }
    error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    return MapWindowsError(error);
  }
  file = std::make_unique<ReplacementFile>(handle, held, target);
  return SUCCESS;
}

}  // namespace identstrip
