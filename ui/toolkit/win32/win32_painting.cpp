#include "ui/toolkit/win32/win32_painting.h"

#include <algorithm>
#include <string>

#include "conversion/win32/utf16.h"

namespace identstrip::ui::win32 {
namespace {

// The picture is drawn in tenths of the 16-unit square it was designed on.
constexpr int PICTURE_UNITS = 160;

constexpr COLORREF FOLDER_BACK = RGB(0xe0, 0xad, 0x1f);
constexpr COLORREF FOLDER_FRONT = RGB(0xff, 0xd8, 0x4d);
constexpr COLORREF FOLDER_EDGE = RGB(0x6b, 0x4f, 0x00);
constexpr COLORREF ARROW = RGB(0x17, 0x60, 0x1a);

constexpr POINT BACK[] = {{15, 145}, {15, 45}, {50, 45}, {60, 55}, {115, 55}, {115, 85}};
constexpr POINT FRONT[] = {{15, 145}, {42, 85}, {150, 85}, {123, 145}, {15, 145}};
constexpr POINT ARROW_CURVE[] = {{75, 50}, {80, 22}, {105, 12}, {126, 24}};
constexpr POINT ARROW_HEAD[] = {{110, 36}, {154, 34}, {136, 3}};

template <std::size_t N>
int Count(const POINT (&)[N]) {
  return static_cast<int>(N);
}

// Fills the polygon and strokes its outline, which stays open where the
// picture's path is open.
template <std::size_t N>
void Shape(HDC dc, const POINT (&points)[N], COLORREF fill, COLORREF edge) {
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ old_brush = SelectObject(dc, brush);
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
  Polygon(dc, points, Count(points));
  HPEN pen = CreatePen(PS_SOLID, 0, edge);
  SelectObject(dc, pen);
  Polyline(dc, points, Count(points));
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(pen);
  DeleteObject(brush);
}

void Arrow(HDC dc, COLORREF color) {
  LOGBRUSH stroke{BS_SOLID, color, 0};
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, 16, &stroke, 0,
                          nullptr);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  PolyBezier(dc, ARROW_CURVE, Count(ARROW_CURVE));
  SelectObject(dc, GetStockObject(NULL_PEN));
  HBRUSH brush = CreateSolidBrush(color);
  HGDIOBJ old_brush = SelectObject(dc, brush);
  Polygon(dc, ARROW_HEAD, Count(ARROW_HEAD));
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void CentredText(HDC dc, RECT rect, const char* utf8, COLORREF color, bool disabled) {
  const std::wstring text = WideText(utf8);
  const int length = static_cast<int>(text.size());
  if (!disabled) {
    SetTextColor(dc, color);
    DrawTextW(dc, text.c_str(), length, &rect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    return;
  }
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), length, &size);
  const int x = rect.left + (rect.right - rect.left - size.cx) / 2;
  const int y = rect.top + (rect.bottom - rect.top - size.cy) / 2;
  // The system's embossed grey text of a disabled control.
  DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text.c_str()),
             static_cast<WPARAM>(length), x, y, size.cx, size.cy, DST_TEXT | DSS_DISABLED);
}

ButtonState PushButtonState(const ButtonLook& look) {
  if (look.disabled) return ButtonState::Disabled;
  if (look.pushed) return ButtonState::Pressed;
  if (look.hot) return ButtonState::Hot;
  return look.default_frame ? ButtonState::Default : ButtonState::Normal;
}

ButtonState ToolbarButtonState(const ButtonLook& look) {
  if (look.disabled) return ButtonState::Disabled;
  if (look.pushed) return ButtonState::Pressed;
  return look.hot ? ButtonState::Hot : ButtonState::Normal;
}

