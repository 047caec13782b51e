#include "app/row_actions.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windowsx.h>

#include "app/main_window.h"
#include "jobs/folder_list.h"
#include "jobs/merge_queue.h"
#include "jobs/merge_rules.h"
#include "sys/paths.h"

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

int RowFromBottomOf(HWND window, int row)
{
    return RowFromBottom(ListOf(window), row);
}

std::wstring MergedFileOf(HWND window, int row)
{
    const MergeQueue* merges = MainWindowMerges(window);
    return merges != NULL ? WrittenFile(*merges, RowFromBottomOf(window, row)) : std::wstring();
}

Text ReasonOf(HWND window, int row)
{
    const MergeQueue* merges = MainWindowMerges(window);
    return merges != NULL ? FailureReason(*merges, RowFromBottomOf(window, row)) : Text();
}

std::wstring FolderOf(const std::wstring& path)
{
    const std::wstring::size_type separator = path.find_last_of(L'\\');
    return separator == std::wstring::npos ? path : path.substr(0, separator);
}

bool FileExists(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool OpenWithShell(HWND window, const std::wstring& path)
{
    SHELLEXECUTEINFOW execute = {};
    execute.cbSize = sizeof(execute);
    // No "open with" dialog where nothing is associated: the caller then
    // shows the file in its folder.
    execute.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    execute.hwnd = window;
    execute.lpVerb = L"open";
    execute.lpFile = path.c_str();
    execute.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&execute) != FALSE;
}

// The folder of the file opened with the file selected; the folder alone
// once the file has gone.
void ShowInFolder(HWND window, const std::wstring& file)
{
    if (!FileExists(file)) {
        OpenWithShell(window, FolderOf(file));
        return;
    }
    PIDLIST_ABSOLUTE item = NULL;
    if (SUCCEEDED(SHParseDisplayName(file.c_str(), NULL, &item, 0, NULL))) {
        const HRESULT shown = SHOpenFolderAndSelectItems(item, 0, NULL, 0);
        CoTaskMemFree(item);
        if (SUCCEEDED(shown))
            return;
    }
    const std::wstring arguments = L"/select,\"" + file + L"\"";
    ShellExecuteW(window, L"open", L"explorer.exe", arguments.c_str(), NULL, SW_SHOWNORMAL);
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

bool CopyText(HWND window, const Text& text)
{
    const std::wstring wide = ToWide(text);
    const SIZE_T bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == NULL)
        return false;
    void* target = GlobalLock(memory);
    if (target == NULL) {
        GlobalFree(memory);
        return false;
    }
    CopyMemory(target, wide.c_str(), bytes);
    GlobalUnlock(memory);
    if (!OpenClipboard(window)) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    // The clipboard owns the memory once it has taken it.
    const bool taken = SetClipboardData(CF_UNICODETEXT, memory) != NULL;
    CloseClipboard();
    if (!taken)
        GlobalFree(memory);
    return taken;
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
    POINT point = {GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    int row = -1;
    // The keyboard's menu comes at (-1, -1): two coordinates, not an LPARAM
    // of -1, which a 64-bit LPARAM holding them is not.
    if (point.x == -1 && point.y == -1) {
        row = SelectedRow(list);
        if (row >= 0)
            point = MenuPointOfRow(list, row);
    } else {
        POINT client = point;
        ScreenToClient(list, &client);
        row = RowAt(list, client);
    }
    if (row < 0)
        return;
    HMENU menu = CreatePopupMenu();
    if (menu == NULL)
        return;
    const Text status = Cell(list, row, ColumnStatus);
    for (const RowMenuItem& item : RowMenuItems(status, !MergedFileOf(window, row).empty()))
        AppendMenuA(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED), item.command, item.text);
    // A menu whose owner is not in the foreground would not go away when
    // the user clicks elsewhere.
    SetForegroundWindow(window);
    const int command = static_cast<int>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, 0, window, NULL));
    PostMessageA(window, WM_NULL, 0, 0);
    DestroyMenu(menu);
    if (command != 0)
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
