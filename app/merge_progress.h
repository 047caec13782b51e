#pragma once
// The progress of the merges in the caption and on the taskbar button.
#include <windows.h>
#include <shobjidl.h>

#include "jobs/merge_queue.h"
#include "sys/text.h"

// The caption for this tally: "Quorvane" while no row has been reached,
// "Quorvane - 合并中 m/n" while merges wait or run, and the summary once the
// last has ended ("，已取消 n" only where rows were stopped).
Text ProgressCaption(const MergeTally& tally, bool pending);

// What the progress does with the taskbar button. The system's goes
// through ITaskbarList3 and FlashWindowEx; tests put their own in place.
struct TaskbarSeam {
    void (*setValue)(HWND window, ULONGLONG completed, ULONGLONG total);
    void (*setState)(HWND window, TBPFLAG state);
    void (*flash)(HWND window);
};
// NULL puts the system's back.
void SetTaskbarSeam(const TaskbarSeam* seam);

// Shows the tally after the queue has changed (a run has reached its rows,
// a merge has ended); reachingRows while a run still reaches them. Once
// nothing waits or runs: the summary, no progress on the taskbar, and the
// button flashes when the window is not in the foreground.
void ShowMergeProgress(HWND window, const MergeQueue& queue, bool reachingRows);

// A scan ends the summary: the caption is "Quorvane" again, unless merges
// still wait or run.
void ClearMergeSummary(HWND window, const MergeQueue& queue);

// The window goes: what the progress keeps of the taskbar goes with it.
void EndMergeProgress();
