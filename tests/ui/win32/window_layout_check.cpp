/*
 * Checks a window against the unit rule by measuring its own font on the screen. It takes base
 * units from the width of MEASURING_LETTERS and the font's cell height, then compares the client
 * size and each control's rectangle and font with what the rule computes from the definition.
 * TextSize and CellHeight each borrow the screen device context and put its previous font back
 * before releasing it.
 */
#include "tests/ui/win32/window_layout_check.h"

#include <gtest/gtest.h>

#include "ui/toolkit/dialog_units.h"

namespace identstrip::ui::testing {

SIZE TextSize(HFONT font, std::string_view text) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  SIZE size{};
  // The length comes from the view, so the text needs no terminator; if the call fails, the size
  // stays {0, 0}.
  GetTextExtentPoint32A(screen, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return size;
}

int CellHeight(HFONT font) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  TEXTMETRICA metrics{};
  GetTextMetricsA(screen, &metrics);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return metrics.tmHeight;
}

RECT PlaceInParent(HWND control, HWND parent) {
  RECT rect{};
  GetWindowRect(control, &rect);
  // A null source means screen coordinates, and the RECT is read as its two corner POINTs.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void ExpectLaidOutByTheUnitRule(const win32::Win32Window& window,
                                const WindowDefinition& definition) {
  const BaseUnits base =
      BaseUnitsOf(TextSize(window.Font(), MEASURING_LETTERS).cx, CellHeight(window.Font()));
  EXPECT_EQ(window.MeasuredUnits().width, base.width);
  EXPECT_EQ(window.MeasuredUnits().height, base.height);
  RECT client{};
  GetClientRect(window.Handle(), &client);
  const PixelSize size = ClientPixels(definition, base);
  EXPECT_EQ(client.right, size.width) << "client width";
  EXPECT_EQ(client.bottom, size.height) << "client height";
  for (const auto& control : definition.controls) {
    const LabelMeasure label{TextSize(window.Font(), control.text).cx, CellHeight(window.Font())};
    const PixelRect expected = ControlPixels(control, base, label);
    const RECT actual = PlaceInParent(window.ControlHandle(control.number), window.Handle());
    // Left, top, right and bottom become origin and extent, so {10, 20, 110, 45} gives {10, 20,
    // 100, 25}.
    EXPECT_EQ((PixelRect{actual.left, actual.top, actual.right - actual.left,
                         actual.bottom - actual.top}),
              expected)
        << control.name;
    EXPECT_EQ(SendMessageA(window.ControlHandle(control.number), WM_GETFONT, 0, 0),
              reinterpret_cast<LRESULT>(window.Font()))
        << control.name;
  }
}

}  // namespace identstrip::ui::testing
