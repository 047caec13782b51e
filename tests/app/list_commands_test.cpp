#include <doctest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/merge_window.h"
#include "jobs/folder_scan.h"
#include "support/gate.h"
#include "support/held_call.h"
#include "support/menu_script.h"
#include "app/row_tip.h"

namespace {

// Where the list's commands stand in a row's menu (after its own five
// items and a separator), and in the menu below the rows.
enum { kMergeRow = 6, kMergeFailed, kStopWaiting, kRemoveRow, kClearList };
enum { kListMergeFailed = 0, kListStopWaiting, kListClearList };

const std::vector<std::wstring> kRowMenu = {
    ToWide("打开合并文件"), ToWide("打开所在目录"), ToWide("打开存放目录"), ToWide("复制"), ToWide("复制失败原因"), L"",
    ToWide("合并此行"), ToWide("重新合并失败的行"), ToWide("停止等待的合并"), ToWide("从列表中移除"), ToWide("清空列表"),
};
const std::vector<std::wstring> kListMenu = {ToWide("重新合并失败的行"), ToWide("停止等待的合并"), ToWide("清空列表")};

// The title of the row whose merged file the call wrote.
std::string TitleWritten(const DoubleCall& call)
{
    const std::string output = call.args.empty() ? std::string() : call.args.back();
    const std::string name = output.substr(output.rfind('\\') + 1);
    return name.size() > 4 ? name.substr(0, name.size() - 4) : name;
}

std::vector<std::string> TitlesWritten(const std::vector<DoubleCall>& calls, size_t from = 0)
{
    std::vector<std::string> titles;
    for (size_t i = from; i < calls.size(); ++i)
        titles.push_back(TitleWritten(calls[i]));
    std::sort(titles.begin(), titles.end());
    return titles;
}

std::vector<std::string> Sorted(std::vector<std::string> texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

struct ListWindow : MergeWindow {
    ListWindow() { InstallPdftk(); }

    std::vector<std::string> Column(int column) const
    {
        std::vector<std::string> cells;
        for (int row = 0; row < RowCount(list); ++row)
            cells.push_back(GetCellText(list, row, column));
        return cells;
    }
    std::vector<std::string> Titles() const { return Column(ColumnTitle); }
    int RowOf(const std::string& title) const
    {
        const std::vector<std::string> titles = Titles();
        const std::vector<std::string>::const_iterator found = std::find(titles.begin(), titles.end(), title);
        return found == titles.end() ? -1 : static_cast<int>(found - titles.begin());
    }
    // Inside the list, below its last row.
    POINT BelowRows() const
    {
        RECT client;
        GetClientRect(list, &client);
        POINT point = {client.right / 2, client.bottom - 4};
        ClientToScreen(list, &point);
        return point;
    }
    // Opens the context menu of the row (at its 目录名称 cell) or, for row
    // -1, of the list below its rows, as a right click opens it, and chooses
    // the item at that place with the keyboard, as a user does (-1: closes
    // it); the items that the menu showed.
    std::vector<MenuItemSeen> Choose(int row, int item)
    {
        MenuScript script(item);
        const POINT point = row >= 0 ? CellCentre(row, ColumnTitle) : BelowRows();
        SendMessageA(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(point.x, point.y));
        return script.items();
    }
    // Rows of one PDF file each, titled so, at the bottom.
    void AddRows(const std::vector<std::string>& titles)
    {
        for (const std::string& title : titles)
            AddRow(title, {"扫描页1.pdf", "扫描页2.pdf"});
    }
};

// Rows from the top: one merged, one failed (a folder without PDF files),
// one whose merge runs, held at the gate, and one whose merge waits for the
// one place there is.
const int kMerged = 0, kFailed = 1, kRunning = 2, kWaiting = 3;

struct HeldRun : ListWindow {
    Gate gate;
    HeldRun()
    {
        MainWindowMerges(window)->slots = 1;
        AddRow("报表一", {"扫描页1.pdf"});
        AddRow("空目录");
        OrderDouble(AddRow("扫描件", {"扫描页1.pdf", "扫描页2.pdf", "扫描页3.pdf"}), gate.Orders());
        AddRow("档案二", {"扫描页1.pdf"});
        Click(按钮2);
        REQUIRE(gate.WaitForArrivals(1));
        REQUIRE(Statuses() == std::vector<std::string>{"已处理", "处理失败", "处理中", "等待中"});
    }
};

void CheckItems(const std::vector<MenuItemSeen>& items, const std::vector<std::wstring>& texts,
                const std::vector<bool>& grayed)
{
    REQUIRE(items.size() == texts.size());
    REQUIRE(grayed.size() == texts.size());
    for (size_t i = 0; i < items.size(); ++i) {
        CAPTURE(i);
        CHECK(items[i].text == texts[i]);
        CHECK(items[i].separator == texts[i].empty());
        CHECK(items[i].grayed == grayed[i]);
    }
}

}  // namespace

TEST_CASE_FIXTURE(HeldRun, "the list's commands in the menu of each kind of row and below the rows, greyed where they do not apply")
{
    const bool o = false, X = true;
    struct Case {
        const char* name;
        int row;  // -1: below the rows
        bool keyboard;  // the Menu key, no row selected
        std::vector<bool> grayed;
    } cases[] = {
        {"a merged row", kMerged, false, {o, o, o, o, X, o, o, o, o, o, o}},
        {"a failed row", kFailed, false, {X, o, X, o, o, o, o, o, o, o, o}},
        {"the running row", kRunning, false, {X, o, X, o, X, o, X, o, o, X, o}},
        {"the waiting row", kWaiting, false, {X, o, X, o, X, o, X, o, o, X, o}},
        {"below the last row", -1, false, {o, o, o}},
        {"the Menu key with no row selected", -1, true, {o, o, o}},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        if (c.keyboard) {
            Select(-1);
            MenuScript script(-1);
            // As 64-bit Windows sends it: each coordinate -1, in the low
            // 32 bits alone.
            SendMessageA(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(-1, -1));
            CheckItems(script.items(), kListMenu, c.grayed);
        } else {
            CheckItems(Choose(c.row, -1), c.row >= 0 ? kRowMenu : kListMenu, c.grayed);
        }
    }

    // Once no row waits or has failed, and once no row is left.
    gate.Open();
    REQUIRE(WaitForMerges(window));
    Select(kFailed);
    REQUIRE(Key(list, VK_DELETE));
    REQUIRE(Titles() == std::vector<std::string>{"报表一", "扫描件", "档案二"});
    CheckItems(Choose(-1, -1), kListMenu, {X, X, o});
    CheckItems(Choose(-1, kListClearList), kListMenu, {X, X, o});
    REQUIRE(RowCount(list) == 0);
    CheckItems(Choose(-1, -1), kListMenu, {X, X, X});
}

TEST_CASE_FIXTURE(ListWindow, "合并此行 merges that row alone, as 合并 would, and the caption counts it")
{
    AddRows({"第一卷", "第二卷", "第三卷", "第四卷", "第五卷"});
    Choose(2, kMergeRow);
    REQUIRE(WaitForMerges(window));
    CHECK(TitlesWritten(log.Calls()) == std::vector<std::string>{"第三卷"});
    CHECK(Statuses() == std::vector<std::string>{"", "", "已处理", "", ""});
    CHECK(Caption() == "Quorvane - 已处理 1，处理失败 0");

    // With every place taken, it waits for one, and counts with the rest.
    Gate gate;
    MainWindowMerges(window)->slots = 1;
    OrderDouble(root / "第一卷", gate.Orders());
    Choose(0, kMergeRow);
    REQUIRE(gate.WaitForArrivals(1));
    Choose(4, kMergeRow);
    CHECK(Statuses() == std::vector<std::string>{"处理中", "", "已处理", "", "等待中"});
    CHECK(Caption() == "Quorvane - 合并中 0/2");
    gate.Open();
    REQUIRE(WaitForMerges(window));
    CHECK(Statuses() == std::vector<std::string>{"已处理", "", "已处理", "", "已处理"});
    CHECK(TitlesWritten(log.Calls(), 1) == Sorted({"第一卷", "第五卷"}));
    CHECK(Caption() == "Quorvane - 已处理 2，处理失败 0");
}

TEST_CASE_FIXTURE(ListWindow, "重新合并失败的行 merges again the rows that failed, and no other")
{
    AddRows({"第一卷", "第二卷", "第三卷", "第四卷", "第五卷", "第六卷"});
    // A password, a damaged page: the double fails them.
    OrderDouble(root / "第二卷", "exit 1");
    OrderDouble(root / "第五卷", "exit 1");
    RunToEnd();
    REQUIRE(Statuses() == std::vector<std::string>{"已处理", "处理失败", "已处理", "已处理", "处理失败", "已处理"});
    const size_t before = log.Calls().size();
    REQUIRE(before == 6);

    // The user mends both folders.
    OrderDouble(root / "第二卷", "");
    OrderDouble(root / "第五卷", "");
    Choose(-1, kListMergeFailed);
    REQUIRE(WaitForMerges(window));
    CHECK(TitlesWritten(log.Calls(), before) == Sorted({"第二卷", "第五卷"}));
    CHECK(Statuses() == std::vector<std::string>(6, "已处理"));
    CHECK(Caption() == "Quorvane - 已处理 2，处理失败 0");
}

TEST_CASE_FIXTURE(ListWindow, "停止等待的合并 cancels the waiting rows; the running merges end with their status")
{
    Gate gate;
    MainWindowMerges(window)->slots = 2;
    const std::vector<std::string> titles = {"第01卷", "第02卷", "第03卷", "第04卷", "第05卷",
                                             "第06卷", "第07卷", "第08卷", "第09卷", "第10卷"};
    AddRows(titles);
    for (const std::string& title : titles)
        OrderDouble(root / title, gate.Orders());
    Click(按钮2);
    REQUIRE(gate.WaitForArrivals(2));
    std::vector<std::string> expected(10, "等待中");
    expected[0] = expected[1] = "处理中";
    REQUIRE(Statuses() == expected);

    Choose(0, kStopWaiting);
    std::fill(expected.begin() + 2, expected.end(), "已取消");
    CHECK(Statuses() == expected);
    CHECK(Caption() == "Quorvane - 合并中 8/10");
    gate.Open();
    REQUIRE(WaitForMerges(window));
    expected[0] = expected[1] = "已处理";
    CHECK(Statuses() == expected);
    CHECK(TitlesWritten(log.Calls()) == Sorted({"第01卷", "第02卷"}));
    CHECK(Caption() == "Quorvane - 已处理 2，处理失败 0，已取消 8");
}

namespace {

// Opens the list's own menu from the keyboard, once, when the second row is
// set waiting: a user's stop that reaches the window while the run still
// reaches the rows below.
HHOOK stopHook = NULL;
HWND stopList = NULL;

LRESULT CALLBACK StopWhenSecondWaits(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && stopList != NULL && message->hwnd == stopList && message->message == LVM_SETITEMTEXTA &&
        message->wParam == 1) {
        const LVITEMA* item = reinterpret_cast<const LVITEMA*>(message->lParam);
        if (item->iSubItem == ColumnStatus && lstrcmpA(item->pszText, "等待中") == 0) {
            PostMessageA(stopList, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(stopList), MAKELPARAM(-1, -1));
            stopList = NULL;
        }
    }
    return CallNextHookEx(stopHook, code, wParam, lParam);
}

}  // namespace

