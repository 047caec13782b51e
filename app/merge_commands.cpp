/*
 * Turns the window's merge commands into MergeRequests and runs them one loop at a time. While a
 * run reaches rows (runs.reachingRows), a new request goes into runs.next instead of nesting. The
 * loop that is already running takes each queued request in turn once its own MergeRows returns.
 * RowsOf picks a request's rows only when its turn comes, so it sees what earlier runs left.
 * StopWaiting empties that queue.
 */
#include "app/merge_commands.h"

#include <vector>

#include "app/control_ids.h"
#include "jobs/folder_list.h"
#include "jobs/merge_run.h"
#include "jobs/row_status.h"

namespace {

// Pairs each index with the RowId at it when the request is made.
std::vector<ChosenRow> Chosen(HWND list, const std::vector<int>& rows)
{
    std::vector<ChosenRow> chosen;
    for (int row : rows)
        chosen.push_back({RowIdAt(list, row), row});
    return chosen;
}

// The rows a run reaches, chosen when it starts: a run that waited behind
// another sees the rows as that one left them.
std::vector<ChosenRow> RowsOf(HWND list, const MergeRequest& request)
{
    switch (request.over) {
    case MergeRequest::EveryRow: return EveryRow(list);
    case MergeRequest::FailedRows: return Chosen(list, FailedRows(StatusColumn(list)));
    case MergeRequest::ChosenRows: break;
    }
    return request.rows;
}

// True only for the call that ran the loop, after every queued run has gone through. For example,
// 合并, 重新合并失败的行 and 合并 given during one run queue three requests, but two 合并 in a row queue one.
bool RunMerge(WindowState& state, const MergeRequest& request)
{
    if (!state.merges)
        return false;
    MergeRuns& runs = state.runs;
    if (runs.reachingRows) {
        // A second 合并 waiting already reaches every row.
        if (request.over != MergeRequest::EveryRow || runs.next.empty() ||
            runs.next.back().over != MergeRequest::EveryRow)
            runs.next.push_back(request);
        return false;
    }
    MergeQueue& merges = *state.merges;
    StartCount(merges);
    MergeRequest run = request;
    for (;;) {
        // Set around each MergeRows, so that commands arriving through state.pump meanwhile are
        // queued.
        runs.reachingRows = true;
        MergeRows(merges, RowsOf(merges.list, run), GetDlgItem(state.window, 编辑框2), state.pump);
        runs.reachingRows = false;
        if (runs.next.empty())
            break;
        // First in, first out.
        run = runs.next.front();
        runs.next.erase(runs.next.begin());
    }
    return true;
}

}  // namespace

bool MergeEveryRow(WindowState& state)
{
    return RunMerge(state, MergeRequest());
}

bool MergeRow(WindowState& state, int row)
{
    HWND list = GetDlgItem(state.window, 超级列表框1);
    // Out of range or busy: nothing is queued.
    if (row < 0 || row >= RowCount(list) || RowBusy(GetCellText(list, row, ColumnStatus)))
        return false;
    MergeRequest request;
    request.over = MergeRequest::ChosenRows;
    request.rows = Chosen(list, {row});
    return RunMerge(state, request);
}

bool MergeFailedRows(WindowState& state)
{
    // Behind a run, the rows are chosen when it ends: it may mend some.
    if (!state.runs.reachingRows && FailedRows(StatusColumn(GetDlgItem(state.window, 超级列表框1))).empty())
        return false;
    MergeRequest request;
    request.over = MergeRequest::FailedRows;
    return RunMerge(state, request);
}

void StopWaiting(WindowState& state)
{
    if (!state.merges)
        return;
    StopWaitingMerges(*state.merges);
    // The running loop then finds next empty and stops after its current MergeRows.
    state.runs.next.clear();
}
