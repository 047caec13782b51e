#include "app/row_menu.h"

#include <commctrl.h>
#include <windowsx.h>

#include "app/control_ids.h"
#include "jobs/folder_list.h"

namespace {

// Under the row's first cell, where the keyboard user is looking.
POINT MenuPointOfRow(HWND list, int row)
{
    RECT cell = {};
    cell.left = LVIR_LABEL;
    SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
    POINT point = {cell.left, cell.bottom};
    ClientToScreen(list, &point);
    return point;
}

// The top left of the list's rows, for its own menu from the keyboard.
POINT MenuPointOfList(HWND list)
{
    RECT header = {};
    GetWindowRect(ListView_GetHeader(list), &header);
    POINT point = {0, header.bottom - header.top};
    ClientToScreen(list, &point);
    return point;
}

void AppendItems(HMENU menu, const std::vector<RowMenuItem>& items)
{
    for (const RowMenuItem& item : items)
        AppendMenuA(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED), item.command, item.text);
}

}  // namespace

std::vector<RowMenuItem> RowMenuItems(const Text& status, bool hasMergedFile)
{
    const bool done = status == kStatusDone;
    const bool failed = status == kStatusFailed;
    return {
        {CommandOpenMerged, "打开合并文件", done && hasMergedFile},
        {CommandOpenFolder, "打开所在目录", true},
        {CommandOpenOutput, "打开存放目录", hasMergedFile},
        {CommandCopyRow, "复制", true},
        {CommandCopyReason, "复制失败原因", failed},
    };
}

std::vector<RowMenuItem> RowListItems(const Text& status, const ListFacts& list, bool reachingRows)
{
    const bool idle = !RowBusy(status);
    return {
        {CommandMergeRow, "合并此行", idle},
        {CommandMergeFailed, "重新合并失败的行", list.anyFailed},
        {CommandStopWaiting, "停止等待的合并", list.anyWaiting || reachingRows},
        {CommandRemoveRow, "从列表中移除", idle},
        {CommandClearList, "清空列表", list.anyIdle},
    };
}

std::vector<RowMenuItem> ListItems(const ListFacts& list, bool reachingRows)
{
    std::vector<RowMenuItem> items;
    for (const RowMenuItem& item : RowListItems(Text(), list, reachingRows)) {
        if (item.command != CommandMergeRow && item.command != CommandRemoveRow)
            items.push_back(item);
    }
    return items;
}

MenuChoice ShowRowMenu(HWND window, HWND list, LPARAM screenPoint, const MergeQueue& merges, bool reachingRows)
{
    MenuChoice choice;
    // Each coordinate on its own: on 64-bit Windows the keyboard's point is
    // 0xFFFFFFFF, not an lParam of -1.
    POINT point = {GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    int row = -1;
    if (point.x == -1 && point.y == -1) {
        row = SelectedRow(list);
        point = row >= 0 ? MenuPointOfRow(list, row) : MenuPointOfList(list);
    } else {
        POINT client = point;
        ScreenToClient(list, &client);
        row = RowAt(list, client);
    }
    HMENU menu = CreatePopupMenu();
    if (menu == NULL)
        return choice;
    const ListFacts facts = ListFactsOf(StatusColumn(list));
    if (row >= 0) {
        const Text status = GetCellText(list, row, ColumnStatus);
        AppendItems(menu, RowMenuItems(status, !WrittenFile(merges, RowIdAt(list, row)).empty()));
        AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
        AppendItems(menu, RowListItems(status, facts, reachingRows));
    } else {
        // Below the rows, or no row selected: what needs no row.
        AppendItems(menu, ListItems(facts, reachingRows));
    }
    // A menu whose owner is not in the foreground would not go away when
    // the user clicks elsewhere.
    SetForegroundWindow(window);
    choice.command = static_cast<int>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, 0, window, NULL));
    PostMessageA(window, WM_NULL, 0, 0);
    DestroyMenu(menu);
    choice.row = row;
    return choice;
}
