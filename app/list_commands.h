#pragma once
// The list's commands over its rows, at the end of its context menu: merge
// one row now, merge the failed rows again, stop the waiting merges, remove
// a row (also Delete), clear the list. Which items apply and which rows a
// command reaches are decided from the rows' 状态 alone, with no window.
#include <windows.h>

#include <vector>

#include "app/row_actions.h"
#include "sys/text.h"

enum ListCommand {
    CommandMergeRow = 16,  // 合并此行
    CommandMergeFailed,    // 重新合并失败的行
    CommandStopWaiting,    // 停止等待的合并
    CommandRemoveRow,      // 从列表中移除
    CommandClearList,      // 清空列表
};

// True while a row that reads status waits or runs: it is neither merged
// again nor removed then.
bool RowBusy(const Text& status);

// What the rows read, as far as the list's commands care.
struct ListFacts {
    bool anyFailed = false;   // some row reads 处理失败
    bool anyWaiting = false;  // some row reads 等待中
    bool anyIdle = false;     // some row neither waits nor runs
};
ListFacts ListFactsOf(const TextArray& statuses);

// The list's commands for a row that reads status, in the menu's order,
// each enabled where it applies.
std::vector<RowMenuItem> RowListItems(const Text& status, const ListFacts& list);
// Those that need no row, for the list's empty area.
std::vector<RowMenuItem> ListItems(const ListFacts& list);

// The rows, from the top, that 重新合并失败的行 reaches (those that read
// 处理失败) and that 清空列表 removes (those that neither wait nor run).
std::vector<int> FailedRows(const TextArray& statuses);
std::vector<int> IdleRows(const TextArray& statuses);

// Every row's 状态, from the top.
TextArray StatusColumn(HWND list);

// Runs a command of the list; row is the row whose menu it was chosen from,
// -1 for the list's own.
void RunListCommand(HWND window, int row, ListCommand command);

// Delete in the list: the selected row goes, unless it waits or runs.
void RemoveSelectedRow(HWND window);
