#include "app/list_commands.h"

#include <commctrl.h>

#include <vector>

#include "jobs/folder_list.h"
#include "jobs/row_status.h"

namespace {

// The rows go from the list, and from what the queue keeps of them. rows is
// from the top.
void RemoveRows(HWND list, MergeQueue* merges, const std::vector<int>& rows)
{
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

}  // namespace

void RemoveRow(HWND list, MergeQueue* merges, int row)
{
    if (row >= 0 && row < RowCount(list) && !RowBusy(GetCellText(list, row, ColumnStatus)))
        RemoveRows(list, merges, {row});
}

void ClearList(HWND list, MergeQueue* merges)
{
    RemoveRows(list, merges, IdleRows(StatusColumn(list)));
}
