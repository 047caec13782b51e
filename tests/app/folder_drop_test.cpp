/*
 * Tests dropping paths on the main window. Folders dropped on the list or title bar are scanned
 * into rows, and the last one scanned becomes 編輯框1's text. A folder dropped on 编辑框2 becomes the
 * output folder instead, and files and missing paths are passed over. ScanRows builds the rows a
 * scan is expected to add, and Rows reads what the list shows, both in the same form. Further
 * tests check drops while the window is disabled and while merges run.
 */
#include <doctest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "jobs/folder_list.h"
#include "jobs/merge_queue.h"
#include "support/gate.h"
#include "support/pdftk_double.h"
#include "support/row_statuses.h"
#include "support/shell_drop.h"
#include "support/temp_folder.h"
#include "support/test_window.h"
#include "sys/paths.h"

namespace {

// The rows that one scan of folder puts at the top, as "序号 目录名称 目录路径":
// the subfolder found last first, numbered down to 1.
std::vector<std::string> ScanRows(const std::string& folder)
{
    // Entries whose names begin with a dot are left out, which drops "." and "..".
    std::vector<std::string> names;
    for (const std::string& name : NamesInDirectoryOrder(folder, "*", true)) {
        if (name[0] != '.')
            names.push_back(name);
    }
    std::vector<std::string> rows;
    // Built from the last name back: names X, Y give "2 Y folder\Y" then "1 X folder\X".
    for (size_t i = names.size(); i > 0; --i)
        rows.push_back(std::to_string(i) + " " + names[i - 1] + " " + folder + "\\" + names[i - 1]);
    return rows;
}

// Joins each row's number, title and path with spaces, as ScanRows does, so the two vectors
// compare directly.
std::vector<std::string> Rows(HWND list)
{
    std::vector<std::string> rows;
    for (int row = 0; row < RowCount(list); ++row)
        rows.push_back(GetCellText(list, row, ColumnNumber) + " " + GetCellText(list, row, ColumnTitle) + " " +
                       GetCellText(list, row, ColumnPath));
    return rows;
}

// Folders and a file to drop, in a temporary folder.
struct DropPlaces {
    TempFolder place;
    // Members are initialised in declaration order, so place exists before these folders are made
    // in it; their subfolders follow in the constructor body.
    const std::string chinese = place.MakeFolder("根目录");
    const std::string korean = place.MakeFolderW(L"한글");  // its short form
    const std::string second = place.MakeFolder("second");
    const std::string file = place.MakeFile("报告.pdf");
    DropPlaces()
    {
        place.MakeFolder("根目录\\甲");
        place.MakeFolder("根目录\\乙 2");
        place.MakeFile("根目录\\a.pdf");
        place.MakeFolderW(L"한글\\A");
        place.MakeFolderW(L"한글\\乙");
        place.MakeFolder("second\\C");
    }
    std::wstring Wide(const std::string& name) const { return ToWide(place / name); }
};

}  // namespace

TEST_CASE("folders dropped onto the window are scanned in turn, onto 编辑框2 one becomes the output folder")
{
    DropPlaces p;
    // The Korean folder's short form must exist for the cases that drop it.
    REQUIRE_FALSE(p.korean.empty());
    const std::wstring chinese = p.Wide("根目录"), second = p.Wide("second"), file = p.Wide("报告.pdf");
    // Dropped by its wide long name, while p.korean holds the short form that the box and rows are
    // expected to show.
    const std::wstring korean = ToWide(p.place.path()) + L"\\한글";
    const std::wstring missing = p.Wide("不存在");
    const std::string before1 = "earlier source", before2 = "earlier output";

    // Appends b to a copy of a; stacked scans put the later folder's rows on top, so that scan's
    // rows come first.
    auto joined = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::string> none;
    struct Case {
        const char* name;
        std::vector<std::wstring> dropped;
        DropPlace place;
        std::string box1, box2;
        std::vector<std::string> rows;
    } cases[] = {
        {"a Chinese folder onto the list", {chinese}, OntoList, p.chinese, before2, ScanRows(p.chinese)},
        // Reached through its short form, as the folder dialog gives it.
        {"a folder whose name GBK lacks", {korean}, OntoList, p.korean, before2, ScanRows(p.korean)},
        {"two folders with a file among them, onto the title bar", {chinese, file, second}, OntoTitleBar, p.second,
         before2, joined(ScanRows(p.second), ScanRows(p.chinese))},
        {"a path that does not exist before a folder", {missing, second}, OntoList, p.second, before2,
         ScanRows(p.second)},
        {"a path that does not exist", {missing}, OntoList, before1, before2, none},
        {"a file alone", {file}, OntoList, before1, before2, none},
        {"a folder onto 编辑框2", {second}, OntoOutputBox, before1, p.second, none},
        {"a file and a folder whose name GBK lacks onto 编辑框2", {file, korean, second}, OntoOutputBox, before1,
         p.korean, none},
        {"a file onto 编辑框2", {file}, OntoOutputBox, before1, before2, none},
    };
    // Each case uses a fresh window with both boxes preset, so a drop that changes nothing leaves
    // the earlier texts.
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        HWND window = CreateMainWindow(GetModuleHandleA(NULL));
        REQUIRE(window != NULL);
        SetControlText(window, 编辑框1, before1);
        SetControlText(window, 编辑框2, before2);
        Drop(window, c.dropped, c.place);
        CHECK(ControlText(window, 编辑框1) == c.box1);
        CHECK(ControlText(window, 编辑框2) == c.box2);
        CHECK(Rows(GetDlgItem(window, 超级列表框1)) == c.rows);
        DestroyAndDrain(window);
    }
}

