#pragma once
// Every wait of the tests waits on a handle or a condition and ends at a
// deadline that only a hang reaches; when it gives up, it says what it
// waited for. A test program's time limit (tests/CMakeLists.txt) leaves
// room for its longest wait.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// What a wait gives a step of the tool's work (a start of pdftk, a folder
// dialog, a message answered): three times what such a step takes on 2
// busy cores stays far below it.
const DWORD kStepDeadlineMs = 60000;

// Where a wait that gave up says so. The test programs make it a failure of
// the test case that runs (tests/test_main.cpp); without that (the run
// command's scripted session, the benchmark's driver) it goes to standard
// error.
void SetGiveUpReport(void (*report)(const std::string& text));
void ReportGiveUp(const std::string& text);

// Handles the thread's messages (a window of this thread may be what
// brings the condition about) until done() holds: true. At the deadline,
// reports "gave up after N s waiting for <what>" and what state() tells
// then, and returns false.
bool WaitUntil(const std::function<bool()>& done, const std::string& what, DWORD deadlineMs = kStepDeadlineMs,
               const std::function<std::string()>& state = nullptr);

// The same for a handle to be signalled (one wait satisfied: an event, a
// process's end, one count of a semaphore).
bool WaitForSignal(HANDLE handle, const std::string& what, DWORD deadlineMs = kStepDeadlineMs);

// Waits until no process runs the program file at path, whatever name it
// was started by: the processes are told by their image file, not by a
// name, and waited for by their handles.
bool WaitForProgramToEnd(const std::string& path, DWORD deadlineMs = kStepDeadlineMs);
