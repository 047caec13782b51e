/*
 * Saves the focused child on deactivation and restores it on activation, falling back to 按钮1 when
 * none survives.
 */
#include "app/window_focus.h"

#include "app/control_ids.h"

void KeepFocus(HWND window, WPARAM activation, HWND& saved)
{
    if (LOWORD(activation) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != NULL && IsChild(window, focus))
            saved = focus;
        return;
    }
    SetFocus(saved != NULL && IsWindow(saved) ? saved : GetDlgItem(window, 按钮1));
}
