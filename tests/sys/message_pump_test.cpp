/*
 * Checks DispatchWaitingMessages on a test window whose procedure is swapped for CountingProc,
 * which counts WM_APP and WM_APP + 1 in a shared counter. Each test resets the counter and puts
 * DefWindowProcA back at the end, so the window is left plain for later use.
 */
#include <doctest.h>

#include <windows.h>

#include "support/test_window.h"
#include "sys/message_pump.h"

namespace {

// Shared by the tests and reset before each use.
int dispatched = 0;

// Counts what reaches it; the first message posts a second one.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP) {
        ++dispatched;
        // Posted during dispatch, so only a pump that looks at the queue again after dispatching
        // reaches it.
        PostMessageA(window, WM_APP + 1, 0, 0);
        return 0;
    }
    if (message == WM_APP + 1) {
        ++dispatched;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

TEST_CASE("DispatchWaitingMessages dispatches everything waiting, also what the dispatched messages post")
{
    TestWindow window;
    SetWindowLongPtrA(window.handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc));
    dispatched = 0;
    PostMessageA(window.handle(), WM_APP, 0, 0);
    DispatchWaitingMessages(NULL);
    // The count is 2: the posted WM_APP and the WM_APP + 1 that it posted.
    CHECK(dispatched == 2);
    SetWindowLongPtrA(window.handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA));
}

TEST_CASE("DispatchWaitingMessages leaves the request to end the program for the main loop")
{
    PostQuitMessage(7);
    DispatchWaitingMessages(NULL);
    MSG msg;
    // WM_QUIT must still be in the queue with its exit code, for the main loop to read.
    REQUIRE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    CHECK(msg.message == WM_QUIT);
    CHECK(msg.wParam == 7);
}

TEST_CASE("DispatchWaitingMessages offers each message to the filter, which may take it")
{
    TestWindow window;
    SetWindowLongPtrA(window.handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc));
    dispatched = 0;
    PostMessageA(window.handle(), WM_APP, 0, 0);
    // A filter that returns true takes the message: it is neither dispatched nor left queued,
    // hence a count of 0 and an empty WM_APP..WM_APP + 1 range.
    DispatchWaitingMessages([](const MSG& msg) { return msg.message == WM_APP; });
    CHECK(dispatched == 0);
    MSG msg;
    CHECK_FALSE(PeekMessageA(&msg, NULL, WM_APP, WM_APP + 1, PM_REMOVE));
    SetWindowLongPtrA(window.handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA));
}
