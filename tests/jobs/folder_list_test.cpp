/*
 * Checks, through the list-view messages, the folder list that CreateFolderList builds on a test
 * parent window: its class, styles, colours, font and four columns, then how InsertRow,
 * SetCellText, GetCellText and RowCount read and write its rows. Each case gets a new fixture, so
 * every list starts empty. Rows are addressed by the index InsertRow returns, and cells by a
 * column index from 0 to 3.
 */
#include <doctest.h>

#include <windows.h>
#include <commctrl.h>

#include "jobs/folder_list.h"
#include "support/test_window.h"

namespace {

struct FolderListFixture {
    TestWindow parent;
    // The last argument holds the four column widths in order, 50, 150, 200 and 50; the first case
    // reads these back through LVM_GETCOLUMNA.
    HWND list = CreateFolderList(parent.handle(), 1, 0, 0, 480, 216, {{50, 150, 200, 50}});
};

}  // namespace

TEST_CASE_FIXTURE(FolderListFixture, "a new folder list is an empty report list of four columns")
{
    REQUIRE(list != NULL);
    CHECK(RowCount(list) == 0);

    // The buffer starts empty, so the comparison stays defined even if GetClassNameA writes
    // nothing.
    char className[64] = "";
    GetClassNameA(list, className, sizeof(className));
    CHECK(std::string(className) == WC_LISTVIEWA);

    LONG style = GetWindowLongA(list, GWL_STYLE);
    CHECK((style & LVS_TYPEMASK) == LVS_REPORT);
    CHECK((style & LVS_SINGLESEL) != 0);
    CHECK((style & WS_TABSTOP) != 0);
    // None of these may be set: the list keeps insertion order instead of sorting, does not keep
    // showing the selection when unfocused, refuses label editing and has a visible, clickable
    // header.
    CHECK((style & (LVS_SORTASCENDING | LVS_SORTDESCENDING | LVS_SHOWSELALWAYS | LVS_EDITLABELS |
                    LVS_NOSORTHEADER | LVS_NOCOLUMNHEADER)) == 0);
    CHECK((GetWindowLongA(list, GWL_EXSTYLE) & WS_EX_STATICEDGE) != 0);
    // The extended style must equal exactly these two flags, so any further extended flag also
    // fails this check.
    CHECK(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) == (LVS_EX_INFOTIP | LVS_EX_SUBITEMIMAGES));
    CHECK(SendMessageA(list, LVM_GETTEXTCOLOR, 0, 0) == RGB(0, 0, 0));
    CHECK(SendMessageA(list, LVM_GETTEXTBKCOLOR, 0, 0) == RGB(255, 255, 255));
    CHECK(SendMessageA(list, LVM_GETBKCOLOR, 0, 0) == RGB(255, 255, 255));
    // WM_GETFONT returns the font handle as an integer, which is compared with the stock
    // DEFAULT_GUI_FONT object.
    CHECK(reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)) == GetStockObject(DEFAULT_GUI_FONT));

    // The widths here must match the ones the fixture passes to CreateFolderList.
    struct Column {
        const char* title;
        int width;
    } columns[] = {{"序号", 50}, {"目录名称", 150}, {"目录路径", 200}, {"状态", 50}};
    int index = 0;
    for (const Column& expected : columns) {
        CAPTURE(index);
        char title[64] = "";
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.pszText = title;
        // LVM_GETCOLUMNA copies at most cchTextMax bytes into title, the terminator included.
        column.cchTextMax = sizeof(title);
        REQUIRE(SendMessageA(list, LVM_GETCOLUMNA, index, reinterpret_cast<LPARAM>(&column)));
        CHECK(std::string(title) == expected.title);
        CHECK(column.cx == expected.width);
        // Only the justification bits are compared, so other fmt flags do not affect the result.
        CHECK((column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_LEFT);
        ++index;
    }
    LVCOLUMNA beyond = {};
    beyond.mask = LVCF_WIDTH;
    // Index 4 is one past the last column, so the request fails; together with the loop this shows
    // there are exactly four columns.
    CHECK(SendMessageA(list, LVM_GETCOLUMNA, 4, reinterpret_cast<LPARAM>(&beyond)) == FALSE);
}

