#pragma once
// A tip over any cell of a row that a merge has ended: why a 处理失败 row
// failed; what an 已处理 row's merged file holds, and where it is. The
// list's own info tip asks only for the first cell (and Wine's shows none),
// so a tooltip of the window's own follows the pointer over the list.
#include <windows.h>
#include <commctrl.h>

#include "app/window_state.h"
#include "jobs/merge_queue.h"

// Creates the tooltip over the list; the list takes it along when it goes.
// The window's state tells the rows' reasons, for as long as the list
// stands.
bool AttachRowTip(HWND window, HWND list, const WindowState& state);

// The list's own info tip, which the list asks for over the first cell:
// nothing for a row that the row tip tells of, so that never two tips show
// at once; the list's own text for the other rows.
void AnswerListInfoTip(const MergeQueue& merges, NMHDR* header);

// The first line of a merged row's tip: how many of the folder's PDF files
// went in, and the merged file's pages where they could be read (pages -1:
// the line says nothing of them, never a guessed number).
Text MergedSummary(int inputs, int pages);

// What the tip says over the row: a failed row's reason; a merged row's
// summary and, on the next line, its merged file under its real name;
// nothing over the other rows.
std::wstring RowTipText(const MergeQueue& merges, HWND list, int row);
