/*
 * Answers folder-browse dialogs in tests. A CBT hook on the current thread notices each new #32770
 * dialog as it activates. A one-shot thread timer then records the dialog's title, static texts,
 * owner and controls, applies the scripted selection, and presses OK or Cancel. Steps are used in
 * the order the dialogs appear, and any dialog beyond the script is cancelled. All of this state
 * is file-scope, so the constructor resets it and installs the hook, and the destructor removes
 * the hook.
 */
#include "support/dialog_script.h"

#include <shlobj.h>

#include "support/temp_folder.h"

namespace {

std::vector<DialogStep> steps;
std::vector<DialogSeen> seenDialogs;
// Dialogs already answered, so that a second activation does not use up another step.
std::vector<HWND> handled;
HWND pending = NULL;
HHOOK hook = NULL;

BOOL CALLBACK CollectStatic(HWND child, LPARAM lParam)
{
    char name[32] = "", text[512] = "";
    GetClassNameA(child, name, sizeof(name));
    if (lstrcmpiA(name, "Static") == 0) {
        GetWindowTextA(child, text, sizeof(text));
        reinterpret_cast<DialogSeen*>(lParam)->texts.push_back(text);
    }
    return TRUE;
}

DialogSeen Inspect(HWND dialog)
{
    DialogSeen seen;
    char title[256] = "";
    GetWindowTextA(dialog, title, sizeof(title));
    seen.title = title;
    EnumChildWindows(dialog, CollectStatic, reinterpret_cast<LPARAM>(&seen));
    seen.owner = GetWindow(dialog, GW_OWNER);
    seen.editField = GetDlgItem(dialog, kFolderDialogEdit) != NULL;
    seen.newFolderButton = GetDlgItem(dialog, kFolderDialogNewFolder) != NULL;
    return seen;
}

void Select(HWND dialog, const DialogStep& step)
{
    // A special-folder ID takes precedence over a path. FALSE marks lParam as an item ID list, and
    // TRUE marks it as a path string.
    if (step.csidl >= 0) {
        PIDLIST_ABSOLUTE item = NULL;
        if (SUCCEEDED(SHGetSpecialFolderLocation(NULL, step.csidl, &item))) {
            SendMessageA(dialog, BFFM_SETSELECTIONA, FALSE, reinterpret_cast<LPARAM>(item));
            // SendMessage returns only after the dialog has handled the selection, so the list can
            // be freed here.
            CoTaskMemFree(item);
        }
    } else if (!step.select.empty()) {
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(step.select.c_str()));
    }
}

void CALLBACK Act(HWND, UINT, UINT_PTR timer, DWORD)
{
    // Killed first, so each dialog is acted on once.
    KillTimer(NULL, timer);
    HWND dialog = pending;
    pending = NULL;
    // The dialog may have closed before the timer fired.
    if (dialog == NULL || !IsWindow(dialog))
        return;
    const size_t index = seenDialogs.size();
    seenDialogs.push_back(Inspect(dialog));
    DialogStep step;
    // Without a scripted step, the dialog is cancelled.
    step.ok = false;
    if (index < steps.size())
        step = steps[index];
    Select(dialog, step);
    const int button = step.ok ? IDOK : IDCANCEL;
    // Posted, so the click runs in the dialog's own loop after this callback returns.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam)
{
    HWND window = reinterpret_cast<HWND>(wParam);
    // A later dialog may get the handle of one that has gone.
    if (code == HCBT_DESTROYWND) {
        for (HWND& h : handled) {
            if (h == window)
                h = NULL;
        }
    }
    char name[16] = "";
    // Only dialogs of the standard dialog class count; other activations pass through.
    if (code == HCBT_ACTIVATE && GetClassNameA(window, name, sizeof(name)) && lstrcmpA(name, "#32770") == 0) {
        bool known = false;
        for (HWND h : handled)
            known = known || h == window;
        if (!known) {
            handled.push_back(window);
            pending = window;
            // The dialog's own loop runs the timer once it is ready.
            SetTimer(NULL, 0, 100, Act);
        }
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

DialogScript::DialogScript(const std::vector<DialogStep>& script)
{
    steps = script;
    // The dialogs open at the test program's folder.
    SettleAccessTimes(TestProgramFolder());
    for (const DialogStep& step : steps) {
        if (!step.select.empty())
            SettleAccessTimes(step.select);
    }
    seenDialogs.clear();
    handled.clear();
    pending = NULL;
    // Hooks only this thread, where the dialogs and their timers run.
    hook = SetWindowsHookExA(WH_CBT, OnCbt, NULL, GetCurrentThreadId());
}

DialogScript::~DialogScript()
{
    UnhookWindowsHookEx(hook);
    hook = NULL;
}

const std::vector<DialogSeen>& DialogScript::seen() const
{
    return seenDialogs;
}
