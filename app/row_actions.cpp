#include "app/row_actions.h"

#include <commctrl.h>
#include <windowsx.h>

#include "app/list_commands.h"
#include "app/main_window.h"
#include "jobs/folder_list.h"
#include "jobs/merge_queue.h"
#include "jobs/merge_rules.h"
#include "sys/paths.h"
#include "sys/shell.h"

namespace {

const wchar_t kBoxTitle[] = L"Quorvane";

Text Cell(HWND list, int row, int column)
{
    return GetCellText(list, row, column);
}

HWND ListOf(HWND window)
{
    return GetDlgItem(window, 超级列表框1);
}

RowId RowIdOf(HWND window, int row)
{
    return RowIdAt(ListOf(window), row);
}

std::wstring MergedFileOf(HWND window, int row)
{
    const MergeQueue* merges = MainWindowMerges(window);
    return merges != NULL ? WrittenFile(*merges, RowIdOf(window, row)) : std::wstring();
}

Text ReasonOf(HWND window, int row)
{
    const MergeQueue* merges = MainWindowMerges(window);
    return merges != NULL ? FailureReason(*merges, RowIdOf(window, row)) : Text();
}

void OpenMergedFile(HWND window, int row)
{
    const std::wstring file = MergedFileOf(window, row);
    if (file.empty())
        return;
    if (!OpenWithShell(window, file))
        ShowInFolder(window, file);
}

void ShowFailure(HWND window, int row)
{
    HWND list = ListOf(window);
    const Text message = FailureMessage(Cell(list, row, ColumnTitle), Cell(list, row, ColumnPath),
                                        ReasonOf(window, row));
    MessageBoxW(window, ToWide(message).c_str(), kBoxTitle, MB_OK | MB_ICONWARNING);
}

void CopyRow(HWND window, int row)
{
    HWND list = ListOf(window);
    TextArray cells;
    for (int column = ColumnNumber; column <= ColumnStatus; ++column)
        cells.push_back(Cell(list, row, column));
    CopyText(window, RowCopyLine(cells));
}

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

Text RowCopyLine(const TextArray& cells)
{
    Text line;
    for (TextArray::size_type i = 0; i < cells.size(); ++i)
        line += (i > 0 ? "\t" : "") + cells[i];
    return line;
}

Text FailureMessage(const Text& title, const Text& folder, const Text& reason)
{
    return "目录“" + title + "”处理失败：\r\n" + folder + "\r\n\r\n" + reason;
}

int SelectedRow(HWND list)
{
    return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

int RowAt(HWND list, POINT point)
{
    LVHITTESTINFO hit = {};
    hit.pt = point;
    SendMessageA(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    return (hit.flags & LVHT_ONITEM) ? hit.iItem : -1;
}

void ActivateRow(HWND window, int row)
{
    if (row < 0 || row >= RowCount(ListOf(window)))
        return;
    const Text status = Cell(ListOf(window), row, ColumnStatus);
    if (status == kStatusFailed)
        ShowFailure(window, row);
    else if (status == kStatusDone)
        OpenMergedFile(window, row);
}

void ShowRowMenu(HWND window, HWND list, LPARAM screenPoint)
{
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
        return;
    const ListFacts facts = ListFactsOf(StatusColumn(list));
    if (row >= 0) {
        const Text status = Cell(list, row, ColumnStatus);
        AppendItems(menu, RowMenuItems(status, !MergedFileOf(window, row).empty()));
        AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
        AppendItems(menu, RowListItems(status, facts));
    } else {
        // Below the rows, or no row selected: what needs no row.
        AppendItems(menu, ListItems(facts));
    }
    // A menu whose owner is not in the foreground would not go away when
    // the user clicks elsewhere.
    SetForegroundWindow(window);
    const int command = static_cast<int>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, 0, window, NULL));
    PostMessageA(window, WM_NULL, 0, 0);
    DestroyMenu(menu);
    if (command >= CommandMergeRow)
        RunListCommand(window, row, static_cast<ListCommand>(command));
    else if (command != 0)
        RunRowCommand(window, row, static_cast<RowCommand>(command));
}

void RunRowCommand(HWND window, int row, RowCommand command)
{
    HWND list = ListOf(window);
    if (row < 0 || row >= RowCount(list))
        return;
    switch (command) {
    case CommandOpenMerged:
        OpenMergedFile(window, row);
        break;
    case CommandOpenFolder:
        OpenWithShell(window, ToWide(Cell(list, row, ColumnPath)));
        break;
    case CommandOpenOutput: {
        const std::wstring file = MergedFileOf(window, row);
        if (!file.empty())
            ShowInFolder(window, file);
        break;
    }
    case CommandCopyRow:
        CopyRow(window, row);
        break;
    case CommandCopyReason: {
        const Text reason = ReasonOf(window, row);
        if (!reason.empty())
            CopyText(window, reason);
        break;
    }
    }
}
