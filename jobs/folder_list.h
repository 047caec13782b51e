#pragma once
#include <windows.h>

#include <array>

#include "sys/text.h"

// The table of jobs lives in a report list view: one row per subfolder, with
// the columns below. The control holds the only copy of the rows.
enum FolderListColumn {
    ColumnNumber = 0,  // 序号
    ColumnTitle = 1,   // 目录名称
    ColumnPath = 2,    // 目录路径
    ColumnStatus = 3,  // 状态
};

const int kColumnCount = 4;
// Each column's width in pixels, left to right.
typedef std::array<int, kColumnCount> ColumnWidths;

// Creates the report list with its four columns, empty.
HWND CreateFolderList(HWND parent, int id, int x, int y, int width, int height, const ColumnWidths& widths);
// Gives the columns new widths (the window has moved to a screen of
// another scaling).
void SetColumnWidths(HWND list, const ColumnWidths& widths);

int RowCount(HWND list);
// Inserts a row whose first cell is text, with an identity of its own; the
// index of the new row, -1 when the control refuses it.
int InsertRow(HWND list, int position, const Text& text);
void SetCellText(HWND list, int row, int column, const Text& text);
// The cell's whole text, however long; "" for an empty cell.
Text GetCellText(HWND list, int row, int column);

// The whole text of a control, however long (the folder boxes beside the
// list).
Text WindowText(HWND control);

// A row's identity: given when the row is inserted, kept in the row itself
// (its item's parameter) and never given to another row. Rows go in at the
// top and may be removed, so an index names a row only for a moment; the
// identity names it for as long as it stands.
typedef LPARAM RowId;
const RowId kNoRow = 0;

RowId RowIdAt(HWND list, int row);
// The index of the row of that identity, -1 once it has gone. hint is where
// the caller last saw it: looked at first, since rows seldom move, and a
// search of a long list costs a walk over every row.
int RowIndexOf(HWND list, RowId id, int hint = -1);

// The selected row, -1 when none is.
int SelectedRow(HWND list);
// The row at a point of the list's client area, -1 when none is there.
int RowAt(HWND list, POINT point);
