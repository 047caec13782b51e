#include "app/merge_commands.h"

#include "app/main_window.h"
#include "app/merge_progress.h"
#include "jobs/merge_queue.h"

namespace {

void RunMerge(HWND window, const MergeRequest& request)
{
    MergeQueue* merges = MainWindowMerges(window);
    MergeRuns* runs = MainWindowRuns(window);
    if (merges == NULL || runs == NULL)
        return;
    if (runs->reachingRows) {
        // A second 合并 waiting already reaches every row.
        if (!request.everyRow || runs->next.empty() || !runs->next.back().everyRow)
            runs->next.push_back(request);
        return;
    }
    StartMergeProgress(*merges);
    MergeRequest run = request;
    for (;;) {
        runs->reachingRows = true;
        MergeRows(*merges, run.everyRow ? EveryRow(merges->list) : run.rows, GetDlgItem(window, 编辑框2));
        runs->reachingRows = false;
        if (runs->next.empty())
            break;
        run = runs->next.front();
        runs->next.erase(runs->next.begin());
    }
    ShowMergeProgress(window, *merges, false);
}

}  // namespace

void MergeEveryRow(HWND window)
{
    MergeRequest request;
    request.everyRow = true;
    RunMerge(window, request);
}

void MergeChosenRows(HWND window, const std::vector<ChosenRow>& rows)
{
    MergeRequest request;
    request.rows = rows;
    RunMerge(window, request);
}

void StopWaiting(HWND window)
{
    MergeQueue* merges = MainWindowMerges(window);
    MergeRuns* runs = MainWindowRuns(window);
    if (merges == NULL || runs == NULL)
        return;
    StopWaitingMerges(*merges);
    runs->next.clear();
    ShowMergeProgress(window, *merges, runs->reachingRows);
}