// The classic raised button, with the default button's black frame; `face`
// becomes the area for the text.
void PaintClassicPushButton(HDC dc, RECT& face, const ButtonLook& look) {
  if (look.default_frame) {
    FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&face, -1, -1);
  }
  if (look.pushed && look.default_frame) {
    // A pressed default button sinks flat into its shadow, as the system draws it.
    FrameRect(dc, &face, GetSysColorBrush(COLOR_BTNSHADOW));
    RECT inner = face;
    InflateRect(&inner, -1, -1);
    FillRect(dc, &inner, GetSysColorBrush(COLOR_BTNFACE));
  } else {
    DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (look.pushed ? DFCS_PUSHED : 0));
  }
}

}  // namespace

void PaintTextButton(HDC dc, RECT rect, const char* text, HFONT font, COLORREF color,
                     const ButtonLook& look, const ButtonTheme& theme, bool high_contrast) {
  // The style's rounded corners show the window behind them.
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
  RECT content = rect;
  const bool themed = theme.DrawPushButton(dc, rect, PushButtonState(look), content);
  RECT focus = content;
  if (!themed) {
    content = rect;
    PaintClassicPushButton(dc, content, look);
    focus = content;
    InflateRect(&focus, -3, -3);
    InflateRect(&content, -2, -2);
    if (look.pushed) OffsetRect(&content, 1, 1);
  }

  const int saved = SaveDC(dc);
  SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  // Embossing draws in the scheme's highlight colour, white in most
  // high-contrast schemes: there the text would read as enabled.
  if (look.disabled && (themed || high_contrast)) {
    CentredText(dc, content, text, GetSysColor(COLOR_GRAYTEXT), false);
  } else {
    CentredText(dc, content, text, color, look.disabled);
  }
  RestoreDC(dc, saved);

  if (look.focused && look.show_focus) DrawFocusRect(dc, &focus);
}

void PaintPictureButton(HDC dc, RECT rect, const ButtonLook& look, const ButtonTheme& theme,
                        bool high_contrast) {
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
  // Flat as on a toolbar: an edge only under the mouse or while pressed.
  const ButtonState state = ToolbarButtonState(look);
  RECT content = rect;
  bool themed = theme.Active();
  if (state != ButtonState::Normal && state != ButtonState::Disabled) {
    themed = theme.DrawToolbarButton(dc, rect, state, content);
    RECT edge = rect;
    if (!themed && look.pushed) {
      DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
    } else if (!themed) {
      DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
    }
  }
  // The picture fills the button but for an eighth of its side all round.
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const int shorter = std::min(width, height);
  const int side = std::max(1, shorter - 2 * (shorter / 8));
  // A classic pressed button moves its picture; the style shows the press itself.
  const int shift = look.pushed && !themed ? 1 : 0;
  PaintOpenFolder(dc, rect.left + (width - side) / 2 + shift,
                  rect.top + (height - side) / 2 + shift, side, look.disabled, high_contrast);
  if (look.focused && look.show_focus) {
    RECT focus = rect;
    InflateRect(&focus, -1, -1);
    DrawFocusRect(dc, &focus);
  }
}

void PaintOpenFolder(HDC dc, int x, int y, int side, bool disabled, bool high_contrast) {
  const int saved = SaveDC(dc);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, PICTURE_UNITS, PICTURE_UNITS, nullptr);
  SetViewportExtEx(dc, side, side, nullptr);
  SetViewportOrgEx(dc, x, y, nullptr);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // Disabled, or under a high-contrast scheme, the picture is an outline in
  // the system's colours on the button's face.
  if (disabled || high_contrast) {
    const COLORREF line = GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    Shape(dc, BACK, face, line);
    Shape(dc, FRONT, face, line);
    Arrow(dc, line);
  } else {
    Shape(dc, BACK, FOLDER_BACK, FOLDER_EDGE);
    Shape(dc, FRONT, FOLDER_FRONT, FOLDER_EDGE);
    Arrow(dc, ARROW);
  }
  RestoreDC(dc, saved);
}

}  // namespace identstrip::ui::win32
