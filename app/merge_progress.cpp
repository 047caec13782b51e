#include "app/merge_progress.h"

#include <string>

namespace {

const char kCaption[] = "Quorvane";

void SystemSetValue(HWND window, ULONGLONG completed, ULONGLONG total);
void SystemSetState(HWND window, TBPFLAG state);
void SystemFlash(HWND window);

const TaskbarSeam kSystemTaskbar = {SystemSetValue, SystemSetState, SystemFlash};
const TaskbarSeam* taskbar = &kSystemTaskbar;

// A taskbar list for each call: progress changes once per ended merge, and
// without a taskbar (or before Windows 7) there is simply none.
ITaskbarList3* OpenTaskbar()
{
    ITaskbarList3* list = NULL;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, NULL, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                reinterpret_cast<void**>(&list))))
        return NULL;
    if (FAILED(list->HrInit())) {
        list->Release();
        return NULL;
    }
    return list;
}

void SystemSetValue(HWND window, ULONGLONG completed, ULONGLONG total)
{
    if (ITaskbarList3* list = OpenTaskbar()) {
        list->SetProgressValue(window, completed, total);
        list->Release();
    }
}

void SystemSetState(HWND window, TBPFLAG state)
{
    if (ITaskbarList3* list = OpenTaskbar()) {
        list->SetProgressState(window, state);
        list->Release();
    }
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

bool Pending(const MergeQueue& queue, bool reachingRows)
{
    return reachingRows || MergesPending(queue);
}

}  // namespace

Text ProgressCaption(const MergeTally& tally, bool pending)
{
    if (tally.reached <= 0)
        return kCaption;
    if (pending)
        return std::string(kCaption) + " - 合并中 " + std::to_string(tally.ended) + "/" +
               std::to_string(tally.reached);
    return std::string(kCaption) + " - 已处理 " + std::to_string(tally.done) + "，处理失败 " +
           std::to_string(tally.failed);
}

void SetTaskbarSeam(const TaskbarSeam* seam)
{
    taskbar = seam != NULL ? seam : &kSystemTaskbar;
}

void StartMergeProgress(MergeQueue& queue)
{
    if (!MergesPending(queue))
        queue.tally = MergeTally();
}

void ShowMergeProgress(HWND window, const MergeQueue& queue, bool reachingRows)
{
    const bool pending = Pending(queue, reachingRows);
    SetWindowTextA(window, ProgressCaption(queue.tally, pending).c_str());
    if (queue.tally.reached <= 0)
        return;
    if (pending) {
        taskbar->setState(window, queue.tally.failed > 0 ? TBPF_ERROR : TBPF_NORMAL);
        taskbar->setValue(window, static_cast<ULONGLONG>(queue.tally.ended),
                          static_cast<ULONGLONG>(queue.tally.reached));
        return;
    }
    taskbar->setState(window, TBPF_NOPROGRESS);
    if (GetForegroundWindow() != window)
        taskbar->flash(window);
}

void ClearMergeSummary(HWND window, const MergeQueue& queue)
{
    if (!MergesPending(queue))
        SetWindowTextA(window, kCaption);
}
