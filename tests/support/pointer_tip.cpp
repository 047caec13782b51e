/*
 * Finds a visible tooltip window owned by a given process by walking the top-level windows, and
 * reads its text. RestPointerForTip moves the real pointer and keeps repeating that search until a
 * tip appears or WaitUntil gives up.
 */
#include "support/pointer_tip.h"

#include <commctrl.h>

#include "support/menu_script.h"
#include "support/waits.h"

namespace {

struct TipSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindTip(HWND window, LPARAM lParam)
{
    TipSearch& search = *reinterpret_cast<TipSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[64] = "";
    GetClassNameA(window, name, sizeof(name));
    // Class names compare without case; the first visible match stops the walk, so when two tips
    // show, the enumeration order decides which one is returned.
    if (owner == search.processId && lstrcmpiA(name, TOOLTIPS_CLASSA) == 0 && IsWindowVisible(window)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND VisibleTipOf(DWORD processId)
{
    TipSearch search = {processId, NULL};
    EnumWindows(FindTip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND RestPointerForTip(POINT screen, DWORD processId, const std::string& what)
{
    MovePointer(screen);
    HWND tip = NULL;
    WaitUntil(
        [&] {
            tip = VisibleTipOf(processId);
            return tip != NULL;
        },
        what);
    return tip;
}

std::string TipText(HWND tip)
{
    wchar_t wide[2048] = L"";
    // For the wide message the count is in characters, so 2048 fits the buffer; the text is then
    // converted to the ANSI code page, at up to two bytes a character, which is why the narrow
    // buffer is 4096 bytes.
    SendMessageW(tip, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(wide));
    char text[4096] = "";
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof(text), NULL, NULL);
    return text;
}
