#pragma once
// The window's merge commands: 合并 over every row, and the list's commands
// over the rows they choose, all through one run (MergeRows). The window
// handles its messages while a run reaches its rows: a merge command given
// meanwhile is not nested inside that run but runs after it, in turn.
#include <windows.h>

#include <vector>

#include "jobs/merge_run.h"

// One run asked for: over every row as the list stands when it starts, or
// over the rows chosen.
struct MergeRequest {
    bool everyRow = false;
    std::vector<ChosenRow> rows;
};

// What the window keeps of its runs.
struct MergeRuns {
    bool reachingRows = false;         // a run goes through its rows
    std::vector<MergeRequest> next;    // asked for meanwhile, in order
};

// The click of 合并.
void MergeEveryRow(HWND window);
// 合并此行, 重新合并失败的行: each row gets one merge, as 合并 gives it.
void MergeChosenRows(HWND window, const std::vector<ChosenRow>& rows);

// 停止等待的合并: the waiting rows read 已取消 and are never started, the
// run that reaches rows reaches no further one, and the runs asked for
// meanwhile are dropped; merges that run go on to their end.
void StopWaiting(HWND window);