TEST_CASE_FIXTURE(ListWindow, "停止等待的合并 while 合并 still reaches the rows: it reaches no further row")
{
    Gate gate;
    MainWindowMerges(window)->slots = 1;
    AddRows({"第一卷", "第二卷", "第三卷", "第四卷", "第五卷"});
    OrderDouble(root / "第一卷", gate.Orders());
    Select(-1);
    stopList = list;
    stopHook = SetWindowsHookExA(WH_CALLWNDPROC, StopWhenSecondWaits, NULL, GetCurrentThreadId());
    {
        MenuScript script(kListStopWaiting);
        Click(按钮2);
        CHECK(script.items().size() == kListMenu.size());
    }
    UnhookWindowsHookEx(stopHook);
    CHECK(Statuses() == std::vector<std::string>{"处理中", "已取消", "", "", ""});
    gate.Open();
    REQUIRE(WaitForMerges(window));
    CHECK(Statuses() == std::vector<std::string>{"已处理", "已取消", "", "", ""});
    CHECK(TitlesWritten(log.Calls()) == std::vector<std::string>{"第一卷"});
    CHECK(Caption() == "Quorvane - 已处理 1，处理失败 0，已取消 1");
}

TEST_CASE_FIXTURE(HeldRun, "Delete and 从列表中移除 remove the selected row, never one that waits or runs")
{
    // What each row read and was numbered before anything went.
    std::map<std::string, std::string> status, number;
    for (int row = 0; row < RowCount(list); ++row) {
        status[GetCellText(list, row, ColumnTitle)] = GetCellText(list, row, ColumnStatus);
        number[GetCellText(list, row, ColumnTitle)] = GetCellText(list, row, ColumnNumber);
    }
    enum How { DeleteKey, FromMenu, DeleteInEditBox };
    struct Case {
        const char* name;
        How how;
        const char* title;  // the row acted on, NULL for none selected
        std::vector<std::string> left;
    } cases[] = {
        {"Delete on the running row", DeleteKey, "扫描件", {"报表一", "空目录", "扫描件", "档案二"}},
        {"从列表中移除 of the waiting row (greyed)", FromMenu, "档案二", {"报表一", "空目录", "扫描件", "档案二"}},
        {"Delete with no row selected", DeleteKey, NULL, {"报表一", "空目录", "扫描件", "档案二"}},
        {"Delete in the output folder box", DeleteInEditBox, "报表一", {"报表一", "空目录", "扫描件", "档案二"}},
        {"Delete on the failed row", DeleteKey, "空目录", {"报表一", "扫描件", "档案二"}},
        {"从列表中移除 of the merged row", FromMenu, "报表一", {"扫描件", "档案二"}},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        const int row = c.title != NULL ? RowOf(c.title) : -1;
        REQUIRE(row >= (c.title != NULL ? 0 : -1));
        Select(row);
        if (c.how == DeleteKey)
            CHECK(Key(list, VK_DELETE));
        else if (c.how == DeleteInEditBox)
            CHECK_FALSE(Key(GetDlgItem(window, 编辑框2), VK_DELETE));
        else
            Choose(row, kRemoveRow);
        CHECK(Titles() == c.left);
        for (int at = 0; at < RowCount(list); ++at) {
            const std::string title = GetCellText(list, at, ColumnTitle);
            CAPTURE(title);
            CHECK(GetCellText(list, at, ColumnStatus) == status[title]);
            CHECK(GetCellText(list, at, ColumnNumber) == number[title]);
        }
    }
    gate.Open();
    REQUIRE(WaitForMerges(window));
    CHECK(Statuses() == std::vector<std::string>{"已处理", "已处理"});

    // The rows that went are never merged again: 合并 reaches the others.
    const size_t before = log.Calls().size();
    RunToEnd();
    CHECK(TitlesWritten(log.Calls(), before) == Sorted({"扫描件", "档案二"}));
}

