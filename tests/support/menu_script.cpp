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

HWND owner = NULL;
int attempts = 0;
bool chosen = false;

// Walks down the menu with the arrow key until the item to choose is
// highlighted, then presses Enter; a greyed item that Enter does not
// choose (or that the walk never reaches) leaves the menu open, which is
// then closed. Runs every 100 ms inside the menu's loop, and stops once
// the menu has gone.
void CALLBACK Act(HWND, UINT, UINT_PTR timer, DWORD)
{
    HMENU menu = pending;
    if (menu == NULL || !IsMenu(menu)) {
        KillTimer(NULL, timer);
        pending = NULL;
        return;
    }
    if (choice < 0 || chosen || ++attempts > 20) {
        EndMenu();
        return;
    }
    const UINT state = GetMenuState(menu, static_cast<UINT>(choice), MF_BYPOSITION);
    const bool highlighted = state != static_cast<UINT>(-1) && (state & MF_HILITE) != 0;
    PostMessageA(owner, WM_KEYDOWN, highlighted ? VK_RETURN : VK_DOWN, 1);
    chosen = highlighted;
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
            const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
            item.separator = (state & MF_SEPARATOR) != 0;
            item.grayed = !item.separator && (state & (MF_GRAYED | MF_DISABLED)) != 0;
            seen.push_back(item);
        }
        pending = menu;
        owner = message->hwnd;
        attempts = 0;
        chosen = false;
        // The menu's loop runs the timer once the menu is on the screen.
        SetTimer(NULL, 0, 100, Act);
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

void RightClick(POINT screen)
{
    MovePointer(screen);
    SendMouse(screen, MOUSEEVENTF_RIGHTDOWN);
    SendMouse(screen, MOUSEEVENTF_RIGHTUP);
}
