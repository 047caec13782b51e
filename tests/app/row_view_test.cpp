/*
 * Checks how the main window shows and acts on rows after a merge run: the colour of the 状态 cell,
 * the failed word drawn whole at each scaling, tips, Enter and double-clicks, the context menu,
 * and copying. Most cases start from RowsFixture, which runs a real merge through the pdftk double
 * so that one row is merged, one failed and one unreached. The window is driven by messages sent
 * straight to it, by keys passed through HandleWindowKey, or by the real pointer. Results are read
 * back by swapping in a recording window procedure, reading pixels off the screen, finding tooltip
 * windows of this thread, and reading the clipboard.
 */
#include <doctest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/merge_window.h"
#include "app/row_tip.h"
#include "jobs/row_status.h"
#include "support/dialog_script.h"
#include "support/menu_script.h"
#include "support/open_recorder.h"
#include "support/waits.h"

namespace {

// What the window answered the list for each cell it drew.
struct CellDrawn {
    int row, column;
    // What the window's own procedure returned for the cell, such as CDRF_NEWFONT once it has set
    // a colour.
    LRESULT answer;
    // The text colour left in the notification after the window answered it.
    COLORREF text;
};
// Filled only while RecordCustomDraw is the window's procedure; the test clears it before swapping
// that procedure in.
std::vector<CellDrawn> drawn;
// The procedure that RecordCustomDraw replaced; every message is still handed on to it.
WNDPROC windowProc = NULL;

LRESULT CALLBACK RecordCustomDraw(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The real procedure runs first, so the answer and clrText recorded below are the ones it
    // chose.
    const LRESULT answer = CallWindowProcA(windowProc, window, message, wParam, lParam);
    // The cast alone reads nothing; the header is dereferenced only after the message is known to
    // be WM_NOTIFY, because the && stops first.
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (message == WM_NOTIFY && header->idFrom == 超级列表框1 && header->code == NM_CUSTOMDRAW) {
        const NMLVCUSTOMDRAW* draw = reinterpret_cast<const NMLVCUSTOMDRAW*>(lParam);
        // Only the per-cell stage is recorded, because that is the stage where a single cell's
        // colour is chosen.
        if (draw->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM))
            drawn.push_back({static_cast<int>(draw->nmcd.dwItemSpec), draw->iSubItem, answer, draw->clrText});
    }
    return answer;
}

// Whether a pixel of exactly this colour lies in the cell as the screen
// shows it.
bool CellHasColour(HWND list, int row, int column, COLORREF colour)
{
    RECT cell = {};
    ListView_GetSubItemRect(list, row, column, LVIR_LABEL, &cell);
    HDC dc = GetDC(list);
    bool found = false;
    // Stops at the first matching pixel, so a cell without the colour is read in full, one
    // GetPixel at a time.
    for (int y = cell.top; y < cell.bottom && !found; ++y) {
        for (int x = cell.left; x < cell.right && !found; ++x)
            found = GetPixel(dc, x, y) == colour;
    }
    ReleaseDC(list, dc);
    return found;
}

// Dispatches this thread's messages for ms milliseconds so that posted work, timers and paints
// run, sleeping up to 20 ms between rounds; the unsigned subtraction stays correct if GetTickCount
// wraps.
void Pump(DWORD ms)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
}

struct TipSeen {
    // How many visible tooltip windows were found; text comes from the last one found.
    int visible = 0;
    std::wstring text;
};

BOOL CALLBACK FindVisibleTip(HWND window, LPARAM lParam)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof(name));
    // Returning TRUE below keeps the enumeration going, so every visible tip is counted, not only
    // the first.
    if (lstrcmpiA(name, TOOLTIPS_CLASSA) == 0 && IsWindowVisible(window)) {
        TipSeen& seen = *reinterpret_cast<TipSeen*>(lParam);
        ++seen.visible;
        wchar_t text[1024] = L"";
        // The buffer holds 1024 wide characters, so longer text is cut at 1023.
        SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
        seen.text = text;
    }
    return TRUE;
}

