#pragma once
#include <windows.h>

// WM_DROPFILES: folders dragged from the shell onto the main window. Onto
// 编辑框2, the (first) folder becomes the output folder; anywhere else each
// folder is scanned in turn, as if chosen with 选择文件目录. Files and
// whatever else is no folder are left out; a drop without a folder changes
// nothing.
LRESULT OnDropFiles(HWND window, HDROP drop);