TEST_CASE_FIXTURE(HeldRun, "清空列表 leaves the running and waiting rows, which end with their statuses")
{
    Choose(kMerged, kClearList);
    CHECK(Titles() == std::vector<std::string>{"扫描件", "档案二"});
    CHECK(Statuses() == std::vector<std::string>{"处理中", "等待中"});
    gate.Open();
    REQUIRE(WaitForMerges(window));
    CHECK(Statuses() == std::vector<std::string>{"已处理", "已处理"});
    CHECK(TitlesWritten(log.Calls()) == Sorted({"报表一", "扫描件", "档案二"}));
    // The summary is the run's: the rows that went were merged in it.
    CHECK(Caption() == "Quorvane - 已处理 3，处理失败 1");
}

TEST_CASE_FIXTURE(HeldRun, "a merge whose row moved up, a row above it removed, ends in its own row")
{
    // The next merge holds too, so that the moment between the two ends
    // shows where the first one's status went.
    Gate next;
    OrderDouble(root / "档案二", next.Orders());
    Select(kMerged);
    REQUIRE(Key(list, VK_DELETE));
    REQUIRE(Titles() == std::vector<std::string>{"空目录", "扫描件", "档案二"});
    gate.Open();
    REQUIRE(next.WaitForArrivals(1));
    CHECK(Statuses() == std::vector<std::string>{"处理失败", "已处理", "处理中"});
    next.Open();
    REQUIRE(WaitForMerges(window));
    CHECK(Statuses() == std::vector<std::string>{"处理失败", "已处理", "已处理"});
}

