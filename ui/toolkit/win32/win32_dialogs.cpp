#include "ui/toolkit/win32/win32_dialogs.h"

#include <algorithm>

#include "conversion/win32/utf16.h"

namespace identstrip::ui::win32 {

OpenFileDialogSetup::OpenFileDialogSetup(HWND owner, const OpenFileRequest& request)
    : title_(WideText(request.title)), folder_(WideText(request.initial_folder)) {
  for (const FileTypeEntry& type : request.types) {
    filter_ += WideText(type.description);
    filter_ += L'\0';
    filter_ += WideText(type.pattern);
    filter_ += L'\0';
  }
  // The list ends with an empty description: the string's own terminator.
  // The name keeps to the buffer in whole characters.
  const std::wstring name = WideText(Utf16Prefix(request.initial_name, name_.size() - 1));
  std::copy_n(name.begin(), std::min(name.size(), name_.size() - 1), name_.begin());

  fields_.lStructSize = sizeof(fields_);
  fields_.hwndOwner = owner;
  fields_.lpstrFilter = filter_.empty() ? nullptr : filter_.c_str();
  fields_.nFilterIndex = 1;
  fields_.lpstrFile = name_.data();
  fields_.nMaxFile = static_cast<DWORD>(name_.size());
  fields_.lpstrInitialDir = folder_.empty() ? nullptr : folder_.c_str();
  fields_.lpstrTitle = title_.c_str();
  fields_.Flags = OPEN_FILE_OPTIONS;
  fields_.lpstrDefExt = nullptr;
}

std::string OpenFileDialogSetup::Name() const {
  return Utf8FromWide(name_.data());
}

std::optional<std::string> RunOpenFileDialog(HWND owner, const OpenFileRequest& request) {
  OpenFileDialogSetup setup(owner, request);
  // False for a cancel and for a dialog that failed, a buffer too small among
  // its failures: both leave the target as it was.
  if (!GetOpenFileNameW(&setup.Fields())) return std::nullopt;
  return setup.Name();
}

void RunStopMessageBox(HWND owner, std::string_view text, std::string_view caption) {
  MessageBoxW(owner, WideText(text).c_str(), WideText(caption).c_str(), STOP_MESSAGE_STYLE);
}

}  // namespace identstrip::ui::win32
