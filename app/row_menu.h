#pragma once
// The list's context menu: a row's own commands, then, below a separator,
// the list's commands over its rows. Which items it holds and which are
// greyed is decided from the rows' 状态 alone, with no window.
#include <windows.h>

#include <vector>

#include "jobs/merge_queue.h"
#include "jobs/row_status.h"
#include "sys/text.h"

// An item of the menu: a RowCommand or a ListCommand (app/control_ids.h).
struct RowMenuItem {
    int command;
    const char* text;
    bool enabled;
};

// The row's own items, for a row whose 状态 reads status; hasMergedFile
// when a merge of the row has written its file.
std::vector<RowMenuItem> RowMenuItems(const Text& status, bool hasMergedFile);

// The list's commands for a row that reads status, in the menu's order,
// each enabled where it applies; reachingRows while a run still reaches
// rows (停止等待的合并 then stops it, before any row reads 等待中).
std::vector<RowMenuItem> RowListItems(const Text& status, const ListFacts& list, bool reachingRows = false);
// Those that need no row, for the list's empty area.
std::vector<RowMenuItem> ListItems(const ListFacts& list, bool reachingRows = false);

// What the user chose from the menu: a command (0 for none) and the row it
// was chosen on (-1 for the list's own menu).
struct MenuChoice {
    int command = 0;
    int row = -1;
};

// Shows the menu of the row at the screen point (the selected row, just
// under it, when the point is -1, -1: Shift+F10 or the Menu key); below the
// last row, or from the keyboard with no row selected, the list's commands
// that need no row. merges tell which rows have a merged file.
MenuChoice ShowRowMenu(HWND window, HWND list, LPARAM screenPoint, const MergeQueue& merges, bool reachingRows);
