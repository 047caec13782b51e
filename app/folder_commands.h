#pragma once
#include <windows.h>

#include "sys/text.h"

// The click of 按钮1: the root folder chosen in the folder dialog ("" on
// Cancel), for ScanSourceFolder.
Text ChooseSourceFolder(HWND window);
// The click of 按钮3: the folder that receives the merged files, chosen in
// the folder dialog ("" on Cancel), for UseOutputFolder.
Text ChooseOutputFolder(HWND window);

// What a choice in either dialog does with the chosen folder, also for a
// folder dropped onto the window: the source folder goes into 编辑框1 and
// the subfolders of what the box then holds become rows; the output folder
// goes into 编辑框2.
void ScanSourceFolder(HWND window, const Text& folder);
void UseOutputFolder(HWND window, const Text& folder);
