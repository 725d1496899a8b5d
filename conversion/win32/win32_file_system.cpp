#include "conversion/win32/win32_file_system.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "conversion/failure_cause.h"
#include "conversion/path_length.h"
#include "conversion/win32/utf16.h"
#include "conversion/win32/win32_replacement_file.h"
#include "conversion/win32/windows_api.h"

namespace identstrip {
namespace {

// Longer than any path Windows accepts, so that GetFullPathNameW never has to
// be asked twice.
constexpr DWORD FULL_PATH_BUFFER = 32768;

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// The name's wide form, or nothing with the cause noted.
std::optional<std::wstring> UsableName(std::string_view path) {
  auto wide = WideName(path);
  if (!wide) NoteFailure(FailureKind::UnusableName);
  return wide;
}

HANDLE CreateFileAt(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                    DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Reset(); }
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
  bool Reset() { return !valid() || CloseHandle(Release()) != 0; }

 private:
  HANDLE handle_;
};

// Only a file on a disk counts; folders come through CreateFileW only with
// backup semantics, but a read-only file does come through where the process
// may ignore the attribute (Wine run by root), so it is checked here when the
// file is to be written.
ResultCode CheckOpenedFile(HANDLE handle, bool for_writing = true) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return Refused(FailureKind::NotARegularFile);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return MapWindowsError(GetLastError());
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Refused(FailureKind::NotARegularFile);
  }
  if (for_writing && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return Refused(FailureKind::ReadOnly);
  }
  return SUCCESS;
}

// What stands at `path` before it is emptied or deleted: a folder or a
// read-only file must be left as it is.
ResultCode CheckMayBeReplaced(const std::wstring& path, bool must_exist) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (!must_exist && error == ERROR_FILE_NOT_FOUND) return SUCCESS;
    return MapWindowsError(error);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Refused(FailureKind::NotARegularFile);
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return Refused(FailureKind::ReadOnly);
  return SUCCESS;
}

// Positions of a synchronous read or write: the handle's own file pointer is
// never used, so reads and writes at any offset need no seek.
OVERLAPPED At(FileOffset offset) {
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  position.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return position;
}

DWORD ChunkOf(std::size_t bytes) {
  return static_cast<DWORD>(std::min<std::size_t>(bytes, std::numeric_limits<DWORD>::max()));
}

class Win32File final : public File {
 public:
  explicit Win32File(HANDLE handle) : handle_(handle) {}
  ~Win32File() override { Close(); }

  ResultCode ReadAt(FileOffset offset, std::span<char> buffer, std::size_t& bytes_read) override {
    bytes_read = 0;
    while (bytes_read < buffer.size()) {
      OVERLAPPED position = At(offset + bytes_read);
      DWORD got = 0;
      if (!ReadFile(handle_.get(), buffer.data() + bytes_read, ChunkOf(buffer.size() - bytes_read),
                    &got, &position)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) break;
        return MapWindowsError(error);
      }
      if (got == 0) break;
      bytes_read += got;
    }
    return SUCCESS;
  }

  ResultCode WriteAt(FileOffset offset, std::span<const char> bytes,
                     std::size_t& bytes_written) override {
    bytes_written = 0;
    while (bytes_written < bytes.size()) {
      OVERLAPPED position = At(offset + bytes_written);
      DWORD put = 0;
      if (!WriteFile(handle_.get(), bytes.data() + bytes_written,
                     ChunkOf(bytes.size() - bytes_written), &put, &position)) {
        return MapWindowsError(GetLastError());
      }
      if (put == 0) {
        NoteSystemError(ERROR_DISK_FULL);
        return ERR_ACCESS_DENIED;
      }
      bytes_written += put;
    }
    return SUCCESS;
  }

  ResultCode Size(FileOffset& size) override {
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(handle_.get(), &length)) return MapWindowsError(GetLastError());
    size = static_cast<FileOffset>(length.QuadPart);
    return SUCCESS;
  }

  ResultCode Commit() override {
    return FlushFileBuffers(handle_.get()) ? SUCCESS : MapWindowsError(GetLastError());
  }

  ResultCode Close() override {
    return handle_.Reset() ? SUCCESS : MapWindowsError(GetLastError());
  }

  std::optional<FileIdentity> Identity() override { return IdentityOfHandle(handle_.get()); }

  std::optional<FileStamp> Stamp() override {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle_.get(), &info)) return std::nullopt;
    return FileStamp{
        (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
        static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                  info.ftLastWriteTime.dwLowDateTime)};
  }

  HANDLE Native() const { return handle_.get(); }

  ResultCode Truncate() override {
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle_.get(), start, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(handle_.get())) {
      return MapWindowsError(GetLastError());
    }
    return SUCCESS;
  }

  // The file is deleted through its own handle, which is opened with no
  // sharing: nobody can have moved it or put another file under its name, so
  // the name still names it. The system deletes it when the handle closes.
  ResultCode RemoveIfNamedBy(const std::string& /*path*/) override {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    if (!SetFileInformationByHandle(handle_.get(), FileDispositionInfo, &disposition,
                                    sizeof disposition)) {
      return MapWindowsError(GetLastError());
    }
    return SUCCESS;
  }

 private:
  Handle handle_;
};

}  // namespace

