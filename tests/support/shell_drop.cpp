/*
 * Builds a file drop in the shell's layout inside global memory and sends it as WM_DROPFILES to a
 * window of this process. The drop point is aimed at the list, the output box or the title bar.
 */
#include "support/shell_drop.h"

#include <shlobj.h>

#include <cstring>

#include "app/main_window.h"

HDROP MakeDrop(HWND window, const std::vector<std::wstring>& names, DropPlace place)
{
    size_t chars = 1;
    for (const std::wstring& name : names)
        chars += name.size() + 1;
    // One character is for the list's final NUL, plus each name and its own NUL: names "a" and
    // "bc" need 1 + 2 + 3 = 6. GMEM_ZEROINIT supplies those NULs, since the copy below writes only
    // the names' characters.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    if (memory == NULL)
        return NULL;
    DROPFILES* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    // fNC marks the point as outside the client area; the title bar point (40, -10) lies above the
    // client area's top edge.
    drop->fNC = place == OntoTitleBar;
    if (place != OntoTitleBar) {
        RECT target;
        GetWindowRect(GetDlgItem(window, place == OntoOutputBox ? 编辑框2 : 超级列表框1), &target);
        // The drop point is in the window's client coordinates, so the control's screen rectangle
        // is mapped there and its centre taken.
        MapWindowPoints(NULL, window, reinterpret_cast<POINT*>(&target), 2);
        drop->pt.x = (target.left + target.right) / 2;
        drop->pt.y = (target.top + target.bottom) / 2;
    } else {
        drop->pt.x = 40;
        drop->pt.y = -10;
    }
    wchar_t* at = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(drop) + sizeof(DROPFILES));
    for (const std::wstring& name : names) {
        std::memcpy(at, name.c_str(), name.size() * sizeof(wchar_t));
        at += name.size() + 1;
    }
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

void Drop(HWND window, const std::vector<std::wstring>& names, DropPlace place)
{
    // Sent, so this returns only after the window has handled the drop.
    SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(window, names, place)), 0);
}

