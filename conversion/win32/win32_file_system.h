#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/file_system.h"

namespace identstrip {

// Files on Windows. Sharing comes from the system's share modes: Open lets
// others read only, Create allows no other opener, and the system refuses to
// delete a file while anybody holds it open. Devices (NUL, CON, COM1, ...),
// pipes and folders are refused, and so is a read-only file whatever the
// process's rights.
class Win32FileSystem final : public FileSystem {
 public:
  ResultCode OpenShared(std::string_view path, std::unique_ptr<File>& file) override;
  ResultCode OpenForReading(std::string_view path, std::unique_ptr<File>& file) override;
  ResultCode OpenReplacement(std::string_view path, std::unique_ptr<File>& file,
                             ReplacingOpen& how) override;
  std::optional<FileIdentity> IdentityOf(std::string_view path) const override;
  ResultCode CreateEmpty(std::string_view path, std::optional<FileIdentity>& created) override;
  ResultCode Remove(std::string_view path) override;
  ResultCode RemoveCreated(std::string_view path, const FileIdentity& created) override;
  std::optional<std::string> FullPath(std::string_view path) const override;
  bool IsDirectory(std::string_view path) const override;
  std::string CurrentDirectory() const override;
  bool SetCurrentDirectory(std::string_view path) override;
  char Separator() const override { return '\\'; }
};

// The line files' file behind `handle`, which it owns from now on.
std::unique_ptr<File> MakeWin32File(void* handle);

// Whether the file opened as `handle` is one on a disk that may be written:
// no folder, device or pipe, and without the read-only attribute.
ResultCode CheckOpenedForWriting(void* handle);

// `path` made full, before SystemFormOfFullPath.
std::optional<std::wstring> FullWidePath(const std::string& path);

// A full path as the wide functions take it whatever its length: as it is
// while it is shorter than MAX_PATH, behind "\\?\" (or "\\?\UNC\") from
// there on, since the system may refuse it otherwise.
std::wstring SystemFormOfFullPath(std::wstring full);

// `path` as the wide functions take it: as it is while its full path is
// shorter than MAX_PATH, otherwise its full path in SystemFormOfFullPath;
// nothing for a name that cannot name a file (noted as the cause).
std::optional<std::wstring> SystemPathOf(const std::string& path);

// The regular file on a disk behind `handle`, if it is one.
std::optional<FileIdentity> IdentityOfHandle(void* handle);

// The result code for a Windows error number, which is also noted as the
// failure's cause.
ResultCode MapWindowsError(std::uint32_t error);

// Whether the last part of `path` names a device rather than a file: NUL,
// CON, PRN, AUX, COM1 to COM9, LPT1 to LPT9 (also with the superscript
// digits ¹, ², ³), CONIN$, CONOUT$, with or without
// an extension, in any folder; or the path is in the device namespace "\\.\".
bool NamesDevice(std::string_view path);

}  // namespace identstrip