std::unique_ptr<File> MakeWin32File(HANDLE handle) {
  return std::make_unique<Win32File>(handle);
}

ResultCode CheckOpenedForWriting(HANDLE handle) {
  return CheckOpenedFile(handle, true);
}

// Up to MAX_PATH - 1 units the wide functions take a path as it is; from
// there on, unless the program is aware of long paths and the system allows
// them, they refuse it, so a longer full path goes behind the "\\?\" prefix,
// which turns off the length limit along with the system's own
// normalisation (done already in a full path).
std::wstring SystemFormOfFullPath(std::wstring full) {
  const auto separator = [&full](std::size_t i) { return full[i] == L'\\' || full[i] == L'/'; };
  if (full.size() < MAX_PATH) return full;
  if (full.size() >= 4 && separator(0) && separator(1) && (full[2] == L'?' || full[2] == L'.') &&
      separator(3)) {
    return full;
  }
  if (full.size() > 2 && separator(0) && separator(1)) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::optional<std::wstring> SystemPathOf(const std::string& path) {
  const auto full = SystemFileSystem().FullPath(path);
  if (!full) return std::nullopt;
  if (PathLength(*full) < MAX_PATH) return WideName(path);
  const auto wide = WideName(*full);
  if (!wide) return std::nullopt;
  return SystemFormOfFullPath(*wide);
}

std::optional<std::wstring> FullWidePath(const std::string& path) {
  const auto full = SystemFileSystem().FullPath(path);
  if (!full) return std::nullopt;
  return WideName(*full);
}

ResultCode Win32FileSystem::OpenReplacement(std::string_view path, std::unique_ptr<File>& file,
                                            ReplacingOpen& how) {
  how = {};
  if (NamesDevice(path)) return Refused(FailureKind::NotARegularFile);
  return OpenWin32Replacement(std::string(path), file, how);
}

std::optional<FileIdentity> IdentityOfHandle(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

ResultCode MapWindowsError(std::uint32_t error) {
  if (error != ERROR_SUCCESS) NoteSystemError(error);
  switch (error) {
    case ERROR_SUCCESS:
      return SUCCESS;
    case ERROR_FILE_NOT_FOUND:
      return ERR_FILE_NOT_FOUND;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return ERR_PATH_NOT_FOUND;
    case ERROR_TOO_MANY_OPEN_FILES:
      return ERR_TOO_MANY_OPEN_FILES;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_DELETE_PENDING:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ERR_ACCESS_DENIED;
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return ERR_INVALID_FILENAME;
    default:
      return static_cast<ResultCode>(error);
  }
}

bool NamesDevice(std::string_view path) {
  if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] == '.' &&
      IsSeparator(path[3])) {
    return true;
  }
  const auto last_separator = path.find_last_of("\\/:");
  std::string_view name =
      last_separator == std::string_view::npos ? path : path.substr(last_separator + 1);
  // Windows reads "NUL.txt" and "NUL  " as NUL too.
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  // "C:\folder\NUL:" names the device as well; its part behind ':' is empty.
  if (name.empty() && last_separator != std::string_view::npos && path[last_separator] == ':') {
    const std::string_view before = path.substr(0, last_separator);
    return before.size() > 2 && NamesDevice(before);
  }
  for (const std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (EqualsIgnoringCase(name, device)) return true;
  }
  // COM1 to COM9 and LPT1 to LPT9, and with the superscript digits 1 to 3
  // (U+00B9, U+00B2, U+00B3), which Windows takes for digits here.
  const std::string_view number = name.size() >= 3 ? name.substr(3) : std::string_view();
  const bool digit = number.size() == 1 && number[0] >= '1' && number[0] <= '9';
  const bool superscript = number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
  if (digit || superscript) {
    return EqualsIgnoringCase(name.substr(0, 3), "COM") ||
           EqualsIgnoringCase(name.substr(0, 3), "LPT");
  }
  return false;
}

