// The picture of the main window that the documents show
// (docs/screenshot.png, through scripts/screenshot.sh): the real window of
// this build, in this process, over a sample tree, with rows in every
// status and the pointer resting on a merged row until its tip shows. The
// pdftk test double stands beside this program as pdftk.exe; the merges
// that read 处理中 are held on a gate until the picture is taken.
//   screenshot_session.exe SAMPLE-FOLDER PICTURE.bmp
// SAMPLE-FOLDER is made anew and removed at the end. A tool of the
// documents, not part of the product.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/folder_commands.h"
#include "app/main_window.h"
#include "jobs/folder_list.h"
#include "jobs/merge_queue.h"
#include "jobs/row_status.h"
#include "support/console_text.h"
#include "support/gate.h"
#include "support/menu_script.h"
#include "support/pdftk_double.h"
#include "support/pointer_tip.h"
#include "support/temp_folder.h"
#include "support/test_window.h"
#include "support/waits.h"
#include "support/window_picture.h"
#include "sys/paths.h"

namespace {

// Where the list's commands stand in a row's menu (after the row's own
// five items and a separator), and in the menu below the rows.
const int kMergeRowItem = 6;
const int kStopWaitingItem = 1;

bool Fail(const std::string& why)
{
    std::fprintf(stderr, "screenshot_session: %s\n", why.c_str());
    return false;
}

// A folder of the sample tree with scanned pages 扫描页1.pdf to
// 扫描页<pages>.pdf; the double reads none of them, and writes one blank
// page for each.
std::string MakeVolume(const std::string& batch, const std::string& title, int pages)
{
    const std::string folder = batch + "\\" + title;
    CreateDirectoryA(folder.c_str(), NULL);
    for (int page = 1; page <= pages; ++page) {
        const std::string file = folder + "\\扫描页" + std::to_string(page) + ".pdf";
        HANDLE made = CreateFileA(file.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (made != INVALID_HANDLE_VALUE)
            CloseHandle(made);
    }
    return folder;
}

class Session {
public:
    explicit Session(HWND window) : window_(window), list_(GetDlgItem(window, 超级列表框1)) {}

    HWND list() const { return list_; }

    int RowOf(const std::string& title) const
    {
        for (int row = 0; row < RowCount(list_); ++row) {
            if (GetCellText(list_, row, ColumnTitle) == title)
                return row;
        }
        return -1;
    }
    std::string StatusOf(const std::string& title) const
    {
        const int row = RowOf(title);
        return row < 0 ? std::string("(no row)") : GetCellText(list_, row, ColumnStatus);
    }
    std::string Rows() const
    {
        std::string rows;
        for (int row = 0; row < RowCount(list_); ++row) {
            const std::string status = GetCellText(list_, row, ColumnStatus);
            rows += (row > 0 ? ", " : "") + GetCellText(list_, row, ColumnTitle) + " " +
                    (status.empty() ? std::string("(blank)") : status);
        }
        return rows;
    }
    // Waits until each row titled so reads its status.
    bool WaitForStatuses(const std::vector<std::pair<std::string, std::string>>& wanted, const std::string& what)
    {
        return WaitUntil(
            [&] {
                for (const std::pair<std::string, std::string>& row : wanted) {
                    if (StatusOf(row.first) != row.second)
                        return false;
                }
                return true;
            },
            what, kStepDeadlineMs, [this] { return "the rows read " + Rows(); });
    }
    // Opens the context menu of the row titled so (at its 目录名称 cell),
    // or of the list below its rows (title ""), as a right click opens it,
    // and chooses the item at that place with the keyboard, as a user does.
    bool Choose(const std::string& title, int item)
    {
        POINT point = {};
        if (!title.empty()) {
            const int row = RowOf(title);
            if (row < 0)
                return Fail("no row " + title + " for its menu");
            RECT cell = {};
            ListView_GetSubItemRect(list_, row, ColumnTitle, LVIR_LABEL, &cell);
            point.x = (cell.left + cell.right) / 2;
            point.y = (cell.top + cell.bottom) / 2;
        } else {
            RECT client;
            GetClientRect(list_, &client);
            point.x = client.right / 2;
            point.y = client.bottom - 4;
        }
        ClientToScreen(list_, &point);
        MenuScript script(item);
        SendMessageA(list_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list_), MAKELPARAM(point.x, point.y));
        return !script.items().empty() || Fail("no context menu opened over " + (title.empty() ? "the list" : title));
    }
    void Click(int id) { SendMessageA(window_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

private:
    HWND window_;
    HWND list_;
};

// The rows from the first scan to the picture: two merged, one failed,
// two held at the gate while they run, one waiting behind them, one
// stopped while it waited, and two of the last scan that no merge has
// reached.
bool TakePicture(HWND window, const std::string& sample, const std::string& picture)
{
    Session session(window);
    const std::string first = sample + "\\第一批", second = sample + "\\第二批", third = sample + "\\第三批";
    const std::string output = sample + "\\合并结果";
    for (const std::string& folder : {sample, first, second, third, output})
        CreateDirectoryA(folder.c_str(), NULL);
    MakeVolume(first, "卷一", 3);
    MakeVolume(first, "卷二", 2);
    MakeVolume(second, "卷三", 0);
    Gate gate;
    for (const char* title : {"卷四", "卷五", "卷六", "卷七"})
        OrderDouble(MakeVolume(second, title, 4), gate.Orders());
    MakeVolume(third, "卷八", 2);
    MakeVolume(third, "卷九", 5);

    UseOutputFolder(window, output);
    ScanSourceFolder(window, first);
    session.Click(按钮2);
    if (!WaitForMerges(window) ||
        !session.WaitForStatuses({{"卷一", kStatusDone}, {"卷二", kStatusDone}}, "卷一 and 卷二 to be merged"))
        return Fail("the first batch was not merged: " + session.Rows());

    // Two places, both held at the gate: the rows merged after them wait.
    MainWindowMerges(window)->slots = 2;
    ScanSourceFolder(window, second);
    for (const char* title : {"卷三", "卷四", "卷五", "卷六", "卷七"}) {
        if (!session.Choose(title, kMergeRowItem))
            return false;
    }
    if (!gate.WaitForArrivals(2) ||
        !session.WaitForStatuses({{"卷三", kStatusFailed}, {"卷四", kStatusRunning}, {"卷五", kStatusRunning},
                                  {"卷六", kStatusWaiting}, {"卷七", kStatusWaiting}},
                                 "卷四 and 卷五 to run and 卷六 and 卷七 to wait"))
        return Fail("the second batch did not reach its places: " + session.Rows());
    if (!session.Choose("", kStopWaitingItem) ||
        !session.WaitForStatuses({{"卷六", kStatusCancelled}, {"卷七", kStatusCancelled}},
                                 "卷六 and 卷七 to be stopped"))
        return Fail("the waiting rows were not stopped: " + session.Rows());
    if (!session.Choose("卷七", kMergeRowItem) ||
        !session.WaitForStatuses({{"卷七", kStatusWaiting}}, "卷七 to wait again"))
        return Fail("卷七 does not wait again: " + session.Rows());
    ScanSourceFolder(window, third);

    ListView_SetItemState(session.list(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    PrintLine("源目录: " + ControlText(window, 编辑框1));
    PrintLine("存放目录: " + ControlText(window, 编辑框2));
    PrintLine("序号 | 目录名称 | 状态");
    for (int row = 0; row < RowCount(session.list()); ++row) {
        PrintLine(GetCellText(session.list(), row, ColumnNumber) + " | " +
                  GetCellText(session.list(), row, ColumnTitle) + " | " +
                  GetCellText(session.list(), row, ColumnStatus));
    }

    // The lowest merged row, so that its tip covers no other row's status.
    int merged = -1;
    for (int row = 0; row < RowCount(session.list()); ++row) {
        if (GetCellText(session.list(), row, ColumnStatus) == kStatusDone)
            merged = row;
    }
    if (merged < 0)
        return Fail("no merged row: " + session.Rows());
    const std::string title = GetCellText(session.list(), merged, ColumnTitle);
    const int pages = title == "卷一" ? 3 : 2;
    const std::string expected = "已合并 " + std::to_string(pages) + " 个 PDF 文件，共 " + std::to_string(pages) +
                                 " 页\r\n" + output + "\\" + title + ".pdf";
    RECT cell = {};
    ListView_GetSubItemRect(session.list(), merged, ColumnStatus, LVIR_LABEL, &cell);
    POINT centre = {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    ClientToScreen(session.list(), &centre);
    HWND tip = RestPointerForTip(centre, GetCurrentProcessId(), "the tip of the merged row " + title);
    if (tip == NULL)
        return Fail("no tip over the merged row " + title);
    const std::string shown = TipText(tip);
    PrintLine("提示 (" + title + "): " + shown);
    if (shown != expected)
        return Fail("the tip of " + title + " reads \"" + shown + "\", not \"" + expected + "\"");

    // Everything drawn before the screen is read.
    RedrawWindow(window, NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
    UpdateWindow(tip);
    GdiFlush();
    if (!SaveWindowPicture(window, tip, picture))
        return Fail("cannot write " + picture);
    gate.Open();
    return WaitForMerges(window) || Fail("the held merges did not end: " + session.Rows());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: screenshot_session.exe SAMPLE-FOLDER PICTURE.bmp\n");
        return 2;
    }
    if (GetACP() != 936) {
        std::fprintf(stderr, "screenshot_session: the window's texts need ANSI code page 936 (GBK), not %u\n",
                     GetACP());
        return 2;
    }
    const std::string sample = argv[1], picture = argv[2];
    RemoveTree(sample);
    InitRunDirectory();
    bool taken = false;
    {
        DoubleLog log;
        InstalledDouble pdftk(RunDirectory() + "\\pdftk.exe");
        HWND window = CreateMainWindow(GetModuleHandleA(NULL));
        if (window != NULL) {
            taken = TakePicture(window, sample, picture);
            DestroyAndDrain(window);
        } else {
            Fail("the main window was not created");
        }
    }
    RemoveTree(sample);
    return taken ? 0 : 1;
}