TipSeen VisibleTips()
{
    TipSeen seen;
    // The window and its tips belong to the test's own thread, so its top-level windows are
    // enough.
    EnumThreadWindows(GetCurrentThreadId(), FindVisibleTip, reinterpret_cast<LPARAM>(&seen));
    return seen;
}

// The tips this thread shows once one has come up.
TipSeen TipsAfterRest(const std::string& what)
{
    // The result of WaitUntil is not checked here; the caller's check of visible shows whether a
    // tip ever came.
    WaitUntil([] { return VisibleTips().visible > 0; }, what);
    return VisibleTips();
}

// The number of times during ms that a tip showed, looked at every 50 ms.
int TipsShownDuring(DWORD ms)
{
    // Counts across all looks, so a tip that flashes up once leaves a total above zero; the do
    // loop looks at least once.
    int shown = 0;
    const DWORD start = GetTickCount();
    do {
        Pump(50);
        shown += VisibleTips().visible;
    } while (GetTickCount() - start < ms);
    return shown;
}

std::wstring ClipboardText()
{
    std::wstring text;
    if (!OpenClipboard(NULL))
        return L"(clipboard not opened)";
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data != NULL) {
        const wchar_t* locked = static_cast<const wchar_t*>(GlobalLock(data));
        if (locked != NULL)
            text = locked;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void SetClipboardTo(const std::wstring& text)
{
    // The size includes the terminating null: "before" is 7 wide characters, 14 bytes.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    CopyMemory(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    OpenClipboard(NULL);
    EmptyClipboard();
    // Once it is handed over here, the clipboard owns the memory, so it is not freed.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

void SetCtrl(bool down)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    // Changes only the thread's key state that the key handler reads, without sending any key
    // event; Ctrl stays down until SetCtrl(false).
    keys[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

// The rows of the fixture below, from the top.
const int kLater = 0, kAlpha = 1, kEmpty = 2;

// A window with a merged row (Alpha), a failed row (Empty), and above them
// a row of a later scan that no run has reached (Later).
struct RowsFixture : MergeWindow {
    // The folders behind the rows, as AddRow and AddRowAtTop returned them.
    std::string alpha, empty, later;
    RowsFixture()
    {
        // With pdftk installed Alpha merges, while Empty fails because its folder holds no PDF
        // file.
        InstallPdftk();
        alpha = AddRow("Alpha", {"a.pdf"});
        empty = AddRow("Empty");
        // Only Alpha and Empty exist at the run; Later goes in at index 0 afterwards, pushing
        // Alpha to 1 and Empty to 2, which is what kLater, kAlpha and kEmpty count on.
        RunToEnd();
        later = AddRowAtTop("Later");
        REQUIRE(Statuses() == std::vector<std::string>{"", "已处理", "处理失败"});
    }
    // Normalised the same way LongPaths normalises what the association recorded, so the two
    // compare.
    std::wstring MergedFile() const { return FullLongPath(ToWide(output + "\\Alpha.pdf")); }
    std::string CopyLine(int row) const
    {
        // The four columns joined by tabs, such as "2\tEmpty\t<its folder>\t处理失败", as the context
        // menu case checks at its end.
        std::string line;
        for (int column = 0; column < 4; ++column)
            line += (column ? "\t" : "") + GetCellText(list, row, column);
        return line;
    }
};

// Turns each path into its full long form, so a short or relative form of the same file compares
// equal.
std::vector<std::wstring> LongPaths(const std::vector<std::wstring>& paths)
{
    std::vector<std::wstring> full;
    for (const std::wstring& path : paths)
        full.push_back(FullLongPath(path));
    return full;
}

}  // namespace

TEST_CASE_FIXTURE(RowsFixture, "the 状态 cell is drawn red when failed, green when merged; every other cell as before")
{
    drawn.clear();
    // The window procedure is swapped only around one paint, so that every notification of that
    // paint is recorded, and is restored before the checks.
    windowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordCustomDraw)));
    // RDW_UPDATENOW paints before returning, so drawn is complete when the old procedure goes
    // back.
    RedrawWindow(list, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(windowProc));

    struct Case {
        int row;
        COLORREF status;  // CLR_DEFAULT: left as the list draws it
    } cases[] = {{kAlpha, RGB(0, 128, 0)}, {kEmpty, RGB(192, 0, 0)}, {kLater, CLR_DEFAULT}};
    for (const Case& c : cases) {
        for (int column = 0; column < 4; ++column) {
            INFO("row " << c.row << ", column " << column);
            const CellDrawn* cell = NULL;
            // The last matching record wins, so if a cell was painted twice its latest drawing is
            // the one checked.
            for (const CellDrawn& d : drawn) {
                if (d.row == c.row && d.column == column)
                    cell = &d;
            }
            REQUIRE(cell != NULL);
            // Only the 状态 cell of a merged or failed row is expected to change colour and answer
            // CDRF_NEWFONT; every other cell is expected to answer CDRF_DODEFAULT.
            const bool coloured = column == ColumnStatus && c.status != CLR_DEFAULT;
            CHECK(cell->answer == (coloured ? CDRF_NEWFONT : CDRF_DODEFAULT));
            if (coloured)
                CHECK(cell->text == c.status);
        }
    }
    // And on the screen: the words in their colours, no other cell in them.
    CHECK(CellHasColour(list, kAlpha, ColumnStatus, RGB(0, 128, 0)));
    CHECK(CellHasColour(list, kEmpty, ColumnStatus, RGB(192, 0, 0)));
    // None of the columns before 状态 may hold the row's colour.
    for (int column = 0; column < ColumnStatus; ++column) {
        CAPTURE(column);
        CHECK_FALSE(CellHasColour(list, kEmpty, column, RGB(192, 0, 0)));
        CHECK_FALSE(CellHasColour(list, kAlpha, column, RGB(0, 128, 0)));
    }
}

