#pragma once
// Folders dragged from the shell onto the main window (WM_DROPFILES).
#include <windows.h>
#include <shellapi.h>

#include "sys/text.h"

// The folders of a drop, as the folder dialog would give them, and whether
// they were dropped onto 编辑框2 (then the first becomes the output folder;
// anywhere else each is scanned in turn). Files and whatever else is no
// folder are left out; none while the folder dialog holds the window. The
// drop is finished.
struct DroppedFolders {
    bool ontoOutputBox = false;
    TextArray folders;
};
DroppedFolders TakeDroppedFolders(HWND window, HDROP drop);
