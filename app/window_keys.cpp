#include "app/window_keys.h"

#include "app/list_commands.h"
#include "app/main_window.h"
#include "app/row_actions.h"

namespace {

void MoveFocus(HWND window, bool backward)
{
    HWND focus = GetFocus();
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

}  // namespace

bool HandleWindowKey(HWND window, const MSG& msg)
{
    if (msg.message != WM_KEYDOWN || (msg.hwnd != window && !IsChild(window, msg.hwnd)))
        return false;
    const bool inList = msg.hwnd == GetDlgItem(window, 超级列表框1);
    switch (msg.wParam) {
    case VK_TAB:
        MoveFocus(window, GetKeyState(VK_SHIFT) < 0);
        return true;
    case VK_ESCAPE:
        SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    case VK_RETURN:
        // On the selected row of the list; elsewhere it does nothing.
        if (inList)
            ActivateRow(window, SelectedRow(msg.hwnd));
        return true;
    case VK_F1:
        return true;
    case VK_DELETE:
        if (!inList)
            return false;
        RemoveSelectedRow(window);
        return true;
    case 'C':
        if (!inList || GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0)
            return false;
        RunRowCommand(window, SelectedRow(msg.hwnd), CommandCopyRow);
        return true;
    }
    return false;
}

bool TranslateWindowKey(const MSG& msg)
{
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    char name[64] = "";
    if (root == NULL || GetClassNameA(root, name, sizeof(name)) == 0 ||
        lstrcmpA(name, kMainWindowClass) != 0)
        return false;
    return HandleWindowKey(root, msg);
}
