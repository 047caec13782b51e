#include "app/list_commands.h"

#include <commctrl.h>

#include "app/main_window.h"
#include "app/merge_commands.h"
#include "jobs/folder_list.h"
#include "jobs/merge_queue.h"
#include "jobs/merge_rules.h"
#include "jobs/merge_run.h"

namespace {

HWND ListOf(HWND window)
{
    return GetDlgItem(window, 超级列表框1);
}

std::vector<ChosenRow> Chosen(HWND list, const std::vector<int>& rows)
{
    std::vector<ChosenRow> chosen;
    for (int row : rows)
        chosen.push_back({RowIdAt(list, row), row});
    return chosen;
}

// The rows go from the list, and from what the queue keeps of them; the
// other rows keep their numbers and statuses. rows is from the top.
void RemoveRows(HWND window, const std::vector<int>& rows)
{
    HWND list = ListOf(window);
    MergeQueue* merges = MainWindowMerges(window);
    // Painted once, after the batch, as a scan paints its rows.
    const bool many = rows.size() > 1;
    if (many)
        SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    // From the bottom, so that the rows still to go keep their index.
    for (std::vector<int>::const_reverse_iterator row = rows.rbegin(); row != rows.rend(); ++row) {
        const RowId id = RowIdAt(list, *row);
        if (!SendMessageA(list, LVM_DELETEITEM, *row, 0))
            continue;
        if (merges != NULL)
            ForgetRow(*merges, id);
    }
    if (many) {
        SendMessageA(list, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(list, NULL, NULL, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
}

// The row, when it stands and neither waits nor runs.
bool IdleRow(HWND list, int row)
{
    return row >= 0 && row < RowCount(list) && !RowBusy(GetCellText(list, row, ColumnStatus));
}

}  // namespace

bool RowBusy(const Text& status)
{
    return status == kStatusWaiting || status == kStatusRunning;
}

ListFacts ListFactsOf(const TextArray& statuses)
{
    ListFacts facts;
    for (const Text& status : statuses) {
        facts.anyFailed = facts.anyFailed || status == kStatusFailed;
        facts.anyWaiting = facts.anyWaiting || status == kStatusWaiting;
        facts.anyIdle = facts.anyIdle || !RowBusy(status);
    }
    return facts;
}

std::vector<RowMenuItem> RowListItems(const Text& status, const ListFacts& list)
{
    const bool idle = !RowBusy(status);
    return {
        {CommandMergeRow, "合并此行", idle},
        {CommandMergeFailed, "重新合并失败的行", list.anyFailed},
        {CommandStopWaiting, "停止等待的合并", list.anyWaiting},
        {CommandRemoveRow, "从列表中移除", idle},
        {CommandClearList, "清空列表", list.anyIdle},
    };
}

std::vector<RowMenuItem> ListItems(const ListFacts& list)
{
    std::vector<RowMenuItem> items;
    for (const RowMenuItem& item : RowListItems(Text(), list)) {
        if (item.command != CommandMergeRow && item.command != CommandRemoveRow)
            items.push_back(item);
    }
    return items;
}

std::vector<int> FailedRows(const TextArray& statuses)
{
    std::vector<int> rows;
    for (TextArray::size_type row = 0; row < statuses.size(); ++row) {
        if (statuses[row] == kStatusFailed)
            rows.push_back(static_cast<int>(row));
    }
    return rows;
}

std::vector<int> IdleRows(const TextArray& statuses)
{
    std::vector<int> rows;
    for (TextArray::size_type row = 0; row < statuses.size(); ++row) {
        if (!RowBusy(statuses[row]))
            rows.push_back(static_cast<int>(row));
    }
    return rows;
}

TextArray StatusColumn(HWND list)
{
    TextArray statuses;
    for (int row = 0, count = RowCount(list); row < count; ++row)
        statuses.push_back(GetCellText(list, row, ColumnStatus));
    return statuses;
}

void RunListCommand(HWND window, int row, ListCommand command)
{
    HWND list = ListOf(window);
    switch (command) {
    case CommandMergeRow:
        if (IdleRow(list, row))
            MergeChosenRows(window, Chosen(list, {row}));
        break;
    case CommandMergeFailed: {
        const std::vector<int> failed = FailedRows(StatusColumn(list));
        if (!failed.empty())
            MergeChosenRows(window, Chosen(list, failed));
        break;
    }
    case CommandStopWaiting:
        StopWaiting(window);
        break;
    case CommandRemoveRow:
        if (IdleRow(list, row))
            RemoveRows(window, {row});
        break;
    case CommandClearList:
        RemoveRows(window, IdleRows(StatusColumn(list)));
        break;
    }
}

void RemoveSelectedRow(HWND window)
{
    RunListCommand(window, SelectedRow(ListOf(window)), CommandRemoveRow);
}
