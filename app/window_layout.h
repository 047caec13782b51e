#pragma once
// Where the main window and its controls stand: the form's numbers, given
// at 100 %, scaled to a DPI in one place.
#include <windows.h>

#include "app/window_state.h"
#include "sys/newer_calls.h"

// The form's numbers scaled to dpi.
WindowLayout LayoutAtDpi(UINT dpi);

// The top-left corner that centres the main window, at dpi, on a screen of
// the given size.
POINT CenteredOrigin(int screenWidth, int screenHeight, UINT dpi = kDefaultDpi);
