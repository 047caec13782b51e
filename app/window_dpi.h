#pragma once
// The main window at the scaling of its screen: its controls placed by a
// layout for the window's DPI, and the default GUI font drawn at that DPI.
#include <windows.h>

#include "app/window_state.h"

// Places every control, sizes the list's columns and gives all of them the
// font for dpi, which font then holds.
void LayOutControls(HWND window, const WindowLayout& layout, UINT dpi, ControlFont& font);

// A window sized for another DPI than its screen's (the primary screen's
// scaling changed since the user signed in): moved to origin, sized and laid
// out by the layout for its own dpi.
void FitWindow(HWND window, POINT origin, const WindowLayout& layout, UINT dpi, ControlFont& font);

// WM_DPICHANGED: the window has moved to a screen of another scaling, or the
// scaling changed. It takes the rectangle that Windows suggests, and its
// controls are laid out for the new DPI.
void TakeDpi(HWND window, const RECT* suggested, const WindowLayout& layout, UINT dpi, ControlFont& font);