TEST_CASE_FIXTURE(ListWindow, "a row removed while 合并 reaches the rows is never started")
{
    AddRows({"第一卷", "第二卷", "第三卷", "第四卷", "第五卷"});
    Select(4);
    // Waiting in the queue, the key reaches the window once the run has
    // taken the rows, before it reaches the first of them.
    PostMessageA(list, WM_KEYDOWN, VK_DELETE, 0);
    RunToEnd();
    CHECK(Titles() == std::vector<std::string>{"第一卷", "第二卷", "第三卷", "第四卷"});
    CHECK(TitlesWritten(log.Calls()) == Sorted({"第一卷", "第二卷", "第三卷", "第四卷"}));
}

namespace {

// Every listing of a row's folder meets the test's held calls first.
struct ListingsHeld {
    ListingsHeld() { SetListingHook([](const Text& folder) { HeldCall::Hold(folder); }); }
    ~ListingsHeld() { SetListingHook(NULL); }
};

}  // namespace

TEST_CASE_FIXTURE(ListWindow, "停止等待的合并 while 合并 reaches its first row and none waits yet: no row is reached")
{
    AddRows({"第一卷", "第二卷", "第三卷"});
    // The first row's folder lies on a slow share: 合并 is still reaching
    // the rows, and none reads 等待中.
    HeldCall held("第一卷");
    ListingsHeld hold;
    std::vector<MenuItemSeen> seen;
    held.WhileHeld(window, [&] { seen = Choose(-1, kListStopWaiting); });
    Click(按钮2);
    CHECK(held.WindowAnswered());
    CheckItems(seen, kListMenu, {true, false, false});
    REQUIRE(WaitForMerges(window));
    CHECK(Statuses() == std::vector<std::string>{"", "", ""});
    CHECK(log.Calls().empty());
}

