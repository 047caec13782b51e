#pragma once
#include <windows.h>

#include "jobs/folder_list.h"
#include "sys/newer_calls.h"

// Where the main window and its controls stand, in pixels at one DPI.

struct ControlPlace {
    int id;
    int left, top, width, height;  // in the window's client area
};

const int kLayoutControls = 7;

struct WindowLayout {
    int width, height;  // outer size, frame and title bar included
    ControlPlace controls[kLayoutControls];
    ColumnWidths columns;  // the folder list's, left to right
};

// The form's numbers, given at 100 % (kDefaultDpi), scaled to dpi: the one
// place where the layout is scaled.
WindowLayout LayoutAtDpi(UINT dpi);

// The place of one control in a layout; NULL for an id it does not hold.
const ControlPlace* PlaceOf(const WindowLayout& layout, int id);