ResultCode Win32FileSystem::OpenShared(std::string_view path, std::unique_ptr<File>& file) {
  const std::string name(path);
  if (NamesDevice(name)) return Refused(FailureKind::NotARegularFile);
  const auto system_path = SystemPathOf(name);
  if (!system_path) return ERR_INVALID_FILENAME;
  Handle handle(
      CreateFileAt(*system_path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING));
  if (!handle.valid()) return MapWindowsError(GetLastError());
  if (const ResultCode code = CheckOpenedFile(handle.get()); code != SUCCESS) return code;
  file = std::make_unique<Win32File>(handle.Release());
  return SUCCESS;
}

// Others may go on reading, as the sharing rules allow, but the system refuses
// anybody who asks to write, and this open fails while somebody writes.
ResultCode Win32FileSystem::OpenForReading(std::string_view path, std::unique_ptr<File>& file) {
  const std::string name(path);
  if (NamesDevice(name)) return Refused(FailureKind::NotARegularFile);
  const auto system_path = SystemPathOf(name);
  if (!system_path) return ERR_INVALID_FILENAME;
  Handle handle(CreateFileAt(*system_path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  if (!handle.valid()) return MapWindowsError(GetLastError());
  if (const ResultCode code = CheckOpenedFile(handle.get(), false); code != SUCCESS) return code;
  file = std::make_unique<Win32File>(handle.Release());
  return SUCCESS;
}

// Asking for no access at all finds the file even while others hold it open
// with any share mode.
std::optional<FileIdentity> Win32FileSystem::IdentityOf(std::string_view path) const {
  const auto system_path = SystemPathOf(std::string(path));
  if (!system_path) return std::nullopt;
  const Handle handle(CreateFileAt(*system_path, 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
  if (!handle.valid()) return std::nullopt;
  return IdentityOfHandle(handle.get());
}

ResultCode Win32FileSystem::CreateEmpty(std::string_view path,
                                        std::optional<FileIdentity>& created) {
  created.reset();
  const std::string name(path);
  if (NamesDevice(name)) return Refused(FailureKind::NotARegularFile);
  const auto system_path = SystemPathOf(name);
  if (!system_path) return ERR_INVALID_FILENAME;
  // CREATE_ALWAYS empties the file the moment it opens it, so whatever must
  // not be emptied is refused before.
  if (const ResultCode code = CheckMayBeReplaced(*system_path, false); code != SUCCESS) {
    return code;
  }
  Handle handle(CreateFileAt(*system_path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS));
  if (!handle.valid()) return MapWindowsError(GetLastError());
  // CREATE_ALWAYS tells an existing file by ERROR_ALREADY_EXISTS.
  const bool made = GetLastError() != ERROR_ALREADY_EXISTS;
  if (GetFileType(handle.get()) != FILE_TYPE_DISK) return ERR_ACCESS_DENIED;
  if (made) created = IdentityOfHandle(handle.get());
  return handle.Reset() ? SUCCESS : MapWindowsError(GetLastError());
}

// Opened with no sharing, the file is the one judged, and the deletion goes
// through the same handle: no other file can take its place meanwhile.
ResultCode Win32FileSystem::RemoveCreated(std::string_view path, const FileIdentity& created) {
  const std::string name(path);
  if (NamesDevice(name)) return Refused(FailureKind::NotARegularFile);
  const auto system_path = SystemPathOf(name);
  if (!system_path) return ERR_INVALID_FILENAME;
  Handle handle(CreateFileAt(*system_path, GENERIC_READ | DELETE, 0, OPEN_EXISTING));
  if (!handle.valid()) return MapWindowsError(GetLastError());
  if (const ResultCode code = CheckOpenedFile(handle.get(), false); code != SUCCESS) return code;
  if (IdentityOfHandle(handle.get()) != created) return ERR_FILE_NOT_FOUND;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle.get(), &size)) return MapWindowsError(GetLastError());
  if (size.QuadPart != 0) return Refused(FailureKind::InUse);
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  if (!SetFileInformationByHandle(handle.get(), FileDispositionInfo, &disposition,
                                  sizeof disposition)) {
    return MapWindowsError(GetLastError());
  }
  return handle.Reset() ? SUCCESS : MapWindowsError(GetLastError());
}

ResultCode Win32FileSystem::Remove(std::string_view path) {
  const std::string name(path);
  if (NamesDevice(name)) return Refused(FailureKind::NotARegularFile);
  const auto system_path = SystemPathOf(name);
  if (!system_path) return ERR_INVALID_FILENAME;
  ResultCode code = CheckMayBeReplaced(*system_path, true);
  if (code == SUCCESS && !DeleteFileW(system_path->c_str())) code = MapWindowsError(GetLastError());
  switch (code) {
    case SUCCESS:
    case ERR_FILE_NOT_FOUND:
    case ERR_PATH_NOT_FOUND:
    case ERR_INVALID_FILENAME:
      return code;
    default:
      return ERR_ACCESS_DENIED;
  }
}

std::optional<std::string> Win32FileSystem::FullPath(std::string_view path) const {
  if (path.empty()) return std::nullopt;
  const auto name = UsableName(path);
  if (!name) return std::nullopt;
  std::vector<wchar_t> full(FULL_PATH_BUFFER);
  const DWORD length = GetFullPathNameW(name->c_str(), FULL_PATH_BUFFER, full.data(), nullptr);
  if (length == 0 || length >= FULL_PATH_BUFFER) return std::nullopt;
  return Utf8FromWide(std::wstring_view(full.data(), length));
}

bool Win32FileSystem::IsDirectory(std::string_view path) const {
  const auto name = WideName(path);
  if (!name) return false;
  const DWORD attributes = GetFileAttributesW(name->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string Win32FileSystem::CurrentDirectory() const {
  std::vector<wchar_t> buffer(FULL_PATH_BUFFER);
  const DWORD length = GetCurrentDirectoryW(FULL_PATH_BUFFER, buffer.data());
  if (length == 0 || length >= FULL_PATH_BUFFER) return {};
  return Utf8FromWide(std::wstring_view(buffer.data(), length));
}

bool Win32FileSystem::SetCurrentDirectory(std::string_view path) {
  const auto name = WideName(path);
  return name && SetCurrentDirectoryW(name->c_str()) != 0;
}

std::string SystemErrorText(std::uint32_t error) {
  // In the user's language, whatever the code page: the wide text as UTF-8.
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string result = length > 0 && text != nullptr ? Utf8FromWide(std::wstring_view(text, length))
                                                     : "system error " + std::to_string(error);
  if (text != nullptr) LocalFree(text);
  // One line, without the system's full stop.
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                             result.back() == ' ' || result.back() == '.')) {
    result.pop_back();
  }
  return result;
}

FileSystem& SystemFileSystem() {
  static Win32FileSystem file_system;
  return file_system;
}

}  // namespace identstrip
