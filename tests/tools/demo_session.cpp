// The run command's session where there is no display: makes a sample tree
// of real PDF files, drives quorvane.exe through one merge as a user would,
// and prints the rows, each merged file with its page count, and where the
// picture of the window was saved.
//   demo_session.exe TOOL-FOLDER SAMPLE-FOLDER PICTURE.bmp
// A tool of the run command, not part of the product.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "jobs/folder_list.h"
#include "support/console_text.h"
#include "support/pdf_fixture.h"
#include "support/pdftk_double.h"
#include "support/pointer_tip.h"
#include "support/temp_folder.h"
#include "support/tool_process.h"
#include "support/window_picture.h"

namespace {

// Rests the real pointer on the 状态 cell of the row, as a user does to read
// why it failed; the tip, NULL when none came up.
HWND RestOnStatus(const ToolProcess& tool, int row)
{
    const RECT cell = tool.CellRect(row, ColumnStatus);
    const POINT centre = {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    return RestPointerForTip(centre, tool.processId(), "the tip of the row of the damaged file");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: demo_session.exe TOOL-FOLDER SAMPLE-FOLDER PICTURE.bmp\n");
        return 2;
    }
    const std::string toolFolder = argv[1], sample = argv[2], picture = argv[3];
    RemoveTree(sample);
    const std::string root = sample + "\\扫描件", output = sample + "\\合并结果";
    CreateDirectoryA(sample.c_str(), NULL);
    CreateDirectoryA(root.c_str(), NULL);
    CreateDirectoryA(output.c_str(), NULL);
    MakeSampleJobs(root);

    ToolProcess tool(toolFolder);
    if (tool.window() == NULL || !tool.ChooseFolder(按钮1, root) || !tool.ChooseFolder(按钮3, output)) {
        std::fprintf(stderr, "the tool's window or its folder dialog did not open\n");
        return 1;
    }
    PrintLine("源目录: " + tool.ControlText(编辑框1));
    PrintLine("存放目录: " + tool.ControlText(编辑框2));
    tool.Click(按钮2);
    if (!tool.WaitForMerges()) {
        std::fprintf(stderr, "the merges did not end within a minute\n");
        return 1;
    }
    PrintLine("序号 | 目录名称 | 目录路径 | 状态");
    for (int row = 0; row < tool.RowCount(); ++row) {
        PrintLine(tool.CellText(row, ColumnNumber) + " | " + tool.CellText(row, ColumnTitle) + " | " +
              tool.CellText(row, ColumnPath) + " | " + tool.CellText(row, ColumnStatus));
    }
    PrintLine("合并后的文件:");
    for (const std::string& name : NamesInDirectoryOrder(output, "*.pdf", false))
        PrintLine("  " + output + "\\" + name + ": " + std::to_string(PdfPageCount(sample, output + "\\" + name)) + " 页");
    // The failed row of the damaged file, with its reason in the tip.
    HWND tip = NULL;
    for (int row = 0; row < tool.RowCount() && tip == NULL; ++row) {
        if (tool.CellText(row, ColumnTitle) == kCorruptJob)
            tip = RestOnStatus(tool, row);
    }
    if (tip != NULL) {
        PrintLine(std::string("提示 (") + kCorruptJob + "): " + TipText(tip));
    }
    const bool saved = SaveWindowPicture(tool.window(), tip, picture);
    tool.Click(按钮4);
    return saved && tool.ExitCode() == 0 ? 0 : 1;
}
