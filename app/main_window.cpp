#include "app/main_window.h"

#include <commctrl.h>

#include "app/folder_commands.h"
#include "app/folder_drop.h"
#include "app/list_commands.h"
#include "app/merge_commands.h"
#include "app/message_loop.h"
#include "app/merge_progress.h"
#include "app/program_end.h"
#include "app/row_actions.h"
#include "app/row_menu.h"
#include "app/row_tip.h"
#include "app/status_colors.h"
#include "app/window_controls.h"
#include "app/window_dpi.h"
#include "app/window_focus.h"
#include "app/window_keys.h"
#include "app/window_state.h"
#include "jobs/folder_list.h"
#include "jobs/merge_schedule.h"
#include "sys/message_pump.h"
#include "sys/newer_calls.h"

const char kMainWindowClass[] = "QuorvaneMainWindow";

namespace {

// In the window's user data: read on every notification of the list, so it
// must be cheap (a window property costs a server call under Wine).
WindowState* StateOf(HWND window)
{
    return reinterpret_cast<WindowState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

HWND ListOf(const WindowState& state)
{
    return GetDlgItem(state.window, 超级列表框1);
}

// The caption and the taskbar button, once the merges have changed.
void ShowProgress(WindowState& state)
{
    if (state.merges)
        ShowMergeProgress(state.window, *state.merges, state.runs.reachingRows);
}

// A scan ends the summary of the last merges.
void ScanFolder(WindowState& state, const Text& folder)
{
    if (state.merges)
        ClearMergeSummary(state.window, *state.merges);
    ScanSourceFolder(state.window, folder);
}

// A command of a button, of a row's context menu or key, or of the list's;
// row is the row it was given on, -1 for none.
void RunCommand(WindowState& state, int command, int row)
{
    switch (command) {
    case 按钮1: ScanFolder(state, ChooseSourceFolder(state.window)); return;
    case 按钮3: UseOutputFolder(state.window, ChooseOutputFolder(state.window)); return;
    case 按钮2:
        if (MergeEveryRow(state))
            ShowProgress(state);
        return;
    case 按钮4: ExitProgram();
    case CommandMergeRow:
        if (MergeRow(state, row))
            ShowProgress(state);
        return;
    case CommandMergeFailed:
        if (MergeFailedRows(state))
            ShowProgress(state);
        return;
    case CommandStopWaiting:
        StopWaiting(state);
        ShowProgress(state);
        return;
    case CommandRemoveRow: RemoveRow(ListOf(state), state.merges.get(), row); return;
    case CommandClearList: ClearList(ListOf(state), state.merges.get()); return;
    }
    if (state.merges)
        RunRowCommand(state.window, *state.merges, row, command);
}

// A key for whichever main window a message taken off the queue is for.
bool TakeWindowKey(const MSG& msg)
{
    HWND window = WindowOfClass(msg, kMainWindowClass);
    return window != NULL && HandleWindowKey(window, msg);
}

LRESULT OnCreate(HWND window)
{
    WindowState* state = new WindowState;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    state->window = window;
    state->pump = PumpWindowMessages;
    const UINT dpi = WindowDpi(window);
    const WindowLayout layout = LayoutAtDpi(dpi);
    if (!CreateControls(window, layout))
        return -1;
    LayOutControls(window, layout, dpi, state->font);
    DragAcceptFiles(window, TRUE);
    HWND list = ListOf(*state);
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    state->merges = CreateMergeQueue(window, list, MergeSlots(static_cast<int>(system.dwNumberOfProcessors)));
    AttachRowTip(window, list, *state);
    return 0;
}

// Closing the window while a run reaches the rows would destroy the list
// that the run reads: then the program ends at once, as 退出 ends it.
LRESULT OnClose(WindowState& state)
{
    if (state.runs.reachingRows)
        ExitProgram();
    DestroyWindow(state.window);
    return 0;
}

// Merges that run go on by themselves; those that wait are never started.
LRESULT OnDestroy(WindowState& state)
{
    DestroyMergeQueue(state.merges);
    EndMergeProgress();
    PostQuitMessage(0);
    return 0;
}

LRESULT OnNcDestroy(HWND window)
{
    delete StateOf(window);
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    return 0;
}

LRESULT OnMergeEndedMessage(WindowState& state, LPARAM notice)
{
    if (state.merges && OnMergeEnded(*state.merges, notice))
        ShowProgress(state);
    return 0;
}

LRESULT OnTimer(WindowState& state, UINT_PTR timer)
{
    if (timer == kMergeSweepTimer && state.merges && SweepMerges(*state.merges))
        ShowProgress(state);
    return 0;
}

// Notifications of the folder list: its cells' colours, its own info tip,
// a double-click on a row.
LRESULT OnNotify(WindowState& state, NMHDR* header)
{
    // By its handle: the tip's notifications carry the list's handle as
    // their id.
    const MergeQueue* merges = state.merges.get();
    if (merges == NULL || header->hwndFrom != merges->list)
        return 0;
    switch (header->code) {
    case NM_CUSTOMDRAW: return DrawListCell(*reinterpret_cast<NMLVCUSTOMDRAW*>(header));
    case LVN_GETINFOTIPA:
    case LVN_GETINFOTIPW: AnswerListInfoTip(*merges, header); break;
    case NM_DBLCLK:
        RunCommand(state, CommandActivateRow,
                   RowAt(header->hwndFrom, reinterpret_cast<NMITEMACTIVATE*>(header)->ptAction));
        break;
    }
    return 0;
}

LRESULT OnContextMenu(WindowState& state, HWND target, LPARAM point)
{
    if (target != ListOf(state) || !state.merges)
        return 0;
    const MenuChoice choice = ShowRowMenu(state.window, target, point, *state.merges, state.runs.reachingRows);
    if (choice.command != 0)
        RunCommand(state, choice.command, choice.row);
    return 0;
}

LRESULT OnDpiChanged(WindowState& state, WPARAM wParam, LPARAM lParam)
{
    const UINT dpi = LOWORD(wParam);
    if (dpi != 0)
        TakeDpi(state.window, reinterpret_cast<const RECT*>(lParam), LayoutAtDpi(dpi), dpi, state.font);
    return 0;
}

// Onto 编辑框2 the first folder becomes the output folder; anywhere else
// each is scanned in turn.
LRESULT OnDropFiles(WindowState& state, HDROP drop)
{
    const DroppedFolders dropped = TakeDroppedFolders(state.window, drop);
    if (dropped.folders.empty())
        return 0;
    if (dropped.ontoOutputBox) {
        UseOutputFolder(state.window, dropped.folders.front());
        return 0;
    }
    for (const Text& folder : dropped.folders)
        ScanFolder(state, folder);
    return 0;
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
        return OnCreate(window);
    WindowState* state = StateOf(window);
    if (state == NULL)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED)
            RunCommand(*state, LOWORD(wParam), -1);
        return 0;
    case WM_ACTIVATE:
        KeepFocus(window, wParam, state->focus);
        return 0;
    case WM_CLOSE: return OnClose(*state);
    case WM_DESTROY: return OnDestroy(*state);
    case WM_NCDESTROY: return OnNcDestroy(window);
    case WM_NOTIFY: return OnNotify(*state, reinterpret_cast<NMHDR*>(lParam));
    case WM_CONTEXTMENU: return OnContextMenu(*state, reinterpret_cast<HWND>(wParam), lParam);
    case WM_DPICHANGED: return OnDpiChanged(*state, wParam, lParam);
    case WM_DROPFILES: return OnDropFiles(*state, reinterpret_cast<HDROP>(wParam));
    case WM_TIMER: return OnTimer(*state, wParam);
    case kMergeEndedMessage: return OnMergeEndedMessage(*state, lParam);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterMainWindowClass(HINSTANCE instance)
{
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(NULL, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kMainWindowClass;
    return RegisterClassExA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

HWND CreateMainWindow(HINSTANCE instance)
{
    if (!RegisterMainWindowClass(instance))
        return NULL;
    const UINT dpi = SystemDpi();
    const WindowLayout layout = LayoutAtDpi(dpi);
    POINT origin = CenteredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), dpi);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    HWND window = CreateWindowExA(0, kMainWindowClass, "Quorvane", style, origin.x, origin.y,
                                  layout.width, layout.height, NULL, NULL, instance, NULL);
    if (window == NULL)
        return NULL;
    // Sized for the system's DPI, its screen may have another (the primary
    // screen's scaling changed since the user signed in).
    const UINT own = WindowDpi(window);
    if (own != dpi)
        FitWindow(window, CenteredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), own),
                  LayoutAtDpi(own), own, StateOf(window)->font);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return window;
}

MergeQueue* MainWindowMerges(HWND window)
{
    WindowState* state = StateOf(window);
    return state != NULL ? state->merges.get() : NULL;
}

bool HandleWindowKey(HWND window, const MSG& msg)
{
    const WindowKey key = KeyOfWindow(window, msg);
    WindowState* state = StateOf(window);
    if (key.command != 0 && state != NULL)
        RunCommand(*state, key.command, SelectedRow(ListOf(*state)));
    return key.taken;
}

void PumpWindowMessages()
{
    DispatchWaitingMessages(TakeWindowKey);
}

int RunMessageLoop(HWND window)
{
    return RunMessageLoop(window, HandleWindowKey);
}
