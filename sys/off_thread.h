#pragma once
// A call that may wait on a slow disk or network (a folder on a NAS that
// went offline, a dead network entry on PATH) made where it cannot hold the
// window: on another thread, while the window's thread handles its
// messages until the call is done.
#include <functional>

#include "sys/message_pump.h"

// Runs work on another thread (one kept for such calls, or, for a call made
// while that one is busy, a thread of its own), with the system's
// critical-error boxes ("no disk in drive") off, and returns once it is
// done; meanwhile the calling thread runs pump whenever messages arrive.
// With no pump, work runs on the calling thread (the boxes off there too,
// for its length); so it does where no thread can be had. Called from the
// window's thread alone: the kept thread serves one caller.
void RunAside(const std::function<void()>& work, MessagePump pump);
