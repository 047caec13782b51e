#pragma once
// What the shell and the clipboard do for the tool, knowing nothing of its
// window but the one that owns what they show.
#include <windows.h>

#include <string>

#include "sys/text.h"

// Opens the file or folder in the program that Windows opens it with; false
// where there is none (no "open with" dialog is shown then).
bool OpenWithShell(HWND owner, const std::wstring& path);

// Opens the folder of the file with the file selected; the folder alone
// once the file has gone.
void ShowInFolder(HWND owner, const std::wstring& file);

// Puts the text on the clipboard, as Unicode; false when it could not.
bool CopyText(HWND owner, const Text& text);
