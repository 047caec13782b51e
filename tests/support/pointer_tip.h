#pragma once
// The tip that the main window shows where the real pointer rests, found
// as a user sees it: a visible tooltip window of the window's process.
#include <windows.h>

#include <string>

// The visible tooltip of the process, NULL when none shows.
HWND VisibleTipOf(DWORD processId);

// Rests the real pointer at a point of the screen, as a user does to read a
// tip, and waits, handling this thread's messages (the window may be one of
// this thread), until a tip of the process shows: that tip. NULL, and says
// what it waited for, at the deadline.
HWND RestPointerForTip(POINT screen, DWORD processId, const std::string& what);

// The text that a tooltip shows, in ANSI (GBK).
std::string TipText(HWND tip);