TEST_CASE_FIXTURE(ListWindow, "重新合并失败的行 given while 合并 mends those rows chooses its rows when it starts")
{
    AddRows({"第一卷", "第二卷"});
    pdftk.reset();
    RunToEnd();
    REQUIRE(Statuses() == std::vector<std::string>{"处理失败", "处理失败"});
    InstallPdftk();
    // While 合并 reaches the first row (it still reads 处理失败), the user
    // asks for the failed rows to be merged again; the run merges both, and
    // the first one's merge has ended before the run goes past the second.
    HeldCall first("第一卷"), second("第二卷");
    ListingsHeld hold;
    first.WhileHeld(window, [&] { Choose(-1, kListMergeFailed); });
    second.WhileHeld(window, nullptr, [&] { return GetCellText(list, 0, ColumnStatus) == "已处理"; });
    Click(按钮2);
    CHECK(first.WindowAnswered());
    CHECK(second.WindowAnswered());
    REQUIRE(WaitForMerges(window));
    CHECK(Statuses() == std::vector<std::string>{"已处理", "已处理"});
    // Once each: the rows had mended by the time it started.
    CHECK(TitlesWritten(log.Calls()) == Sorted({"第一卷", "第二卷"}));
}

TEST_CASE_FIXTURE(ListWindow, "a row removed while its output folder is looked at is never started")
{
    AddRows({"第一卷", "第二卷"});
    root.MakeFolder("输出区");
    output = root.MakeFolder("输出区\\存放结果");
    SetControlText(window, 编辑框2, output);
    // Once the row's own listing is done, the run looks at the output
    // folder, whose parent it lists as it names the folder by its 8.3 form:
    // there the user removes the row.
    const std::string parent = ShortPath(root / "输出区");
    REQUIRE(parent.find('~') != std::string::npos);
    HeldCall held(parent);
    ListingsHeld hold;
    held.WhileHeld(window, [&] {
        Select(0);
        Key(list, VK_DELETE);
    });
    Click(按钮2);
    CHECK(held.WindowAnswered());
    REQUIRE(WaitForMerges(window));
    CHECK(Titles() == std::vector<std::string>{"第二卷"});
    CHECK(TitlesWritten(log.Calls()) == Sorted({"第二卷"}));
}

