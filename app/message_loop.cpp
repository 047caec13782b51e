/*
 * Runs the main message loop, offering each message to the key handler before translating and
 * dispatching it. WindowOfClass finds the top-level window a message belongs to when its class
 * matches.
 */
#include "app/message_loop.h"

int RunMessageLoop(HWND window, WindowKeyHandler keys)
{
    MSG msg;
    BOOL result;
    while ((result = GetMessageA(&msg, NULL, 0, 0)) != 0) {
        // A GetMessageA error ends the loop with 0.
        if (result == -1)
            return 0;
        if (keys(window, msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // After WM_QUIT, wParam holds PostQuitMessage's code.
    return static_cast<int>(msg.wParam);
}

HWND WindowOfClass(const MSG& msg, const char* className)
{
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    // A class name of 64 characters or more is cut short and never matches.
    char name[64] = "";
    if (root == NULL || GetClassNameA(root, name, sizeof(name)) == 0 || lstrcmpA(name, className) != 0)
        return NULL;
    return root;
}