TEST_CASE_FIXTURE(FolderListFixture, "rows inserted at the top stand in reverse order")
{
    // InsertRow returns the new row's index, and inserting at 0 each time pushes earlier rows
    // down, so after three inserts the rows read 3, 2, 1 from the top.
    CHECK(InsertRow(list, 0, "1") == 0);
    CHECK(RowCount(list) == 1);
    // InsertRow fills only column 0; the other three cells start empty.
    for (int column = 1; column <= 3; ++column) {
        CAPTURE(column);
        CHECK(GetCellText(list, 0, column) == "");
    }

    CHECK(InsertRow(list, 0, "2") == 0);
    CHECK(InsertRow(list, 0, "3") == 0);
    CHECK(RowCount(list) == 3);
    const char* fromTop[] = {"3", "2", "1"};
    for (int row = 0; row < 3; ++row) {
        CAPTURE(row);
        CHECK(GetCellText(list, row, 0) == fromTop[row]);
    }
}

TEST_CASE_FIXTURE(FolderListFixture, "a cell holds the last text set into it")
{
    int row = InsertRow(list, 0, "1");
    SetCellText(list, row, 1, "报告");
    SetCellText(list, row, 3, "已处理");
    // The second text set into column 3 replaces the first, while column 2, never set, stays
    // empty.
    SetCellText(list, row, 3, "处理失败");
    CHECK(GetCellText(list, row, 1) == "报告");
    CHECK(GetCellText(list, row, 3) == "处理失败");
    CHECK(GetCellText(list, row, 2) == "");
}

TEST_CASE_FIXTURE(FolderListFixture, "GetCellText gives long texts back whole")
{
    // Lengths around the first buffer of 512 bytes, in single-byte and in
    // double-byte characters. Where a double-byte character that does not
    // fit is left out whole, a cut text is one byte shorter than a cut
    // single-byte text; Wine's list instead leaves such a cut unterminated,
    // so there the GBK cases pass either way.
    std::string gbk = "a";
    // The loop stops at 1 + 4 × 500 = 2001 bytes. So substr(1, n) for an even n holds whole
    // double-byte characters, e.g. 510 bytes are 255 of them. substr(0, 511) is the ASCII byte
    // plus those same 255.
    while (gbk.size() < 2001)
        gbk += "目录";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"300 bytes", std::string(300, 'p')},
        {"510 bytes", std::string(510, 'p')},
        {"511 bytes", std::string(511, 'p')},
        {"512 bytes", std::string(512, 'p')},
        {"2000 bytes", std::string(2000, 'p')},
        {"path of 300 bytes", "D:\\" + std::string(295, 'x') + "\\y"},
        {"510 bytes of GBK", gbk.substr(1, 510)},
        {"511 bytes, GBK after one ASCII", gbk.substr(0, 511)},
        {"600 bytes of GBK", gbk.substr(1, 600)},
        {"2000 bytes of GBK", gbk.substr(1, 2000)},
    };
    // One row is reused: each case overwrites column 2 before reading it back, and INFO names the
    // case that fails.
    int row = InsertRow(list, 0, "1");
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        SetCellText(list, row, 2, c.text);
        CHECK(GetCellText(list, row, 2) == c.text);
    }
}

TEST_CASE_FIXTURE(FolderListFixture, "clicks and keys in the list change no cell")
{
    int row = InsertRow(list, 0, "1");
    SetCellText(list, row, 1, "A");
    // Messages are sent rather than posted, so the list has handled each one before the checks
    // run.
    SendMessageA(list, WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 30));
    SendMessageA(list, WM_KEYDOWN, VK_DELETE, 0);
    SendMessageA(list, WM_KEYDOWN, VK_F2, 0);
    CHECK(RowCount(list) == 1);
    CHECK(GetCellText(list, row, 0) == "1");
    CHECK(GetCellText(list, row, 1) == "A");
    // A zero edit-control handle means neither F2 nor the double-click opened a label editor.
    CHECK(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0) == 0);
}
