#pragma once
// The control that has the focus when the main window comes back. A window
// that is not a dialog loses its control's focus on deactivation.
#include <windows.h>

// WM_ACTIVATE: on deactivation the focused control is kept in saved; on
// activation the focus goes back to it, to the first command button at
// first.
void KeepFocus(HWND window, WPARAM activation, HWND& saved);
