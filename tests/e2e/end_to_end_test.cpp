#include <doctest.h>

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "jobs/folder_list.h"
#include "jobs/merge_run.h"
#include "support/pdf_fixture.h"
#include "support/pdftk_double.h"
#include "support/show_texts.h"
#include "support/temp_folder.h"
#include "support/test_window.h"
#include "support/tool_process.h"
#include "support/wine_unix.h"
#include "sys/paths.h"
#include "sys/work_folder.h"

TEST_CASE("a user merges real PDF files, folder by folder, through the tool's window")
{
    REQUIRE(GetFileAttributesA("Z:\\usr\\bin\\pdftk") != INVALID_FILE_ATTRIBUTES);
    TempFolder place;
    const std::string toolFolder = place.MakeFolder("Quorvane 工具");
    REQUIRE(CopyFileA((TestProgramFolder() + "\\pdftk_bridge.exe").c_str(), (toolFolder + "\\pdftk.exe").c_str(),
                      FALSE));
    const std::string root = place.MakeFolder("扫描件");
    const std::string output = place.MakeFolder("合并 结果");
    MakeSampleJobs(root);

    ToolProcess tool(toolFolder);
    REQUIRE(tool.window() != NULL);
    REQUIRE(tool.ChooseFolder(按钮1, root));
    REQUIRE(tool.ChooseFolder(按钮3, output));
    CHECK(tool.ControlText(编辑框1) == root);
    CHECK(tool.ControlText(编辑框2) == output);
    tool.Click(按钮2);
    REQUIRE(tool.WaitForMerges());

    const std::vector<std::string> folders = NamesInDirectoryOrder(root, "*", true);
    REQUIRE(folders.size() == SampleJobs().size());
    REQUIRE(tool.RowCount() == static_cast<int>(folders.size()));
    // No PDF file, or one that pdftk cannot read: the row says so. The
    // folder found last stands at the top.
    std::vector<std::string> statuses;
    for (auto name = folders.rbegin(); name != folders.rend(); ++name)
        statuses.push_back(SampleJobMerges(*name) ? "已处理" : "处理失败");
    CHECK(tool.Statuses() == statuses);
    for (size_t i = 0; i < folders.size(); ++i) {
        // The folder found last stands at the top.
        const int row = static_cast<int>(folders.size() - 1 - i);
        const std::string& name = folders[i];
        INFO(name);
        CHECK(tool.CellText(row, ColumnNumber) == std::to_string(i + 1));
        CHECK(tool.CellText(row, ColumnTitle) == name);
        CHECK(tool.CellText(row, ColumnPath) == root + "\\" + name);
        const std::string merged = output + "\\" + name + ".pdf";
        const SampleFiles& files = SampleJobs().at(name);
        if (!SampleJobMerges(name)) {
            CHECK(GetFileAttributesA(merged.c_str()) == INVALID_FILE_ATTRIBUTES);
            continue;
        }
        std::vector<std::string> expected;
        for (const std::string& file : NamesInDirectoryOrder(root + "\\" + name, "*.pdf", false))
            expected.insert(expected.end(), files.at(file).begin(), files.at(file).end());
        CHECK(PdfPageCount(place.path(), merged) == static_cast<int>(expected.size()));
        CHECK(PdfPageTexts(place.path(), merged) == expected);
    }
    tool.Click(按钮4);
    CHECK(tool.ExitCode() == 0);
}

namespace {

// The PDF files of a folder, by their real names, in the file system's order.
std::vector<std::wstring> WideNamesInDirectoryOrder(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\*.pdf").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        names.push_back(entry.cFileName);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return names;
}

}  // namespace

