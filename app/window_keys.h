#pragma once
// The keys that the main window owns, whichever control has the focus.
#include <windows.h>

// What a key pressed in the window means to it. Tab and Shift+Tab move the
// focus and Esc closes the window, here and now; F1 does nothing. While the
// list has the focus, Enter, Ctrl+C and Delete are commands on its selected
// row (CommandActivateRow, CommandCopyRow, CommandRemoveRow), for the window
// to run; elsewhere Enter does nothing, and Ctrl+C and Delete are the
// control's own.
struct WindowKey {
    bool taken = false;  // not to be dispatched to the control
    int command = 0;     // the command to run on the selected row, 0 for none
};
WindowKey KeyOfWindow(HWND window, const MSG& msg);
