#include "jobs/folder_list.h"

#include <commctrl.h>

#include <climits>
#include <new>

namespace {

const char* const kColumnTitles[kColumnCount] = {"序号", "目录名称", "目录路径", "状态"};

// The identity of the last row inserted, in any list of the process.
RowId lastRowId = kNoRow;

void AddColumns(HWND list, const ColumnWidths& widths)
{
    for (int index = 0; index < kColumnCount; ++index) {
        LVCOLUMNA column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = widths[index];
        column.pszText = const_cast<char*>(kColumnTitles[index]);
        column.iSubItem = index;
        SendMessageA(list, LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&column));
    }
}

}  // namespace

HWND CreateFolderList(HWND parent, int id, int x, int y, int width, int height, const ColumnWidths& widths)
{
    INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);

    // No sorting style: a row stays at the index it was inserted at.
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL;
    HWND list = CreateWindowExA(WS_EX_STATICEDGE, WC_LISTVIEWA, "", style, x, y, width, height,
                                parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleA(NULL), NULL);
    if (list == NULL)
        return NULL;
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, ~0u, LVS_EX_INFOTIP | LVS_EX_SUBITEMIMAGES);
    SendMessageA(list, LVM_SETTEXTCOLOR, 0, RGB(0, 0, 0));
    SendMessageA(list, LVM_SETTEXTBKCOLOR, 0, RGB(255, 255, 255));
    SendMessageA(list, LVM_SETBKCOLOR, 0, RGB(255, 255, 255));
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    AddColumns(list, widths);
    return list;
}

void SetColumnWidths(HWND list, const ColumnWidths& widths)
{
    for (int index = 0; index < kColumnCount; ++index)
        SendMessageA(list, LVM_SETCOLUMNWIDTH, index, MAKELPARAM(widths[index], 0));
}

int RowCount(HWND list)
{
    return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
}

int InsertRow(HWND list, int position, const Text& text)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE | LVIF_INDENT;
    item.iItem = position;
    item.iSubItem = 0;
    item.pszText = const_cast<char*>(text.c_str());
    // No image; -1 would be I_IMAGECALLBACK and make the list ask its
    // parent for one on every paint.
    item.iImage = I_IMAGENONE;
    item.lParam = ++lastRowId;
    return static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

void SetCellText(HWND list, int row, int column, const Text& text)
{
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text.c_str());
    SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

Text GetCellText(HWND list, int row, int column)
{
    try {
        std::string buffer(512, '\0');
        for (;;) {
            LVITEMA item = {};
            item.iSubItem = column;
            item.pszText = &buffer[0];
            item.cchTextMax = static_cast<int>(buffer.size());
            buffer[0] = '\0';
            int copied = static_cast<int>(SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item)));
            // A double-byte character that does not fit is left out whole,
            // so a cut text may fill the buffer but two bytes. (Wine leaves
            // such a cut unterminated; the string's own terminator past the
            // buffer ends it there.)
            int size = static_cast<int>(buffer.size());
            if (copied < size - 2 || size > INT_MAX / 2)
                break;
            buffer.assign(static_cast<std::string::size_type>(size) * 2, '\0');
        }
        return Text(buffer.c_str());
    } catch (const std::bad_alloc&) {
        // No memory for a longer buffer: a cut text would name another
        // folder, so give none.
        return Text();
    }
}

Text WindowText(HWND control)
{
    const int length = GetWindowTextLengthA(control);
    if (length <= 0)
        return Text();
    Text text(static_cast<Text::size_type>(length) + 1, '\0');
    text.resize(static_cast<Text::size_type>(GetWindowTextA(control, &text[0], length + 1)));
    return text;
}

RowId RowIdAt(HWND list, int row)
{
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (row < 0 || !SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return kNoRow;
    return item.lParam;
}

int RowIndexOf(HWND list, RowId id, int hint)
{
    if (id == kNoRow)
        return -1;
    if (hint >= 0 && hint < RowCount(list) && RowIdAt(list, hint) == id)
        return hint;
    LVFINDINFOA find = {};
    find.flags = LVFI_PARAM;
    find.lParam = id;
    return static_cast<int>(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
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
