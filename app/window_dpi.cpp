#include "app/window_dpi.h"

#include "app/control_ids.h"
#include "jobs/folder_list.h"
#include "sys/newer_calls.h"

namespace {

// The stock font is made at the system's DPI, whatever screen a window is
// on: a font of its face for any other; NULL for the stock font itself.
HFONT MakeFontAt(UINT dpi)
{
    const UINT system = SystemDpi();
    if (dpi == system)
        return NULL;
    LOGFONTA face = {};
    if (GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(face), &face) == 0)
        return NULL;
    face.lfHeight = MulDiv(face.lfHeight, static_cast<int>(dpi), static_cast<int>(system));
    face.lfWidth = MulDiv(face.lfWidth, static_cast<int>(dpi), static_cast<int>(system));
    return CreateFontIndirectA(&face);
}

}  // namespace

void LayOutControls(HWND window, const WindowLayout& layout, UINT dpi, ControlFont& font)
{
    ControlFont next(MakeFontAt(dpi));
    for (const ControlPlace& place : layout.controls) {
        HWND control = GetDlgItem(window, place.id);
        if (control == NULL)
            continue;
        SetWindowPos(control, NULL, place.left, place.top, place.width, place.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(next.handle()), TRUE);
    }
    HWND list = GetDlgItem(window, 超级列表框1);
    if (list != NULL)
        SetColumnWidths(list, layout.columns);
    // The font used so far goes with next, now that no control holds it.
    font.Swap(next);
}

void FitWindow(HWND window, POINT origin, const WindowLayout& layout, UINT dpi, ControlFont& font)
{
    SetWindowPos(window, NULL, origin.x, origin.y, layout.width, layout.height, SWP_NOZORDER | SWP_NOACTIVATE);
    LayOutControls(window, layout, dpi, font);
}

void TakeDpi(HWND window, const RECT* suggested, const WindowLayout& layout, UINT dpi, ControlFont& font)
{
    if (suggested != NULL)
        SetWindowPos(window, NULL, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    LayOutControls(window, layout, dpi, font);
}