namespace {

// How many pixels of exactly this colour each column of the picture holds,
// from its first such column to its last: the shape of a word drawn in it.
std::vector<int> InkColumns(HDC dc, const RECT& area, COLORREF colour)
{
    const int width = area.right - area.left, height = area.bottom - area.top;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run top-down, so bits[y * width + x] is pixel (x, y)
    // counted from the top left.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP picture = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HDC copy = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(copy, picture);
    // Read at once: a pixel at a time costs Wine a server call each.
    BitBlt(copy, 0, 0, width, height, dc, area.left, area.top, SRCCOPY);
    GdiFlush();
    // DIB pixels keep blue in the low byte while COLORREF keeps red there, so the colour is
    // reordered: RGB(192, 0, 0) becomes 0xC00000.
    const DWORD wanted = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    std::vector<int> columns(width, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            columns[x] += (static_cast<const DWORD*>(bits)[y * width + x] & 0xFFFFFF) == wanted;
    }
    SelectObject(copy, old);
    DeleteDC(copy);
    DeleteObject(picture);
    // Blank columns at both ends are dropped, so the shape does not depend on where the word
    // stands; with no ink at all the result is empty.
    std::vector<int>::iterator first = std::find_if(columns.begin(), columns.end(), [](int n) { return n > 0; });
    std::vector<int>::reverse_iterator last =
        std::find_if(columns.rbegin(), columns.rend(), [](int n) { return n > 0; });
    // last.base() points one past the last column that holds ink.
    return first == columns.end() ? std::vector<int>() : std::vector<int>(first, last.base());
}

// The shape of the text drawn whole in the list's font and that colour on
// white, as a reference.
std::vector<int> TextInk(HWND list, const char* text, COLORREF colour)
{
    HDC screen = GetDC(list);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    // A 4-pixel margin on every side keeps the reference word from being clipped.
    const RECT area = {0, 0, size.cx + 8, size.cy + 8};
    HBITMAP picture = CreateCompatibleBitmap(screen, area.right, area.bottom);
    HGDIOBJ oldPicture = SelectObject(dc, picture);
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, colour);
    SetBkColor(dc, RGB(255, 255, 255));
    TextOutA(dc, 4, 4, text, lstrlenA(text));
    const std::vector<int> ink = InkColumns(dc, area, colour);
    SelectObject(dc, oldPicture);
    SelectObject(dc, oldFont);
    DeleteObject(picture);
    DeleteDC(dc);
    ReleaseDC(list, screen);
    return ink;
}

}  // namespace

