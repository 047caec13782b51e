#pragma once
// The message loops of the main window: the main one, and the pump that
// runs inside a long piece of work; both offer each key to the window first.
#include <windows.h>

// The window's own keys: true when it took the message.
typedef bool (*WindowKeyHandler)(HWND window, const MSG& msg);

// Runs the message loop until the window has gone; the loop's exit code.
int RunMessageLoop(HWND window, WindowKeyHandler keys);

// The top-level window of that class that a message taken off the queue is
// for (another window of the thread, a dialog, is not); NULL for none.
HWND WindowOfClass(const MSG& msg, const char* className);
