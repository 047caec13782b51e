#include "app/main_window.h"

#include <commctrl.h>

#include <memory>
#include <string>

#include "app/folder_commands.h"
#include "app/folder_drop.h"
#include "app/merge_commands.h"
#include "app/merge_progress.h"
#include "app/program_end.h"
#include "app/row_actions.h"
#include "app/row_tip.h"
#include "app/status_colors.h"
#include "app/window_dpi.h"
#include "app/window_keys.h"
#include "app/window_layout.h"
#include "jobs/folder_list.h"
#include "jobs/folder_scan.h"
#include "jobs/merge_queue.h"
#include "jobs/merge_rules.h"
#include "sys/newer_calls.h"
#include "sys/paths.h"

const char kMainWindowClass[] = "QuorvaneMainWindow";

namespace {

struct ControlKind {
    int id;
    const char* className;  // NULL: the folder list
    const char* text;
};

// In creation order, which is also the Tab order; their places are the
// layout's (app/window_layout.cpp).
const ControlKind kControls[] = {
    {编辑框1, "EDIT", ""},
    {按钮1, "BUTTON", "选择文件目录"},
    {编辑框2, "EDIT", ""},
    {按钮3, "BUTTON", "设定存放目录"},
    {超级列表框1, NULL, ""},
    {按钮2, "BUTTON", "合并"},
    {按钮4, "BUTTON", "退出"},
};

const DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
// Plain push buttons: none is the default button, so Enter clicks none.
const DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

HWND CreateControl(HWND window, const ControlKind& kind, const WindowLayout& layout)
{
    const ControlPlace& at = *PlaceOf(layout, kind.id);
    if (kind.className == NULL)
        return CreateFolderList(window, kind.id, at.left, at.top, at.width, at.height, layout.columns);
    bool isEdit = lstrcmpA(kind.className, "EDIT") == 0;
    HWND control = CreateWindowExA(isEdit ? WS_EX_CLIENTEDGE : 0, kind.className, kind.text,
                                   isEdit ? kEditStyle : kButtonStyle, at.left, at.top, at.width, at.height,
                                   window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kind.id)),
                                   GetModuleHandleA(NULL), NULL);
    if (control == NULL)
        return NULL;
    // No limit of the box's own: a pasted path is never cut.
    if (isEdit)
        SendMessageA(control, EM_SETLIMITTEXT, 0, 0);
    return control;
}

// What the window keeps besides its controls.
struct WindowState {
    std::unique_ptr<MergeQueue> merges;
    MergeRuns runs;
    HWND focus = NULL;          // the control that had the focus when the window lost it
    WindowFont font;            // the controls' font at the window's DPI
};

// In the window's user data: read on every notification of the list, so it
// must be cheap (a window property costs a server call under Wine).
WindowState* StateOf(HWND window)
{
    return reinterpret_cast<WindowState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

int LogicalProcessors()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return static_cast<int>(info.dwNumberOfProcessors);
}

LRESULT OnCreate(HWND window)
{
    WindowState* state = new WindowState;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    const UINT dpi = WindowDpi(window);
    const WindowLayout layout = LayoutAtDpi(dpi);
    for (const ControlKind& kind : kControls) {
        if (CreateControl(window, kind, layout) == NULL)
            return -1;
    }
    LayOutControls(window, dpi, state->font);
    DragAcceptFiles(window, TRUE);
    state->merges = CreateMergeQueue(window, GetDlgItem(window, 超级列表框1), MergeSlots(LogicalProcessors()));
    AttachRowTip(window, GetDlgItem(window, 超级列表框1));
    return 0;
}

LRESULT OnCommand(HWND window, int id, int code)
{
    if (code != BN_CLICKED)
        return 0;
    switch (id) {
    case 按钮1: SelectSourceFolder(window); break;
    case 按钮3: SetOutputFolder(window); break;
    case 按钮2: MergeEveryRow(window); break;
    case 按钮4: ExitProgram(); break;
    }
    return 0;
}

// A window that is not a dialog loses its control's focus on deactivation:
// keep the focused control and give it back, the first command button at
// first.
LRESULT OnActivate(HWND window, WPARAM state)
{
    WindowState* windowState = StateOf(window);
    if (windowState == NULL)
        return 0;
    if (LOWORD(state) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != NULL && IsChild(window, focus))
            windowState->focus = focus;
        return 0;
    }
    HWND saved = windowState->focus;
    SetFocus(saved != NULL && IsWindow(saved) ? saved : GetDlgItem(window, 按钮1));
    return 0;
}