TEST_CASE("folders whose names GBK cannot spell merge, through the tool's window, into files of their real names")
{
    REQUIRE(GetFileAttributesA("Z:\\usr\\bin\\pdftk") != INVALID_FILE_ATTRIBUTES);
    TempFolder place;
    // The tool's own folder and the output folder cannot be spelled either.
    const std::string toolFolder = place.MakeFolderW(L"Quorvane 한글");
    REQUIRE(CopyFileA((TestProgramFolder() + "\\pdftk_bridge.exe").c_str(), (toolFolder + "\\pdftk.exe").c_str(),
                      FALSE));
    const std::string root = place.MakeFolder("扫描件");
    const std::string output = place.MakeFolderW(L"출력");
    struct Job {
        std::wstring folder;
        std::vector<std::pair<std::wstring, std::vector<std::string>>> files;
    } jobs[] = {
        {L"报表", {{L"一月.pdf", {"R1-p1", "R1-p2"}}}},
        {L"한글", {{L"가.pdf", {"K1-p1"}}, {L"나.pdf", {"K2-p1", "K2-p2"}}}},
        {L"a\U0001F600b", {{L"x.pdf", {"E1-p1"}}, {L"\U0001F600.pdf", {"E2-p1"}}}},
        {L"Café ñ", {{L"ü€.pdf", {"C1-p1"}}, {L"plain.pdf", {"C2-p1"}}}},
    };
    for (const Job& job : jobs) {
        place.MakeFolderW(L"扫描件\\" + job.folder);
        for (const auto& file : job.files)
            WritePdf(place.MakeFileW(L"扫描件\\" + job.folder + L"\\" + file.first), file.second);
    }

    ToolProcess tool(toolFolder);
    REQUIRE(tool.window() != NULL);
    REQUIRE(tool.ChooseFolder(按钮1, root));
    REQUIRE(tool.ChooseFolder(按钮3, output));
    CHECK(tool.ControlText(编辑框2) == output);
    REQUIRE(tool.RowCount() == 4);
    tool.Click(按钮2);
    REQUIRE(tool.WaitForMerges());
    CHECK(tool.Statuses() == std::vector<std::string>(4, "已处理"));

    for (const Job& job : jobs) {
        const std::string merged = ShortForm(ToWide(output) + L"\\" + job.folder + L".pdf");
        INFO(merged);
        REQUIRE(!merged.empty());
        // Pages in the order the folder lists its files.
        std::vector<std::string> expected;
        for (const std::wstring& name : WideNamesInDirectoryOrder(ToWide(root) + L"\\" + job.folder)) {
            for (const auto& file : job.files) {
                if (file.first == name)
                    expected.insert(expected.end(), file.second.begin(), file.second.end());
            }
        }
        size_t pages = 0;
        for (const auto& file : job.files)
            pages += file.second.size();
        REQUIRE(expected.size() == pages);
        CHECK(PdfPageTexts(place.path(), merged) == expected);
    }
    CHECK(NamesInDirectoryOrder(output, "*", false).size() == 4);
    tool.Click(按钮4);
    CHECK(tool.ExitCode() == 0);
}

namespace {

// A copy of a PDF file encrypted with a user password, by qpdf on the Unix side.
bool EncryptPdf(const std::string& plain, const std::string& encrypted)
{
    return RunUnix({"/usr/bin/qpdf", "--encrypt", "user", "owner", "128", "--use-aes=y", "--", UnixPath(plain),
                    UnixPath(encrypted)}) == 0;
}

}  // namespace

