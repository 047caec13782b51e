#pragma once
#include <windows.h>

#include "jobs/merge_queue.h"
#include "sys/newer_calls.h"
#include "sys/text.h"

// The controls of the main window, by the names of its form.
enum ControlId {
    编辑框1 = 101,      // source folder box
    按钮1 = 102,        // 选择文件目录
    编辑框2 = 103,      // output folder box
    按钮3 = 104,        // 设定存放目录
    超级列表框1 = 105,  // the folder list
    按钮2 = 106,        // 合并
    按钮4 = 107,        // 退出
};

extern const char kMainWindowClass[];

// The top-left corner that centres the main window, at dpi, on a screen of
// the given size.
POINT CenteredOrigin(int screenWidth, int screenHeight, UINT dpi = kDefaultDpi);

// The merges that the window keeps (NULL before it is created).
MergeQueue* MainWindowMerges(HWND window);
// Its runs over the rows (app/merge_commands.h; NULL before it is created).
struct MergeRuns;
MergeRuns* MainWindowRuns(HWND window);

// Creates the main window with all its controls, centred on the primary
// screen and laid out for its DPI, and shows it; NULL when it cannot be
// created. Folders dropped onto it are taken.
HWND CreateMainWindow(HINSTANCE instance);

// The whole text of a control of the main window, and setting it.
Text ControlText(HWND window, int id);
void SetControlText(HWND window, int id, const Text& text);

// Runs the message loop until the window has gone; the loop's exit code.
int RunMessageLoop(HWND window);
