#pragma once
#include <windows.h>

#include <string>
#include <vector>

// One item of a popup menu as the test found it.
struct MenuItemSeen {
    std::wstring text;
    bool grayed = false;
    bool separator = false;
};

// Plays one popup menu opened on this thread while the holder lives: the
// menu is caught when its owner is told it opens (WM_INITMENUPOPUP), its
// items are read, and then, from a timer inside the menu's own loop, the
// item at index choose is chosen with the keyboard as a user does (arrow
// keys, Enter), or the menu is closed (choose -1, or an item that cannot
// be chosen).
class MenuScript {
public:
    explicit MenuScript(int choose);
    ~MenuScript();
    MenuScript(const MenuScript&) = delete;
    MenuScript& operator=(const MenuScript&) = delete;
    // The items of the menu that opened; empty when none did.
    const std::vector<MenuItemSeen>& items() const;
};

// Moves the real pointer to a point of the screen, as a user's mouse does.
void MovePointer(POINT screen);
// Clicks the right button there.
void RightClick(POINT screen);