TEST_CASE_FIXTURE(ListWindow, "a merged row's tip tells nothing of a file that another row's merge has written since")
{
    AddRow("卷一", {"扫描页1.pdf", "扫描页2.pdf"});
    RunToEnd();
    REQUIRE(Statuses() == std::vector<std::string>{"已处理"});
    // The same title from another root, as a second scan adds it at the
    // top, merged alone into the same file.
    root.MakeFolder("其他");
    const std::string other = root.MakeFolder("其他\\卷一");
    for (const char* page : {"扫描页1.pdf", "扫描页2.pdf", "扫描页3.pdf", "扫描页4.pdf", "扫描页5.pdf"})
        root.MakeFile(std::string("其他\\卷一\\") + page);
    const int top = InsertRow(list, 0, "1");
    SetCellText(list, top, ColumnTitle, "卷一");
    SetCellText(list, top, ColumnPath, other);
    Choose(0, kMergeRow);
    REQUIRE(WaitForMerges(window));
    REQUIRE(Statuses() == std::vector<std::string>{"已处理", "已处理"});
    const MergeQueue& merges = *MainWindowMerges(window);
    const std::wstring merged = LongPathOf(ToWide(output + "\\卷一.pdf"));
    CHECK(RowTipText(merges, list, 0) == ToWide("已合并 5 个 PDF 文件，共 5 页\r\n") + merged);
    CHECK(RowTipText(merges, list, 1) == L"");
}

TEST_CASE_FIXTURE(ListWindow, "a merged row's tip tells nothing of its file once another row's failed merge took it away")
{
    // An output folder whose 8.3 form the command line names.
    output = root.MakeFolder("合并 结果");
    SetControlText(window, 编辑框2, output);
    REQUIRE(ShortPath(output) != output);
    AddRow("卷一", {"扫描页1.pdf", "扫描页2.pdf"});
    RunToEnd();
    REQUIRE(Statuses() == std::vector<std::string>{"已处理"});
    // The same title from another root; its pdftk writes part of the file,
    // then fails, and the incomplete file goes.
    root.MakeFolder("其他");
    const std::string other = root.MakeFolder("其他\\卷一");
    root.MakeFile("其他\\卷一\\扫描页1.pdf");
    OrderDouble(other, "write\nexit 2");
    const int top = InsertRow(list, 0, "1");
    SetCellText(list, top, ColumnTitle, "卷一");
    SetCellText(list, top, ColumnPath, other);
    Choose(0, kMergeRow);
    REQUIRE(WaitForMerges(window));
    REQUIRE(Statuses() == std::vector<std::string>{"处理失败", "已处理"});
    REQUIRE(GetFileAttributesA((output + "\\卷一.pdf").c_str()) == INVALID_FILE_ATTRIBUTES);
    CHECK(RowTipText(*MainWindowMerges(window), list, 1) == L"");
}
