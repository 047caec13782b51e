#pragma once
// A picture of a window as the screen shows it, for the run command's
// session and the documents' screenshot.
#include <windows.h>

#include <string>

// What the screen shows of the window and of its tip (NULL: none), on a
// white ground where the tip reaches past the window, as a 24-bit BMP file;
// false when it could not be written.
bool SaveWindowPicture(HWND window, HWND tip, const std::string& path);