TEST_CASE_FIXTURE(RowsFixture, "处理失败 is drawn whole in its cell at 100, 125, 150 and 200 %")
{
    const COLORREF red = RGB(192, 0, 0);
    for (UINT dpi : {96u, 120u, 144u, 192u}) {
        CAPTURE(dpi);
        // The window laid out for a screen of that scaling, as Windows
        // tells it (Wine never does).
        RECT suggested = {0, 0, MulDiv(500, static_cast<int>(dpi), 96), MulDiv(372, static_cast<int>(dpi), 96)};
        SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        // With no selection the row is painted on the plain background, so no highlight changes
        // the red pixels.
        Select(-1);
        RedrawWindow(list, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        RECT cell = {};
        ListView_GetSubItemRect(list, kEmpty, ColumnStatus, LVIR_LABEL, &cell);
        HDC dc = GetDC(list);
        // This drawn is local and hides the file-level record of custom draws.
        const std::vector<int> drawn = InkColumns(dc, cell, red);
        ReleaseDC(list, dc);
        const std::vector<int> whole = TextInk(list, "处理失败", red);
        REQUIRE_FALSE(whole.empty());
        // The check tells a cut word from a whole one.
        REQUIRE(TextInk(list, "处理失...", red) != whole);
        INFO("drawn " << drawn.size() << " pixels wide, the whole word " << whole.size());
        CHECK(drawn == whole);
    }
}

TEST_CASE_FIXTURE(RowsFixture, "resting the pointer on a failed row shows why, on a merged row what it holds; on others none")
{
    const std::wstring reason = ToWide(FailureReason(*MainWindowMerges(window), RowIdAt(list, kEmpty)));
    REQUIRE(reason == ToWide("目录中没有 PDF 文件"));
    // The double writes one page per input.
    const std::wstring merged = ToWide("已合并 1 个 PDF 文件，共 1 页\r\n") + LongPathOf(ToWide(output + "\\Alpha.pdf"));
    struct Case {
        const char* name;
        int row, column;
        std::wstring tip;
    } cases[] = {
        {"the failed row's 状态", kEmpty, ColumnStatus, reason},
        {"the merged row's 状态", kAlpha, ColumnStatus, merged},
        {"the failed row's 目录路径", kEmpty, ColumnPath, reason},
        {"a row no run has reached", kLater, ColumnTitle, L""},
        {"the merged row's 序号", kAlpha, ColumnNumber, merged},
        {"the failed row's 序号", kEmpty, ColumnNumber, reason},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        // The real pointer is moved, so the tip comes up through the list's own hover handling.
        MovePointer(CellCentre(c.row, c.column));
        if (!c.tip.empty()) {
            const TipSeen seen = TipsAfterRest(std::string("a tip over ") + c.name);
            CHECK(seen.visible == 1);
            Text shown, wanted;
            ToAnsi(seen.text, shown);
            ToAnsi(c.tip, wanted);
            CHECK(shown == wanted);
        } else {
            // The unreached row must show no tip at any of the 50 ms looks during 1.5 s.
            CHECK(TipsShownDuring(1500) == 0);
        }
    }
    // Off the list, the tip goes.
    POINT away = {0, 0};
    // The screen's top-left corner lies outside the list.
    MovePointer(away);
    CHECK(WaitUntil([] { return VisibleTips().visible == 0; }, "the tip to go once the pointer left the list"));
}

TEST_CASE_FIXTURE(RowsFixture, "Enter or a double-click on a failed row shows its reason in a box that names its folder")
{
    // The box names the row's title and folder, then gives the reason after a blank line.
    const std::string expected = "目录“Empty”处理失败：\r\n" + empty + "\r\n\r\n目录中没有 PDF 文件";
    struct Case {
        const char* name;
        bool doubleClick;
        int column;
    } cases[] = {{"Enter", false, 0}, {"a double-click on 状态", true, ColumnStatus}, {"a double-click on 序号", true, 0}};
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        DialogStep ok;
        // The script answers the box, so the sends below return, and records what the box showed.
        DialogScript script({ok});
        if (c.doubleClick) {
            POINT point = CellCentre(kEmpty, c.column);
            ScreenToClient(list, &point);
            // The message sequence that a double-click makes, sent straight to the list: the
            // double-click, then the release.
            SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(point.x, point.y));
            SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        } else {
            Select(kEmpty);
            CHECK(Key(list, VK_RETURN));
        }
        REQUIRE(script.seen().size() == 1);
        // The box must be owned by the main window.
        CHECK(script.seen()[0].owner == window);
        CHECK(script.seen()[0].title == "Quorvane");
        std::string shown;
        for (const std::string& text : script.seen()[0].texts)
            shown += "[" + text + "]";
        CAPTURE(shown);
        CHECK(shown.find("[" + expected + "]") != std::string::npos);
    }
}

