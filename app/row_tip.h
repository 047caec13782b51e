#pragma once
// The reason of a 处理失败 row in a tip over any of its cells. The list's
// own info tip asks only for the first cell (and Wine's shows none), so a
// tooltip of the window's own follows the pointer over the list.
#include <windows.h>
#include <commctrl.h>

#include "app/window_state.h"
#include "jobs/merge_queue.h"

// Creates the tooltip over the list; the list takes it along when it goes.
// The window's state tells the rows' reasons, for as long as the list
// stands.
bool AttachRowTip(HWND window, HWND list, const WindowState& state);

// The list's own info tip, which the list asks for over the first cell:
// nothing for a failed row, whose reason the row tip shows, so that never
// two tips show at once; the list's own text for the other rows.
void AnswerListInfoTip(const MergeQueue& merges, NMHDR* header);
