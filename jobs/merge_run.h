#pragma once
// A run over the rows that a merge command chose: it reaches each row that
// still stands, composes its merge (jobs/merge_compose.h) and queues it, or
// marks the row failed.
#include <windows.h>

#include <vector>

#include "jobs/folder_list.h"
#include "jobs/folder_scan.h"
#include "jobs/merge_queue.h"

// A row that a merge command chose: its identity, and where it stood then.
struct ChosenRow {
    RowId row;
    int index;
};

// Every row of the list, from the top.
std::vector<ChosenRow> EveryRow(HWND list);

// One run over the chosen rows, in their order: finds pdftk.exe, reaches
// each row that still stands, composes its merge and queues it, or marks the row failed.
// Rows whose merge still waits or runs keep their place; within the run, a
// row whose output file an earlier row writes is not merged over it. Once
// the waiting merges are stopped (StopWaitingMerges) it reaches no further
// row.
// pump lets the window handle its messages once per row and during each
// listing.
void MergeRows(MergeQueue& queue, const std::vector<ChosenRow>& rows, HWND outputBox, MessagePump pump);

// The click of 合并: the run over every row of the queue's list, from the
// top.
void MergeAll(MergeQueue& queue, HWND outputBox, MessagePump pump);