TEST_CASE_FIXTURE(RowsFixture, "Enter does nothing on a row no run has reached, without a selection, or outside the list")
{
    RecordingAssociation pdf({L".pdf"});
    DialogScript script({});
    Select(kLater);
    CHECK(Key(list, VK_RETURN));
    Select(-1);
    CHECK(Key(list, VK_RETURN));
    Select(kAlpha);
    // In these controls HandleWindowKey still reports Enter as handled, yet the merged row
    // selected here must not be opened.
    CHECK(Key(GetDlgItem(window, 按钮2), VK_RETURN));
    CHECK(Key(GetDlgItem(window, 编辑框2), VK_RETURN));
    // Lets anything the keys posted run before the checks that nothing happened.
    Pump(300);
    CHECK(script.seen().empty());
    CHECK(pdf.Opened().empty());
    CHECK(Statuses() == std::vector<std::string>{"", "已处理", "处理失败"});
}

TEST_CASE_FIXTURE(RowsFixture, "Enter or a double-click on a merged row opens its file with the program of PDF files")
{
    RecordingAssociation pdf({L".pdf"});
    Select(kAlpha);
    CHECK(Key(list, VK_RETURN));
    CHECK(LongPaths(pdf.Opened()) == std::vector<std::wstring>{MergedFile()});
    // Cleared so the next check sees only what the double-click opened.
    pdf.Clear();
    POINT point = CellCentre(kAlpha, ColumnStatus);
    ScreenToClient(list, &point);
    SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    CHECK(LongPaths(pdf.Opened()) == std::vector<std::wstring>{MergedFile()});
}