// Closing the window while the run reaches the rows would destroy the list
// that the run reads: then the program ends at once, as 退出 ends it.
LRESULT OnClose(HWND window)
{
    if (StateOf(window)->runs.reachingRows)
        ExitProgram();
    DestroyWindow(window);
    return 0;
}

// Merges that run go on by themselves; those that wait are never started.
LRESULT OnDestroy(HWND window)
{
    DestroyMergeQueue(StateOf(window)->merges);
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

LRESULT OnMergeEndedMessage(HWND window, LPARAM notice)
{
    WindowState* state = StateOf(window);
    if (state->merges && OnMergeEnded(*state->merges, notice))
        ShowMergeProgress(window, *state->merges, state->runs.reachingRows);
    return 0;
}

LRESULT OnTimer(HWND window, UINT_PTR timer)
{
    WindowState* state = StateOf(window);
    if (timer == kMergeSweepTimer && state->merges && SweepMerges(*state->merges))
        ShowMergeProgress(window, *state->merges, state->runs.reachingRows);
    return 0;
}

// Notifications of the folder list: its cells' colours, its own info tip,
// a double-click on a row.
LRESULT OnNotify(HWND window, NMHDR* header)
{
    // By its handle: the tip's notifications carry the list's handle as
    // their id.
    const MergeQueue* merges = StateOf(window)->merges.get();
    if (merges == NULL || header->hwndFrom != merges->list)
        return 0;
    switch (header->code) {
    case NM_CUSTOMDRAW: return DrawListCell(*reinterpret_cast<NMLVCUSTOMDRAW*>(header));
    case LVN_GETINFOTIPA:
    case LVN_GETINFOTIPW: AnswerListInfoTip(*merges, header); break;
    case NM_DBLCLK:
        ActivateRow(window, RowAt(header->hwndFrom, reinterpret_cast<NMITEMACTIVATE*>(header)->ptAction));
        break;
    }
    return 0;
}

LRESULT OnContextMenu(HWND window, HWND target, LPARAM point)
{
    if (target == GetDlgItem(window, 超级列表框1))
        ShowRowMenu(window, target, point);
    return 0;
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: return OnCreate(window);
    case WM_COMMAND: return OnCommand(window, LOWORD(wParam), HIWORD(wParam));
    case WM_ACTIVATE: return OnActivate(window, wParam);
    case WM_CLOSE: return OnClose(window);
    case WM_DESTROY: return OnDestroy(window);
    case WM_NCDESTROY: return OnNcDestroy(window);
    case WM_NOTIFY: return OnNotify(window, reinterpret_cast<NMHDR*>(lParam));
    case WM_CONTEXTMENU: return OnContextMenu(window, reinterpret_cast<HWND>(wParam), lParam);
    case WM_DPICHANGED: return OnDpiChanged(window, StateOf(window)->font, wParam, lParam);
    case WM_DROPFILES: return OnDropFiles(window, reinterpret_cast<HDROP>(wParam));
    case WM_TIMER: return OnTimer(window, wParam);
    case kMergeEndedMessage: return OnMergeEndedMessage(window, lParam);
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

MergeQueue* MainWindowMerges(HWND window)
{
    WindowState* state = StateOf(window);
    return state != NULL ? state->merges.get() : NULL;
}

MergeRuns* MainWindowRuns(HWND window)
{
    WindowState* state = StateOf(window);
    return state != NULL ? &state->runs : NULL;
}

POINT CenteredOrigin(int screenWidth, int screenHeight, UINT dpi)
{
    const WindowLayout layout = LayoutAtDpi(dpi);
    POINT origin = {(screenWidth - layout.width) / 2, (screenHeight - layout.height) / 2};
    return origin;
}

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
    MatchWindowDpi(window, dpi, StateOf(window)->font);
    SetEventFilter(TranslateWindowKey);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return window;
}

Text ControlText(HWND window, int id)
{
    return WindowText(GetDlgItem(window, id));
}

void SetControlText(HWND window, int id, const Text& text)
{
    SetDlgItemTextA(window, id, text.c_str());
}

int RunMessageLoop(HWND window)
{
    MSG msg;
    BOOL result;
    while ((result = GetMessageA(&msg, NULL, 0, 0)) != 0) {
        if (result == -1)
            return 0;
        if (HandleWindowKey(window, msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
