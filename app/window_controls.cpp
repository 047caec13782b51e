#include "app/window_controls.h"

#include "app/control_ids.h"
#include "jobs/folder_list.h"

namespace {

struct ControlKind {
    int id;
    const char* className;  // NULL: the folder list
    const char* text;
};

// In creation order, which is also the Tab order.
const ControlKind kControls[] = {
    {编辑框1, "EDIT", ""},
    {按钮1, "BUTTON", "选择文件目录"},
    {编辑框2, "EDIT", ""},
    {按钮3, "BUTTON", "设定存放目录"},
    {超级列表框1, NULL, ""},
    {按钮2, "BUTTON", "合并"},
    {按钮4, "BUTTON", "退出"},
};

const DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
// Plain push buttons: none is the default button, so Enter clicks none.
const DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

HWND CreateControl(HWND window, const ControlKind& kind, const WindowLayout& layout)
{
    const ControlPlace& at = *PlaceOf(layout, kind.id);
    if (kind.className == NULL)
        return CreateFolderList(window, kind.id, at.left, at.top, at.width, at.height, layout.columns);
    bool isEdit = lstrcmpA(kind.className, "EDIT") == 0;
    HWND control = CreateWindowExA(isEdit ? WS_EX_CLIENTEDGE : 0, kind.className, kind.text,
                                   isEdit ? kEditStyle : kButtonStyle, at.left, at.top, at.width, at.height,
                                   window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kind.id)),
                                   GetModuleHandleA(NULL), NULL);
    if (control == NULL)
        return NULL;
    // No limit of the box's own: a pasted path is never cut.
    if (isEdit)
        SendMessageA(control, EM_SETLIMITTEXT, 0, 0);
    return control;
}

}  // namespace

bool CreateControls(HWND window, const WindowLayout& layout)
{
    for (const ControlKind& kind : kControls) {
        if (CreateControl(window, kind, layout) == NULL)
            return false;
    }
    return true;
}
