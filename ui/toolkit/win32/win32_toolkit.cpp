/*
 * Implements Toolkit on Win32. Constructing it initialises the common control classes the windows
 * use, and each window it creates is a Win32Window built from the definition and its bound
 * variables.
 */
#include "ui/toolkit/win32/win32_toolkit.h"

#include "conversion/win32/utf16.h"

#include <string>

#include "ui/toolkit/win32/win32_api.h"
#include "ui/toolkit/win32/win32_window.h"

namespace identstrip::ui::win32 {
namespace {

class Win32Toolkit final : public Toolkit {
 public:
  Win32Toolkit() {
    // The bar classes bring the tooltip control.
    INITCOMMONCONTROLSEX controls{sizeof(controls),
                                  ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
  }

  std::unique_ptr<Window> CreateWindow(const WindowDefinition& definition,
                                       std::span<const BoundVariable> variables) override {
    // Null when building the window fails, since Win32Window::Create returns nullptr in that case.
    return Win32Window::Create(definition, variables);
  }
};

}  // namespace

std::unique_ptr<Toolkit> CreateWin32Toolkit() {
  return std::make_unique<Win32Toolkit>();
}

void ReportStartFailure(std::string_view text, std::string_view caption) {
  // Owned by no window, so it can be shown even when no window could be made.
  MessageBoxW(nullptr, WideText(text).c_str(), WideText(caption).c_str(), MB_OK | MB_ICONSTOP);
}

}  // namespace identstrip::ui::win32
