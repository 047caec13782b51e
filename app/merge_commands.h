#pragma once
// The window's merge commands: 合并 over every row, and the list's commands
// that merge rows or stop the waiting merges, all through one run at a time
// (MergeRows). The window handles its messages while a run reaches its
// rows: a merge command given meanwhile is not nested inside that run but
// runs after it, in turn. Each merge command is true when it went through
// rows (not when it waits behind the run that does): the window then shows
// the progress.
#include <windows.h>

#include "app/window_state.h"

// The click of 合并.
bool MergeEveryRow(WindowState& state);
// 合并此行: the row gets one merge, as 合并 gives it, unless it waits or
// runs.
bool MergeRow(WindowState& state, int row);
// 重新合并失败的行: each row that reads 处理失败 when its run starts gets
// one merge.
bool MergeFailedRows(WindowState& state);

// 停止等待的合并: the waiting rows read 已取消 and are never started, the
// run that reaches rows reaches no further one, and the runs asked for
// meanwhile are dropped; merges that run go on to their end.
void StopWaiting(WindowState& state);
