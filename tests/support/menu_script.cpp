#include "support/menu_script.h"

namespace {

int choice = -1;
std::vector<MenuItemSeen> seen;
HMENU pending = NULL;
HHOOK hook = NULL;

LONG Normalized(LONG value, int size)
{
    return size > 1 ? static_cast<LONG>((value * 65535LL) / (size - 1)) : 0;
}

void SendMouse(POINT screen, DWORD buttons)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = Normalized(screen.x, GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = Normalized(screen.y, GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
    SendInput(1, &input, sizeof(input));
}

void CALLBACK Act(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(NULL, timer);
    HMENU menu = pending;
    pending = NULL;
    RECT item = {};
    if (menu == NULL || choice < 0 || !GetMenuItemRect(NULL, menu, static_cast<UINT>(choice), &item)) {
        EndMenu();
        return;
    }
    POINT centre = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClickAt(centre);
}

LRESULT CALLBACK OnMessage(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_INITMENUPOPUP && pending == NULL && seen.empty()) {
        HMENU menu = reinterpret_cast<HMENU>(message->wParam);
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            MenuItemSeen item;
            wchar_t text[256] = L"";
            GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
            item.text = text;
            item.grayed = (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) != 0;
            seen.push_back(item);
        }
        pending = menu;
        // The menu's loop runs the timer once the menu is on the screen.
        SetTimer(NULL, 0, 200, Act);
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

MenuScript::MenuScript(int choose)
{
    choice = choose;
    seen.clear();
    pending = NULL;
    hook = SetWindowsHookExA(WH_CALLWNDPROC, OnMessage, NULL, GetCurrentThreadId());
}

MenuScript::~MenuScript()
{
    UnhookWindowsHookEx(hook);
    hook = NULL;
}

const std::vector<MenuItemSeen>& MenuScript::items() const
{
    return seen;
}

void MovePointer(POINT screen)
{
    SetCursorPos(screen.x, screen.y);
    SendMouse(screen, 0);
}

void ClickAt(POINT screen)
{
    MovePointer(screen);
    SendMouse(screen, MOUSEEVENTF_LEFTDOWN);
    SendMouse(screen, MOUSEEVENTF_LEFTUP);
}
