/*
 * Each key-down bound for the main window or any of its controls passes through KeyOfWindow before
 * dispatch; MoveFocus walks the Tab order and Taken builds an answer that stops dispatch, carrying
 * a row command or 0.
 */
#include "app/window_keys.h"

#include "app/control_ids.h"

namespace {

void MoveFocus(HWND window, bool backward)
{
    HWND focus = GetFocus();
    // With the window itself focused, a NULL start makes GetNextDlgTabItem begin from the first or
    // last tab stop.
    if (focus == window)
        focus = NULL;
    HWND next = GetNextDlgTabItem(window, focus, backward);
    if (next == NULL)
        return;
    SetFocus(next);
    // As in a dialog: an edit box reached by Tab has its text selected.
    if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageA(next, EM_SETSEL, 0, -1);
}

WindowKey Taken(int command = 0)
{
    WindowKey key;
    key.taken = true;
    key.command = command;
    return key;
}

}  // namespace

WindowKey KeyOfWindow(HWND window, const MSG& msg)
{
    if (msg.message != WM_KEYDOWN || (msg.hwnd != window && !IsChild(window, msg.hwnd)))
        return WindowKey();
    const bool inList = msg.hwnd == GetDlgItem(window, 超级列表框1);
    switch (msg.wParam) {
    case VK_TAB:
        // GetKeyState is negative while Shift is held.
        MoveFocus(window, GetKeyState(VK_SHIFT) < 0);
        return Taken();
    case VK_ESCAPE:
        SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return Taken();
    case VK_RETURN:
        // On the selected row of the list; elsewhere it does nothing.
        return Taken(inList ? CommandActivateRow : 0);
    case VK_F1:
        return Taken();
    case VK_DELETE:
        return inList ? Taken(CommandRemoveRow) : WindowKey();
    case 'C':
        // Only Ctrl held without Alt counts; any other C reaches the control as typed.
        if (!inList || GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0)
            return WindowKey();
        return Taken(CommandCopyRow);
    }
    return WindowKey();
}
