/*
 * Provides window helpers for tests that run the main window inside the test process: a plain host
 * window, destroying a window and emptying the queue, waiting for the main window's merges while
 * the thread's messages are handled, and asking the main window for a row's info tip as its list
 * would.
 */
#include "support/test_window.h"

#include <commctrl.h>

#include "app/main_window.h"
#include "jobs/folder_list.h"
#include "jobs/merge_queue.h"
#include "support/waits.h"

namespace {
const char kTestWindowClass[] = "QuorvaneTestWindow";
}

TestWindow::TestWindow()
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = kTestWindowClass;
    // For each TestWindow after the first, the class already exists and registration fails; that
    // result is ignored and the existing class is used.
    RegisterClassA(&windowClass);
    handle_ = CreateWindowExA(0, kTestWindowClass, "test", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400,
                              NULL, NULL, GetModuleHandleA(NULL), NULL);
}

TestWindow::~TestWindow()
{
    DestroyWindow(handle_);
}

void DestroyAndDrain(HWND window)
{
    DestroyWindow(window);
    MSG msg;
    // Every waiting message for this thread is removed without being dispatched.
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
    }
}

bool WaitForMerges(HWND mainWindow, DWORD timeoutMs, const std::function<void()>& meanwhile)
{
    const HWND list = GetDlgItem(mainWindow, 超级列表框1);
    return WaitUntil(
        [&] {
            if (meanwhile)
                meanwhile();
            const MergeQueue* merges = MainWindowMerges(mainWindow);
            // A NULL queue counts as finished.
            return merges == NULL || !MergesPending(*merges);
        },
        "the main window's merges to end", timeoutMs,
        [&] {
            // Builds the timeout message from the status column, e.g. "the rows read 已处理, 处理失败".
            std::string statuses = "the rows read";
            for (int row = 0; row < RowCount(list); ++row)
                statuses += (row > 0 ? ", " : " ") + GetCellText(list, row, ColumnStatus);
            return statuses;
        });
}

std::string RowTip(HWND mainWindow, int row, const char* shown)
{
    char text[256];
    lstrcpynA(text, shown, sizeof(text));
    NMLVGETINFOTIPA tip = {};
    tip.hdr.hwndFrom = GetDlgItem(mainWindow, 超级列表框1);
    tip.hdr.idFrom = 超级列表框1;
    tip.hdr.code = LVN_GETINFOTIPA;
    tip.pszText = text;
    tip.cchTextMax = sizeof(text);
    tip.iItem = row;
    // The notification goes to the main window as if it came from its list; the handler may
    // rewrite text in place, up to cchTextMax, and what is left is returned. shown is cut to 255
    // characters by the copy.
    SendMessageA(mainWindow, WM_NOTIFY, 超级列表框1, reinterpret_cast<LPARAM>(&tip));
    return text;
}