TEST_CASE("the reason of a row that Debian's pdftk refused names the file and what to do")
{
    REQUIRE(GetFileAttributesA("Z:\\usr\\bin\\pdftk") != INVALID_FILE_ATTRIBUTES);
    REQUIRE(GetFileAttributesA("Z:\\usr\\bin\\qpdf") != INVALID_FILE_ATTRIBUTES);
    TempFolder place;
    InitRunDirectory();
    const std::string pdftk = RunDirectory() + "\\pdftk.exe";
    REQUIRE(CopyFileA((TestProgramFolder() + "\\pdftk_bridge.exe").c_str(), pdftk.c_str(), FALSE));
    const std::string output = place.MakeFolder("合并结果");
    for (const char* folder : {"加密", "损坏", "好"}) {
        place.MakeFolder(folder);
        WritePdf(place / folder + "\\一.pdf", {"p1"});
    }
    // pdftk is given the files' short names; the reasons name them as the
    // folder does.
    WritePdf(place / "加密\\明文.pdf", {"p2"});
    REQUIRE(EncryptPdf(place / "加密\\明文.pdf", place / "加密\\机密 文件.pdf"));
    DeleteFileA((place / "加密\\明文.pdf").c_str());
    std::ofstream(place / "损坏\\半个 文件.pdf", std::ios::binary) << "%PDF-1.4 cut short\n";
    // Where the merged file should go, a folder of that name.
    place.MakeFolder("合并结果\\好.pdf");
    const struct {
        const char* folder;
        std::string reason;
    } cases[] = {
        {"加密", "文件“机密 文件.pdf”已加密，需要密码才能打开：请先去掉它的密码，再合并"},
        {"损坏", "文件“半个 文件.pdf”已损坏，或不是 PDF 文件"},
        {"好", "无法写入合并文件“" + output + "\\好.pdf”：那里已有一个同名的文件夹"},
    };

    HWND window = CreateMainWindow(GetModuleHandleA(NULL));
    REQUIRE(window != NULL);
    HWND list = GetDlgItem(window, 超级列表框1);
    for (const auto& c : cases) {
        InsertRow(list, 0, "1");
        SetCellText(list, 0, ColumnTitle, c.folder);
        SetCellText(list, 0, ColumnPath, place / c.folder);
    }
    SetControlText(window, 编辑框2, output);
    MergeAll(*MainWindowMerges(window), GetDlgItem(window, 编辑框2));
    CHECK(WaitForMerges(window, 60000));
    // The rows stand in the reverse of the cases.
    REQUIRE(RowCount(list) == 3);
    for (int i = 0; i < 3; ++i) {
        const int row = 2 - i;
        INFO(std::string(cases[i].folder));
        CHECK(GetCellText(list, row, ColumnTitle) == cases[i].folder);
        CHECK(GetCellText(list, row, ColumnStatus) == "处理失败");
        CHECK(FailureReason(*MainWindowMerges(window), RowFromBottom(list, row)) == cases[i].reason);
    }
    DestroyAndDrain(window);
    DeleteFileA(pdftk.c_str());
}

TEST_CASE("a folder of 3,000 one-page PDF files under a long path merges into one file of 3,000 pages, in order")
{
    REQUIRE(GetFileAttributesA("Z:\\usr\\bin\\pdftk") != INVALID_FILE_ATTRIBUTES);
    TempFolder place;
    InitRunDirectory();
    const std::string pdftk = RunDirectory() + "\\pdftk.exe";
    REQUIRE(CopyFileA((TestProgramFolder() + "\\pdftk_bridge.exe").c_str(), pdftk.c_str(), FALSE));
    const std::string output = place.MakeFolder("out");
    // Its search pattern reaches MAX_PATH: it is listed through its short
    // form, which also names the files.
    const std::string deep = place.MakeDeepFolder("扫描件 第一卷 scanned volume", MAX_PATH + 20);
    const std::string reachable = ShortPath(deep);
    REQUIRE(!reachable.empty());
    // Names that are their own 8.3 names. Wine makes up the 8.3 name of a
    // longer name from a short hash, which two names in a folder of
    // thousands share, and then opens the first of them by it; Windows keeps
    // them apart within a folder.
    for (int i = 1; i <= 3000; ++i) {
        const std::string number = std::to_string(10000 + i).substr(1);
        WritePdf(reachable + "\\p" + number + ".pdf", {"P" + number});
    }
    std::vector<std::string> expected;
    for (const std::string& name : NamesInDirectoryOrder(reachable, "*.pdf", false))
        expected.push_back("P" + name.substr(1, 4));
    REQUIRE(expected.size() == 3000);

    HWND window = CreateMainWindow(GetModuleHandleA(NULL));
    REQUIRE(window != NULL);
    HWND list = GetDlgItem(window, 超级列表框1);
    InsertRow(list, 0, "1");
    SetCellText(list, 0, ColumnTitle, "第一卷");
    SetCellText(list, 0, ColumnPath, deep);
    SetControlText(window, 编辑框2, output);
    MergeAll(*MainWindowMerges(window), GetDlgItem(window, 编辑框2));
    CHECK(WaitForMerges(window, 100000));
    CHECK(GetCellText(list, 0, ColumnStatus) == "已处理");
    CHECK(FailureReason(*MainWindowMerges(window), RowFromBottom(list, 0)) == "");
    const std::string merged = output + "\\第一卷.pdf";
    CHECK(PdfPageCount(place.path(), merged) == 3000);
    CHECK(PdfPageTexts(place.path(), merged) == expected);
    CHECK(NamesInDirectoryOrder(WorkFolder(), "*", false).empty());
    DestroyAndDrain(window);
    DeleteFileA(pdftk.c_str());
}
