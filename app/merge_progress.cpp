/*
 * Shows the merge progress in the caption and on the taskbar button. ShowMergeProgress works out
 * whether anything is pending, sets the caption from ProgressCaption, then drives the button
 * through the taskbar seam. The seam holds the system functions unless a test swaps it. Taskbar
 * creates the ITaskbarList3 object at its first use, and EndMergeProgress releases it.
 */
#include "app/merge_progress.h"

#include <string>

namespace {

const char kCaption[] = "Quorvane";

void SystemSetValue(HWND window, ULONGLONG completed, ULONGLONG total);
void SystemSetState(HWND window, TBPFLAG state);
void SystemFlash(HWND window);

const TaskbarSeam kSystemTaskbar = {SystemSetValue, SystemSetState, SystemFlash};
// Every taskbar call goes through this pointer; SetTaskbarSeam(NULL) restores kSystemTaskbar.
const TaskbarSeam* taskbar = &kSystemTaskbar;

// Made at the first progress and kept until the window goes: making it
// costs the system registry look-ups, and the progress changes at every
// merge's end. Without a taskbar (or before Windows 7) there is none.
ITaskbarList3* taskbarList = NULL;
// Records that creation was tried, so a failure is not retried at every progress but only after
// EndMergeProgress resets it.
bool taskbarOpened = false;

ITaskbarList3* Taskbar()
{
    if (taskbarOpened)
        return taskbarList;
    taskbarOpened = true;
    // On either failure taskbarList stays NULL, and both System calls that need it then do
    // nothing.
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, NULL, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                reinterpret_cast<void**>(&taskbarList)))) {
        taskbarList = NULL;
    } else if (FAILED(taskbarList->HrInit())) {
        taskbarList->Release();
        taskbarList = NULL;
    }
    return taskbarList;
}

void SystemSetValue(HWND window, ULONGLONG completed, ULONGLONG total)
{
    if (ITaskbarList3* list = Taskbar())
        list->SetProgressValue(window, completed, total);
}

void SystemSetState(HWND window, TBPFLAG state)
{
    if (ITaskbarList3* list = Taskbar())
        list->SetProgressState(window, state);
}

void SystemFlash(HWND window)
{
    FLASHWINFO flash = {};
    flash.cbSize = sizeof(flash);
    flash.hwnd = window;
    // Until the user brings the window to the front.
    flash.dwFlags = FLASHW_TRAY | FLASHW_TIMERNOFG;
    FlashWindowEx(&flash);
}

// A run still reaching rows counts as pending, whatever the queue holds.
bool Pending(const MergeQueue& queue, bool reachingRows)
{
    return reachingRows || MergesPending(queue);
}

}  // namespace

// For example, reached 5 and ended 2 while pending gives "Quorvane - 合并中 2/5". Done 4 and failed 1
// once finished gives "Quorvane - 已处理 4，处理失败 1".
Text ProgressCaption(const MergeTally& tally, bool pending)
{
    if (tally.reached <= 0)
        return kCaption;
    if (pending)
        return std::string(kCaption) + " - 合并中 " + std::to_string(tally.ended) + "/" +
               std::to_string(tally.reached);
    Text summary = std::string(kCaption) + " - 已处理 " + std::to_string(tally.done) + "，处理失败 " +
                   std::to_string(tally.failed);
    if (tally.cancelled > 0)
        summary += "，已取消 " + std::to_string(tally.cancelled);
    return summary;
}

void SetTaskbarSeam(const TaskbarSeam* seam)
{
    taskbar = seam != NULL ? seam : &kSystemTaskbar;
}

void ShowMergeProgress(HWND window, const MergeQueue& queue, bool reachingRows)
{
    const bool pending = Pending(queue, reachingRows);
    SetWindowTextA(window, ProgressCaption(queue.tally, pending).c_str());
    if (queue.tally.reached <= 0)
        return;
    if (pending) {
        // The bar turns to the error state as soon as one merge has failed, while the others still
        // run.
        taskbar->setState(window, queue.tally.failed > 0 ? TBPF_ERROR : TBPF_NORMAL);
        taskbar->setValue(window, static_cast<ULONGLONG>(queue.tally.ended),
                          static_cast<ULONGLONG>(queue.tally.reached));
        return;
    }
    // Once nothing is pending, the bar is removed; flashing happens only when the window is not in
    // the foreground.
    taskbar->setState(window, TBPF_NOPROGRESS);
    if (GetForegroundWindow() != window)
        taskbar->flash(window);
}

void EndMergeProgress()
{
    if (taskbarList != NULL)
        taskbarList->Release();
    taskbarList = NULL;
    // Lets a later progress create the object again.
    taskbarOpened = false;
}

void ClearMergeSummary(HWND window, const MergeQueue& queue)
{
    // Leaves the "合并中" caption while merges wait or run; the taskbar is not touched.
    if (!MergesPending(queue))
        SetWindowTextA(window, kCaption);
}