TEST_CASE("a drop while the folder dialog holds the window changes nothing")
{
    DropPlaces p;
    HWND window = CreateMainWindow(GetModuleHandleA(NULL));
    REQUIRE(window != NULL);
    // What the dialog does to its owner while it is open.
    EnableWindow(window, FALSE);
    Drop(window, {p.Wide("second")}, OntoList);
    Drop(window, {p.Wide("second")}, OntoOutputBox);
    CHECK(ControlText(window, 编辑框1) == "");
    CHECK(ControlText(window, 编辑框2) == "");
    CHECK(RowCount(GetDlgItem(window, 超级列表框1)) == 0);
    DestroyAndDrain(window);
}

TEST_CASE("a drop while merges are reached, run and wait adds rows above theirs, as a scan does then")
{
    InitRunDirectory();
    TempFolder place;
    DoubleLog log;
    InstalledDouble pdftk(RunDirectory() + "\\pdftk.exe");
    const std::string first = place.MakeFolder("first");
    // Held until the later drops have been taken.
    Gate gate;
    for (const char* name : {"A", "B", "C"}) {
        const std::string folder = place.MakeFolder(std::string("first\\") + name);
        place.MakeFile(std::string("first\\") + name + "\\a.pdf");
        // Each merge of first's three subfolders is held at the gate, so they still run or wait
        // when the later drops arrive.
        OrderDouble(folder, gate.Orders());
    }
    const std::string second = place.MakeFolder("second");
    place.MakeFolder("second\\D");
    const std::string third = place.MakeFolder("third");
    place.MakeFolder("third\\E");
    const std::string output = place.MakeFolder("out");

    HWND window = CreateMainWindow(GetModuleHandleA(NULL));
    REQUIRE(window != NULL);
    HWND list = GetDlgItem(window, 超级列表框1);
    // Two slots: of the three rows, two run and one waits.
    MainWindowMerges(window)->slots = 2;
    SetControlText(window, 编辑框2, output);
    Drop(window, {ToWide(first)}, OntoList);
    REQUIRE(RowCount(list) == 3);

    // Taken while the run reaches the rows, from the queue, as a click is.
    PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(window, {ToWide(second)}, OntoList)), 0);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(按钮2, BN_CLICKED), 0);
    CHECK(ControlText(window, 编辑框1) == second);
    // And while two run and one waits.
    Drop(window, {ToWide(third)}, OntoList);
    CHECK(ControlText(window, 编辑框1) == third);
    gate.Open();
    REQUIRE(WaitForMerges(window));

    // The rows of the later drops stand above, untouched by the run; the
    // run's rows keep their statuses.
    RowStatuses statuses;
    for (int row = 0; row < RowCount(list); ++row) {
        statuses.statuses.push_back(GetCellText(list, row, ColumnStatus));
        statuses.reasons.push_back(FailureReason(*MainWindowMerges(window), RowIdAt(list, row)));
    }
    CHECK(GetCellText(list, 0, ColumnTitle) == "E");
    CHECK(GetCellText(list, 1, ColumnTitle) == "D");
    // Five rows: E and D from the later drops, with no status, then the three merged rows of
    // first.
    CHECK(statuses == std::vector<std::string>{"", "", "已处理", "已处理", "已处理"});
    // Only first's three rows were merged; the rows dropped later got no pdftk call.
    CHECK(log.Calls().size() == 3);
    DestroyAndDrain(window);
}
