#pragma once
#include <windows.h>

// The calls that Windows 7 lacks, looked up at run time so that the
// program still starts there, each with what stands in for it on a system
// without it. Nothing else in the program names them.

// The DPI that Windows calls 100 %: the layout's numbers are given at it.
const UINT kDefaultDpi = 96;

// The DPI of the screens as a whole (the system's setting).
UINT SystemDpi();

// The DPI of the screen the window is on; the system's where Windows does
// not tell it per window (before Windows 10 1607).
UINT WindowDpi(HWND window);

// Loads DLLs from the system folder only: never from the program's folder,
// where users put pdftk.exe with whatever lies beside it, nor from the
// current folder. Where the system lacks that setting (Windows 7 without
// KB2533623) the current folder at least is left out. False when neither
// could be set.
bool RestrictDllSearch();
