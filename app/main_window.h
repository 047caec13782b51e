#pragma once
// The main window: it owns its state, hands it to its parts and dispatches
// every message, command and key to the part that handles it.
#include <windows.h>

#include "app/control_ids.h"
#include "app/window_layout.h"
#include "jobs/merge_queue.h"
#include "sys/text.h"

extern const char kMainWindowClass[];

// Creates the main window with all its controls, centred on the primary
// screen and laid out for its DPI, and shows it; NULL when it cannot be
// created. Folders dropped onto it are taken.
HWND CreateMainWindow(HINSTANCE instance);

// The merges that the window keeps (NULL before it is created).
MergeQueue* MainWindowMerges(HWND window);

// A key message for the window, as any message loop takes it off the queue:
// the window's own keys (app/window_keys.h) are handled, and the commands
// they give run; true when the message was taken.
bool HandleWindowKey(HWND window, const MSG& msg);

// Dispatches every message waiting in the thread's queue, the main
// window's keys handled as the message loop handles them: what lets the
// window go on from inside a run.
void PumpWindowMessages();

// Runs the message loop until the window has gone; the loop's exit code.
int RunMessageLoop(HWND window);
