#pragma once
// Handling the messages that wait in the thread's queue, from inside a long
// piece of work on that thread, without waiting for more.
#include <windows.h>

// What lets a window handle its messages from inside a long piece of work
// on its thread: the window's own pump, which knows its keys.
typedef void (*MessagePump)();

// A message that the caller takes before it is dispatched (the keys that a
// window handles itself); true when it was taken.
typedef bool (*MessageFilter)(const MSG& msg);

// Dispatches every message waiting in the thread's queue, also what the
// dispatched ones post, offering each to the filter first. The request to
// end the message loop (WM_QUIT) is left for the main loop.
void DispatchWaitingMessages(MessageFilter filter);
