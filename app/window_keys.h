#pragma once
// The keys that the main window owns, whichever control has the focus.
#include <windows.h>

// Tab and Shift+Tab move the focus, Esc closes the window, F1 does
// nothing; while the list has the focus, Enter acts on its selected row,
// Ctrl+C copies it and Delete removes it (unless it waits or runs), and
// elsewhere Enter does nothing while Ctrl+C and Delete are the control's
// own. True when the message was taken.
bool HandleWindowKey(HWND window, const MSG& msg);

// The same for a message taken off the queue anywhere else, as during a
// merge run: the keys of whichever main window the message is for.
bool TranslateWindowKey(const MSG& msg);
