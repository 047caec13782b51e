#pragma once
// What the user can do with a row of the list: open its merged file or
// read why it failed (Enter, double-click), its context menu, and copying
// it.
#include <windows.h>

#include <string>
#include <vector>

#include "sys/text.h"

// The context menu's commands.
enum RowCommand {
    CommandOpenMerged = 1,  // 打开合并文件
    CommandOpenFolder,      // 打开所在目录
    CommandOpenOutput,      // 打开存放目录
    CommandCopyRow,         // 复制
    CommandCopyReason,      // 复制失败原因
};

// An item of the context menu: a RowCommand, or a ListCommand
// (app/list_commands.h).
struct RowMenuItem {
    int command;
    const char* text;
    bool enabled;
};

// The context menu of a row whose 状态 reads status; hasMergedFile when a
// merge of the row has written its file.
std::vector<RowMenuItem> RowMenuItems(const Text& status, bool hasMergedFile);

// The row's cells as one line of text, tab-separated.
Text RowCopyLine(const TextArray& cells);

// The message of a failed row's box: the folder, then why.
Text FailureMessage(const Text& title, const Text& folder, const Text& reason);

// Enter on the selected row, or a double-click on a row: a failed row's
// reason in a message box, an 已处理 row's merged file opened; the other
// rows do nothing.
void ActivateRow(HWND window, int row);

// The context menu of the row at the screen point (the selected row, just
// under it, when the point is -1, -1: Shift+F10 or the Menu key): the
// row's own items, then, below a separator, the list's commands (see
// app/list_commands.h). Below the last row, or from the keyboard with no
// row selected, the list's commands that need no row.
void ShowRowMenu(HWND window, HWND list, LPARAM screenPoint);

// Runs a command of the context menu on a row.
void RunRowCommand(HWND window, int row, RowCommand command);

// The selected row, -1 when none is.
int SelectedRow(HWND list);
// The row at a point of the list's client area, -1 when none is there.
int RowAt(HWND list, POINT point);
