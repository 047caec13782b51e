#pragma once
// The main window's seven controls, made where the layout puts them.
#include <windows.h>

#include "app/window_state.h"

// Creates them in the Tab order; false when one cannot be created.
bool CreateControls(HWND window, const WindowLayout& layout);
