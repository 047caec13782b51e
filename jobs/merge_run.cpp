#include "jobs/merge_run.h"

#include "jobs/merge_compose.h"
#include "jobs/merge_schedule.h"
#include "jobs/reason_texts.h"
#include "sys/off_thread.h"
#include "sys/pdftk_search.h"

std::vector<ChosenRow> EveryRow(HWND list)
{
    std::vector<ChosenRow> rows;
    for (int index = 0, count = RowCount(list); index < count; ++index)
        rows.push_back({RowIdAt(list, index), index});
    return rows;
}

void MergeRows(MergeQueue& queue, const std::vector<ChosenRow>& rows, HWND outputBox, MessagePump pump)
{
    // The rows as they stood when chosen: rows that a scan adds meanwhile
    // wait for the next run, rows that go are left out.
    if (rows.empty())
        return;
    const int stops = queue.stops;
    TextArray runOutputs;
    std::vector<RowId> runRows;
    TextArray files;
    // Once per run, not per row: a run of thousands of rows looks for
    // pdftk.exe, and at each folder on the way, no more than a run of one.
    // Off the window's thread: a PATH entry on a network that is gone holds
    // the search until the network gives up.
    MergeRunContext run;
    RunAside([&run]() { run.pdftkFolder = FindPdftkFolder(); }, pump);
    run.pump = pump;
    run.stopped = [&queue, stops]() { return queue.stops != stops; };
    if (queue.stops != stops)
        return;
    // How far the rows have moved since they were chosen (rows inserted or
    // removed above them): where the next row is looked for first.
    int shift = 0;
    for (const ChosenRow& chosen : rows) {
        // Once per row as well: a run over folders without PDF files must
        // not freeze the window.
        if (pump != NULL)
            pump();
        if (queue.stops != stops)
            return;
        const RowId row = chosen.row;
        if (MergeQueued(queue, row))
            continue;
        const int index = RowIndexOf(queue.list, row, chosen.index + shift);
        if (index < 0)
            continue;
        const RowMerge merge = ComposeRowMerge(queue.list, row, index, outputBox, files, run);
        // The window handled its messages while the files were listed.
        if (queue.stops != stops)
            return;
        if (merge.gone)
            continue;
        shift = merge.job.rowHint - chosen.index;
        if (!merge.failure.empty()) {
            FailRow(queue, row, merge.job.rowHint, merge.failure);
            continue;
        }
        const int earlier = EarlierWriter(runOutputs, merge.job.output);
        const int earlierIndex = earlier >= 0 ? RowIndexOf(queue.list, runRows[earlier]) : -1;
        if (earlierIndex >= 0) {
            FailRow(queue, row, merge.job.rowHint, SameOutputReason(GetCellText(queue.list, earlierIndex, ColumnPath)));
        } else {
            runOutputs.push_back(merge.job.output);
            runRows.push_back(row);
            QueueMerge(queue, merge.job);
        }
    }
}

void MergeAll(MergeQueue& queue, HWND outputBox, MessagePump pump)
{
    MergeRows(queue, EveryRow(queue.list), outputBox, pump);
}
