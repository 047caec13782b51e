#pragma once
// The main window's controls and commands by their ids: what the window and
// its parts name them by.
#include <windows.h>

#include "jobs/folder_list.h"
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

// The commands on a row: its context menu's own, and Enter.
enum RowCommand {
    CommandOpenMerged = 1,  // 打开合并文件
    CommandOpenFolder,      // 打开所在目录
    CommandOpenOutput,      // 打开存放目录
    CommandCopyRow,         // 复制 (also Ctrl+C)
    CommandCopyReason,      // 复制失败原因
    CommandActivateRow,     // Enter, or a double-click: a failed row's reason, a merged row's file
};

// The list's commands over its rows, at the end of the context menu.
enum ListCommand {
    CommandMergeRow = 16,  // 合并此行
    CommandMergeFailed,    // 重新合并失败的行
    CommandStopWaiting,    // 停止等待的合并
    CommandRemoveRow,      // 从列表中移除 (also Delete)
    CommandClearList,      // 清空列表
};

// The whole text of a control of the main window, and setting it.
inline Text ControlText(HWND window, int id)
{
    return WindowText(GetDlgItem(window, id));
}

inline void SetControlText(HWND window, int id, const Text& text)
{
    SetDlgItemTextA(window, id, text.c_str());
}
