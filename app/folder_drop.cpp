#include "app/folder_drop.h"

#include <string>
#include <vector>

#include "app/control_ids.h"
#include "sys/paths.h"

namespace {

// Wide, as the shell gives them: names that the code page cannot spell
// are then reached the folder dialog's way, through their short forms.
std::vector<std::wstring> DroppedNames(HDROP drop)
{
    std::vector<std::wstring> names;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, NULL, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, NULL, 0);
        if (length == 0)
            continue;
        std::wstring name(length + 1, L'\0');
        name.resize(DragQueryFileW(drop, i, &name[0], length + 1));
        names.push_back(name);
    }
    return names;
}

bool OntoOutputBox(HWND window, HDROP drop)
{
    POINT point;
    // FALSE: dropped onto the frame or the title bar.
    if (!DragQueryPoint(drop, &point))
        return false;
    RECT box;
    GetWindowRect(GetDlgItem(window, 编辑框2), &box);
    MapWindowPoints(NULL, window, reinterpret_cast<POINT*>(&box), 2);
    return PtInRect(&box, point) != FALSE;
}

}  // namespace

DroppedFolders TakeDroppedFolders(HWND window, HDROP drop)
{
    const std::vector<std::wstring> names = DroppedNames(drop);
    DroppedFolders dropped;
    dropped.ontoOutputBox = OntoOutputBox(window, drop);
    DragFinish(drop);
    // While the folder dialog is open the window takes no input, drops
    // included.
    if (!IsWindowEnabled(window))
        return dropped;
    for (const std::wstring& name : names) {
        if (FolderExists(name))
            dropped.folders.push_back(SpellablePath(name));
    }
    return dropped;
}