TEST_CASE_FIXTURE(RowsFixture, "the context menu of a merged and of a failed row, by the mouse and by the keyboard")
{
    const std::vector<std::wstring> texts = {ToWide("打开合并文件"), ToWide("打开所在目录"), ToWide("打开存放目录"),
                                             ToWide("复制"), ToWide("复制失败原因")};
    enum How {
        AtPoint,   // WM_CONTEXTMENU at the row's 状态 cell
        Keyboard,  // Shift+F10 or the Menu key: WM_CONTEXTMENU for the selected row
        KeyboardCoordinates,  // the same, its (-1, -1) put together as two coordinates
        RealClick, // the right button of the real mouse, another row selected
    };
    struct Case {
        const char* name;
        int row;
        How how;
        // In the order of texts; a merged row greys only 复制失败原因, a failed row greys the two items
        // that open output, and an unreached row greys all three of those.
        std::vector<bool> grayed;
    } cases[] = {
        {"a merged row, at its 状态", kAlpha, AtPoint, {false, false, false, false, true}},
        {"a failed row, at its 状态", kEmpty, AtPoint, {true, false, true, false, false}},
        {"a failed row, keyboard", kEmpty, Keyboard, {true, false, true, false, false}},
        {"a row no run has reached, keyboard", kLater, Keyboard, {true, false, true, false, true}},
        {"a merged row, keyboard, (-1, -1) as two coordinates", kAlpha, KeyboardCoordinates,
         {false, false, false, false, true}},
        {"a merged row, real right click", kAlpha, RealClick, {false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        MenuScript script(-1);
        // For the real click a different row is selected first, so the menu must follow the row
        // under the pointer, not the selection.
        Select(c.how == RealClick ? kEmpty : c.row);
        POINT point = CellCentre(c.row, ColumnStatus);
        if (c.how == RealClick) {
            SetForegroundWindow(window);
            RightClick(point);
            WaitUntil([&] { return !script.items().empty(); }, "the context menu after a real right click");
        } else {
            // In a 64-bit build -1 sets every bit, while MAKELPARAM(-1, -1) sets only the low 32,
            // so both forms of the keyboard position are tried.
            const LPARAM at = c.how == Keyboard              ? -1
                              : c.how == KeyboardCoordinates ? MAKELPARAM(-1, -1)
                                                             : MAKELPARAM(point.x, point.y);
            SendMessageA(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), at);
        }
        // The row's own items, then a separator and the list's commands
        // (tests/app/list_commands_test.cpp).
        REQUIRE(script.items().size() == texts.size() + 6);
        CHECK(script.items()[texts.size()].separator);
        for (size_t i = 0; i < texts.size(); ++i) {
            CAPTURE(i);
            CHECK(script.items()[i].text == texts[i]);
            CHECK(script.items()[i].grayed == c.grayed[i]);
        }
    }
    // Below the rows there is no row to act on: none of a row's items.
    MenuScript none(-1);
    RECT client;
    GetClientRect(list, &client);
    // Four pixels above the list's bottom edge, under the three rows.
    POINT below = {client.right / 2, client.bottom - 4};
    ClientToScreen(list, &below);
    SendMessageA(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(below.x, below.y));
    // A menu still comes up there, holding only the list's commands.
    REQUIRE_FALSE(none.items().empty());
    for (const MenuItemSeen& item : none.items()) {
        CAPTURE(item.text);
        CHECK(std::find(texts.begin(), texts.end(), item.text) == texts.end());
    }
}

// 打开存放目录 is left out: the shell shows a file in its folder through
// its own explorer window, which no association of the prefix can record
// (Wine starts a window of its explorer that the test would leave behind).
TEST_CASE_FIXTURE(RowsFixture, "what the items of the context menu do")
{
    // Folders are recorded through the Folder and Directory associations as well as .pdf files.
    RecordingAssociation opener({L".pdf", L"Folder", L"Directory"});
    struct Case {
        const char* name;
        int row, item;
        std::wstring opened;     // what the association was asked to open, "" for nothing
        std::wstring clipboard;  // the clipboard's text afterwards
    } cases[] = {
        {"打开合并文件 of the merged row", kAlpha, 0, MergedFile(), L"before"},
        {"打开所在目录 of the failed row", kEmpty, 1, FullLongPath(ToWide(empty)), L"before"},
        {"复制 of the merged row", kAlpha, 3, L"", ToWide(CopyLine(kAlpha))},
        {"复制 of the failed row", kEmpty, 3, L"", ToWide(CopyLine(kEmpty))},
        {"复制失败原因 of the failed row", kEmpty, 4, L"", ToWide("目录中没有 PDF 文件")},
        {"复制失败原因, greyed, of the merged row", kAlpha, 4, L"", L"before"},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        opener.Clear();
        // Reset every time, so a case that copies nothing must leave exactly "before".
        SetClipboardTo(L"before");
        MenuScript script(c.item);
        POINT point = CellCentre(c.row, ColumnTitle);
        SendMessageA(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(point.x, point.y));
        REQUIRE(script.items().size() == 11);
        // Lets the chosen command run before its effects are read.
        Pump(200);
        CHECK(LongPaths(opener.Opened()) ==
              (c.opened.empty() ? std::vector<std::wstring>() : std::vector<std::wstring>{c.opened}));
        CHECK(ClipboardText() == c.clipboard);
    }
    // Empty's 序号 is 2: numbers are given as rows are added, so Later, added last but placed at the
    // top, has 3.
    CHECK(CopyLine(kEmpty) == "2\tEmpty\t" + empty + "\t处理失败");
}

TEST_CASE_FIXTURE(RowsFixture, "Ctrl+C copies the selected row; in an edit box it is the box's own")
{
    SetClipboardTo(L"before");
    Select(kEmpty);
    SetCtrl(true);
    CHECK(Key(list, 'C'));
    CHECK(ClipboardText() == ToWide(CopyLine(kEmpty)));
    SetClipboardTo(L"before");
    // Handled as false, Ctrl+C is left to the edit box; Key sends no message to the box, so the
    // clipboard keeps "before".
    CHECK_FALSE(Key(GetDlgItem(window, 编辑框2), 'C'));
    Select(-1);
    // Without a selection the key is still taken, but nothing is copied.
    CHECK(Key(list, 'C'));
    SetCtrl(false);
    CHECK(ClipboardText() == L"before");
    // Without Ctrl, C is the list's own (it finds rows by their first letter).
    CHECK_FALSE(Key(list, 'C'));
}

TEST_CASE_FIXTURE(MergeWindow, "a merged row of a folder the code page cannot spell opens its file by its real name")
{
    REQUIRE(window != NULL);
    InstallPdftk();
    // A name that the code page cannot spell, so its narrow form can only be another name for the
    // folder.
    const std::wstring name = L"한글 보고서";
    const std::string folder = root.MakeFolderW(name);
    root.MakeFileW(name + L"\\a.pdf");
    // As a scan lists it: under its short name.
    int row = InsertRow(list, 0, "1");
    SetCellText(list, row, ColumnTitle, FileTitle(folder));
    SetCellText(list, row, ColumnPath, folder);
    RunToEnd();
    REQUIRE(Statuses() == std::vector<std::string>{"已处理"});
    RecordingAssociation pdf({L".pdf"});
    Select(0);
    CHECK(Key(list, VK_RETURN));
    const std::vector<std::wstring> opened = pdf.Opened();
    REQUIRE(opened.size() == 1);
    // Compared in normalised form first, then checked below for the real name itself.
    CHECK(FullLongPath(opened[0]) == FullLongPath(ToWide(output) + L"\\" + name + L".pdf"));
    // The real name itself, not a short name that leads to the same file.
    CHECK(opened[0].find(name + L".pdf") != std::wstring::npos);
}

TEST_CASE_FIXTURE(MergeWindow, "what a merged row's tip tells goes with the row: moves, later runs, a failed run")
{
    REQUIRE(window != NULL);
    InstallPdftk();
    const std::string volume = AddRow("卷一", {"扫描页1.pdf", "扫描页2.pdf"});
    RunToEnd();
    MergeQueue& merges = *MainWindowMerges(window);
    const std::wstring merged = LongPathOf(ToWide(output + "\\卷一.pdf"));
    // Looks rows up by title, because a row's index shifts once another row goes in above it.
    const auto tipOf = [&](const char* title) {
        for (int row = 0; row < RowCount(list); ++row) {
            if (GetCellText(list, row, ColumnTitle) == title)
                return RowTipText(merges, list, row);
        }
        // A marker instead of an empty text, so a missing row cannot pass for a row with no tip.
        return std::wstring(L"(no row " + ToWide(title) + L")");
    };
    CHECK(tipOf("卷一") == ToWide("已合并 2 个 PDF 文件，共 2 页\r\n") + merged);
    // A scan puts rows above it; it keeps what it tells.
    AddRowAtTop("卷二", {"扫描页1.pdf"});
    CHECK(tipOf("卷一") == ToWide("已合并 2 个 PDF 文件，共 2 页\r\n") + merged);
    CHECK(tipOf("卷二") == L"");
    // A new run of it tells the new merge.
    root.MakeFile("卷一\\扫描页3.pdf");
    RunToEnd();
    CHECK(tipOf("卷一") == ToWide("已合并 3 个 PDF 文件，共 3 页\r\n") + merged);
    // A run that fails tells why, and nothing of the file merged before.
    OrderDouble(volume, "exit 1");
    RunToEnd();
    CHECK(tipOf("卷一") == ToWide("pdftk 退出代码 1"));
    // 卷一 is row 1 now that 卷二 sits above it, and its failed run keeps no merged file.
    CHECK(MergedFileOf(merges, RowIdAt(list, 1)).path.empty());
}
