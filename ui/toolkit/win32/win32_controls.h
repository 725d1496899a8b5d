#pragma once

#include <optional>

#include "ui/toolkit/toolkit.h"
#include "ui/toolkit/win32/win32_api.h"
#include "ui/toolkit/window_core.h"

// What the window's parts agree on about its controls and messages.
namespace identstrip::ui::win32 {

// Control numbers start at 1, but the dialog manager reserves the
// identifiers 1 (IDOK) and 2 (IDCANCEL, the Esc key) for itself.
inline constexpr int CONTROL_ID_BASE = 100;
inline constexpr UINT_PTR TIMER_ID = 1;
inline constexpr UINT PRIVATE_MESSAGE = WM_APP + 1;

// The picture buttons and a button with a colour of its own are drawn by the
// window; the others by the system.
inline bool IsOwnerDrawn(const ControlDefinition& definition) {
  return definition.kind == ControlKind::PictureButton ||
         (definition.kind == ControlKind::Button && definition.text_color.has_value());
}

inline SIZE ClientSize(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return {client.right - client.left, client.bottom - client.top};
}

}  // namespace identstrip::ui::win32
