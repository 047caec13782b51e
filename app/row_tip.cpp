#include "app/row_tip.h"

#include <string>

#include "jobs/folder_list.h"
#include "jobs/row_status.h"
#include "sys/newer_calls.h"
#include "sys/paths.h"

namespace {

// Wide enough for a path; longer reasons wrap, and their own line breaks
// hold.
const int kTipWidth = 400;  // at 100 %

struct RowTip {
    HWND tip = NULL;
    const WindowState* window = NULL;
    std::wstring shown;  // the tool's text now
    WNDPROC listProc = NULL;
};

// The list is subclassed through its window procedure, its tip kept in its
// user data: Wine keeps a SetWindowSubclass subclass in a window property,
// which costs a server call on every message the list gets, and a scan
// sends it thousands.
RowTip* TipOf(HWND list)
{
    return reinterpret_cast<RowTip*>(GetWindowLongPtrW(list, GWLP_USERDATA));
}

TTTOOLINFOW ToolOf(HWND list, const std::wstring& text)
{
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = GetParent(list);
    tool.uId = reinterpret_cast<UINT_PTR>(list);
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    return tool;
}

// What the tip says over the row under the point of the list.
std::wstring TipAt(HWND list, const RowTip& state, POINT point)
{
    const MergeQueue* merges = state.window->merges.get();
    if (merges == NULL)
        return std::wstring();
    LVHITTESTINFO hit = {};
    hit.pt = point;
    const int row = static_cast<int>(SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (row < 0 || hit.iItem < 0 || !(hit.flags & LVHT_ONITEM))
        return std::wstring();
    return RowTipText(*merges, list, hit.iItem);
}

// A tip of another row goes at once; the new text shows once the pointer
// rests again. A tip with no text never shows.
void ShowReason(HWND list, RowTip& state, const std::wstring& reason)
{
    if (reason == state.shown)
        return;
    SendMessageW(state.tip, TTM_POP, 0, 0);
    // In the list's font and at its screen's scaling, which may have
    // changed since the last tip.
    SendMessageW(state.tip, WM_SETFONT, SendMessageW(list, WM_GETFONT, 0, 0), FALSE);
    SendMessageW(state.tip, TTM_SETMAXTIPWIDTH, 0, MulDiv(kTipWidth, static_cast<int>(WindowDpi(list)), kDefaultDpi));
    state.shown = reason;
    TTTOOLINFOW tool = ToolOf(list, state.shown);
    SendMessageW(state.tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void FollowPointer(HWND list, RowTip& state, LPARAM position)
{
    POINT point = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    ShowReason(list, state, TipAt(list, state, point));
    // Told when the pointer leaves the list, however fast it goes.
    TRACKMOUSEEVENT leave = {sizeof(leave), TME_LEAVE, list, 0};
    TrackMouseEvent(&leave);
}

LRESULT CALLBACK ListWithTip(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    RowTip* state = TipOf(list);
    const WNDPROC listProc = state->listProc;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listProc));
        SetWindowLongPtrW(list, GWLP_USERDATA, 0);
        // The window it belongs to may have taken it along already.
        if (IsWindow(state->tip))
            DestroyWindow(state->tip);
        delete state;
        return CallWindowProcW(listProc, list, message, wParam, lParam);
    }
    if (message == WM_MOUSEMOVE)
        FollowPointer(list, *state, lParam);
    else if (message == WM_MOUSELEAVE)
        ShowReason(list, *state, std::wstring());
    if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSELEAVE) {
        MSG relayed = {list, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
        SendMessageW(state->tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    return CallWindowProcW(listProc, list, message, wParam, lParam);
}

}  // namespace

bool AttachRowTip(HWND window, HWND list, const WindowState& windowState)
{
    INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_TAB_CLASSES};
    InitCommonControlsEx(&classes);
    HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, NULL, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, NULL,
                               GetModuleHandleA(NULL), NULL);
    if (tip == NULL)
        return false;
    RowTip* state = new RowTip;
    state->tip = tip;
    state->window = &windowState;
    TTTOOLINFOW tool = ToolOf(list, state->shown);
    if (!SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
        DestroyWindow(tip);
        delete state;
        return false;
    }
    SetWindowLongPtrW(list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    state->listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListWithTip)));
    return true;
}

void AnswerListInfoTip(const MergeQueue& merges, NMHDR* header)
{
    if (header->code == LVN_GETINFOTIPA) {
        NMLVGETINFOTIPA& tip = *reinterpret_cast<NMLVGETINFOTIPA*>(header);
        if (!RowTipText(merges, merges.list, tip.iItem).empty() && tip.pszText != NULL && tip.cchTextMax > 0)
            tip.pszText[0] = '\0';
    } else if (header->code == LVN_GETINFOTIPW) {
        NMLVGETINFOTIPW& tip = *reinterpret_cast<NMLVGETINFOTIPW*>(header);
        if (!RowTipText(merges, merges.list, tip.iItem).empty() && tip.pszText != NULL && tip.cchTextMax > 0)
            tip.pszText[0] = L'\0';
    }
}

Text MergedSummary(int inputs, int pages)
{
    Text summary = "已合并 " + std::to_string(inputs) + " 个 PDF 文件";
    if (pages >= 0)
        summary += "，共 " + std::to_string(pages) + " 页";
    return summary;
}

std::wstring RowTipText(const MergeQueue& merges, HWND list, int row)
{
    const RowId id = RowIdAt(list, row);
    const Text reason = FailureReason(merges, id);
    if (!reason.empty())
        return ToWide(reason);
    if (GetCellText(list, row, ColumnStatus) != kStatusDone)
        return std::wstring();
    const MergedFile merged = MergedFileOf(merges, id);
    if (merged.path.empty())
        return std::wstring();
    return ToWide(MergedSummary(merged.inputs, merged.pages)) + L"\r\n" + merged.path;
}
