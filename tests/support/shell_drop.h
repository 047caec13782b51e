#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Where a drop lands on the main window.
enum DropPlace { OntoList, OntoOutputBox, OntoTitleBar };

// A drop as the shell makes it: a DROPFILES header, then the wide names,
// each ended by a NUL and the list by one more, in moveable global memory
// that the receiver frees. An HDROP cannot cross processes, so the tests
// drop onto a main window of their own process.
HDROP MakeDrop(HWND window, const std::vector<std::wstring>& names, DropPlace place);

// Sends that drop to the window.
void Drop(HWND window, const std::vector<std::wstring>& names, DropPlace place);
