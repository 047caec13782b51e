#pragma once
// The main window in the test process over folders made by the test, with
// the pdftk double in the program's folder once installed; rows are added
// by the test at the bottom, as a scan adds them.
#include <doctest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "jobs/folder_list.h"
#include "jobs/merge_queue.h"
#include "support/gate.h"
#include "support/pdftk_double.h"
#include "support/row_statuses.h"
#include "support/show_texts.h"
#include "support/temp_folder.h"
#include "support/test_window.h"
#include "sys/paths.h"

struct MergeWindow {
    TempFolder root;
    DoubleLog log;
    HWND window = NULL;
    HWND list = NULL;
    std::string output;
    std::unique_ptr<InstalledDouble> pdftk;

    MergeWindow()
    {
        InitRunDirectory();
        window = CreateMainWindow(GetModuleHandleA(NULL));
        list = GetDlgItem(window, 超级列表框1);
        output = root.MakeFolder("out");
        SetControlText(window, 编辑框2, output);
    }
    ~MergeWindow() { DestroyAndDrain(window); }
    void InstallPdftk() { pdftk.reset(new InstalledDouble(RunDirectory() + "\\pdftk.exe")); }
    // A row at the bottom, before any run: as a scan that found it last.
    std::string AddRow(const std::string& title, const std::vector<std::string>& files = {})
    {
        return AddRowAt(RowCount(list), title, files);
    }
    // A row at the top, as a scan adds it once rows have been merged: rows
    // keep their place counted from the bottom.
    std::string AddRowAtTop(const std::string& title, const std::vector<std::string>& files = {})
    {
        return AddRowAt(0, title, files);
    }
    std::string AddRowAt(int position, const std::string& title, const std::vector<std::string>& files)
    {
        const std::string folder = root.MakeFolder(title);
        int row = InsertRow(list, position, std::to_string(RowCount(list) + 1));
        SetCellText(list, row, ColumnTitle, title);
        SetCellText(list, row, ColumnPath, folder);
        for (const std::string& file : files)
            root.MakeFile(title + "\\" + file);
        return folder;
    }
    void Click(int id) { SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // A click on 合并, and then the end of all its merges.
    void RunToEnd()
    {
        Click(按钮2);
        REQUIRE(WaitForMerges(window));
    }
    RowStatuses Statuses() const
    {
        RowStatuses rows;
        for (int row = 0; row < RowCount(list); ++row) {
            rows.statuses.push_back(GetCellText(list, row, ColumnStatus));
            rows.reasons.push_back(Reason(row));
        }
        return rows;
    }
    // Why the row failed, "" unless it did.
    std::string Reason(int row) const { return FailureReason(*MainWindowMerges(window), RowIdAt(list, row)); }
    std::string Caption() const
    {
        char text[256] = "";
        GetWindowTextA(window, text, sizeof(text));
        return text;
    }
    void Select(int row)
    {
        ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (row >= 0)
            ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    // A key pressed while the control has the focus, as the message loop
    // hands it to the window.
    bool Key(HWND control, WPARAM key)
    {
        SetFocus(control);
        MSG msg = {};
        msg.hwnd = control;
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        return HandleWindowKey(window, msg);
    }
    // The middle of a cell, on the screen.
    POINT CellCentre(int row, int column) const
    {
        RECT cell = {};
        ListView_GetSubItemRect(list, row, column, LVIR_LABEL, &cell);
        POINT point = {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
        ClientToScreen(list, &point);
        return point;
    }
};
