/*
 * Carries out a row's own commands. RunRowCommand reads the row's RowId, then the row's status or
 * what the queue keeps for that id (WrittenFile, FailureReason), and opens, shows or copies
 * accordingly. RowCopyLine and FailureMessage build the texts it copies and shows.
 */
#include "app/row_actions.h"

#include "app/control_ids.h"
#include "jobs/folder_list.h"
#include "jobs/row_status.h"
#include "sys/paths.h"
#include "sys/shell.h"

namespace {

const wchar_t kBoxTitle[] = L"Quorvane";

void OpenMergedFile(HWND window, const std::wstring& file)
{
    // Empty when the queue has no written file for the row: nothing happens.
    if (file.empty())
        return;
    // If the shell cannot open the file, its folder is shown with the file in it instead.
    if (!OpenWithShell(window, file))
        ShowInFolder(window, file);
}

void ShowFailure(HWND window, HWND list, int row, const Text& reason)
{
    const Text message =
        FailureMessage(GetCellText(list, row, ColumnTitle), GetCellText(list, row, ColumnPath), reason);
    MessageBoxW(window, ToWide(message).c_str(), kBoxTitle, MB_OK | MB_ICONWARNING);
}

void CopyRow(HWND window, HWND list, int row)
{
    TextArray cells;
    // Every column from ColumnNumber to ColumnStatus, in their numeric order.
    for (int column = ColumnNumber; column <= ColumnStatus; ++column)
        cells.push_back(GetCellText(list, row, column));
    CopyText(window, RowCopyLine(cells));
}

}  // namespace

Text RowCopyLine(const TextArray& cells)
{
    Text line;
    // Tab between cells, none at the end: {"1","a","已处理"} gives "1\ta\t已处理".
    for (TextArray::size_type i = 0; i < cells.size(); ++i)
        line += (i > 0 ? "\t" : "") + cells[i];
    return line;
}

Text FailureMessage(const Text& title, const Text& folder, const Text& reason)
{
    // Title line, then the folder, a blank line and the reason.
    return "目录“" + title + "”处理失败：\r\n" + folder + "\r\n\r\n" + reason;
}

void RunRowCommand(HWND window, const MergeQueue& merges, int row, int command)
{
    HWND list = GetDlgItem(window, 超级列表框1);
    // A row of -1 (none) or past the end does nothing.
    if (row < 0 || row >= RowCount(list))
        return;
    const RowId id = RowIdAt(list, row);
    switch (command) {
    case CommandActivateRow: {
        const Text status = GetCellText(list, row, ColumnStatus);
        // Only failed and done rows react; any other status is ignored.
        if (status == kStatusFailed)
            ShowFailure(window, list, row, FailureReason(merges, id));
        else if (status == kStatusDone)
            OpenMergedFile(window, WrittenFile(merges, id));
        break;
    }
    case CommandOpenMerged:
        OpenMergedFile(window, WrittenFile(merges, id));
        break;
    case CommandOpenFolder:
        // Opens the source folder from the row's path cell.
        OpenWithShell(window, ToWide(GetCellText(list, row, ColumnPath)));
        break;
    case CommandOpenOutput: {
        const std::wstring file = WrittenFile(merges, id);
        if (!file.empty())
            ShowInFolder(window, file);
        break;
    }
    case CommandCopyRow:
        CopyRow(window, list, row);
        break;
    case CommandCopyReason: {
        const Text reason = FailureReason(merges, id);
        // With no reason, the clipboard is left as it was.
        if (!reason.empty())
            CopyText(window, reason);
        break;
    }
    }
}
