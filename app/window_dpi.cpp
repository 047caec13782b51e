#include "app/window_dpi.h"

#include <utility>

#include "app/main_window.h"
#include "app/window_layout.h"
#include "jobs/folder_list.h"
#include "sys/newer_calls.h"

namespace {

HFONT StockFont()
{
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The stock font is made at the system's DPI, whatever screen a window is
// on.
HFONT MakeFontAt(UINT dpi)
{
    const UINT system = SystemDpi();
    if (dpi == system)
        return NULL;
    LOGFONTA face = {};
    if (GetObjectA(StockFont(), sizeof(face), &face) == 0)
        return NULL;
    face.lfHeight = MulDiv(face.lfHeight, static_cast<int>(dpi), static_cast<int>(system));
    face.lfWidth = MulDiv(face.lfWidth, static_cast<int>(dpi), static_cast<int>(system));
    return CreateFontIndirectA(&face);
}

}  // namespace

WindowFont::WindowFont(UINT dpi) : made_(MakeFontAt(dpi))
{
}

WindowFont::~WindowFont()
{
    if (made_ != NULL)
        DeleteObject(made_);
}

void WindowFont::Swap(WindowFont& other)
{
    std::swap(made_, other.made_);
}

HFONT WindowFont::handle() const
{
    return made_ != NULL ? made_ : StockFont();
}

void LayOutControls(HWND window, UINT dpi, WindowFont& font)
{
    const WindowLayout layout = LayoutAtDpi(dpi);
    WindowFont next(dpi);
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

void MatchWindowDpi(HWND window, UINT sizedAt, WindowFont& font)
{
    const UINT dpi = WindowDpi(window);
    if (dpi == sizedAt)
        return;
    const WindowLayout layout = LayoutAtDpi(dpi);
    const POINT origin = CenteredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), dpi);
    SetWindowPos(window, NULL, origin.x, origin.y, layout.width, layout.height, SWP_NOZORDER | SWP_NOACTIVATE);
    LayOutControls(window, dpi, font);
}

LRESULT OnDpiChanged(HWND window, WindowFont& font, WPARAM wParam, LPARAM lParam)
{
    const UINT dpi = LOWORD(wParam);
    const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
    if (dpi == 0)
        return 0;
    if (suggested != NULL)
        SetWindowPos(window, NULL, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    LayOutControls(window, dpi, font);
    return 0;
}
