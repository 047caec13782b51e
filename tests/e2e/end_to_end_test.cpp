#include <doctest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/row_tip.h"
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

namespace {

// The bridge to Debian's pdftk as the pdftk.exe beside the test program,
// for the window made in the test's own process; gone with the holder.
struct BridgeAsPdftk {
    std::string path;
    BridgeAsPdftk()
    {
        REQUIRE(GetFileAttributesA("Z:\\usr\\bin\\pdftk") != INVALID_FILE_ATTRIBUTES);
        InitRunDirectory();
        path = RunDirectory() + "\\pdftk.exe";
        REQUIRE(CopyFileA((TestProgramFolder() + "\\pdftk_bridge.exe").c_str(), path.c_str(), FALSE));
    }
    ~BridgeAsPdftk() { DeleteFileA(path.c_str()); }
};

}  // namespace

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
    REQUIRE(GetFileAttributesA("Z:\\usr\\bin\\qpdf") != INVALID_FILE_ATTRIBUTES);
    const BridgeAsPdftk pdftk;
    TempFolder place;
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
    MergeAll(*MainWindowMerges(window), GetDlgItem(window, 编辑框2), PumpWindowMessages);
    CHECK(WaitForMerges(window, 60000));
    // The rows stand in the reverse of the cases.
    REQUIRE(RowCount(list) == 3);
    for (int i = 0; i < 3; ++i) {
        const int row = 2 - i;
        INFO(std::string(cases[i].folder));
        CHECK(GetCellText(list, row, ColumnTitle) == cases[i].folder);
        CHECK(GetCellText(list, row, ColumnStatus) == "处理失败");
        CHECK(FailureReason(*MainWindowMerges(window), RowIdAt(list, row)) == cases[i].reason);
    }
    DestroyAndDrain(window);
}

namespace {

// The page texts of the merged file, each "S<n>" of 扫描页<n>.pdf, against
// the folder's files in its order: each page once, in that order.
std::vector<std::string> ScanTextsInOrder(const std::string& folder)
{
    std::vector<std::string> texts;
    for (const std::string& name : NamesInDirectoryOrder(folder, "*.pdf", false))
        texts.push_back("S" + name.substr(std::string("扫描页").size(), name.size() - std::string("扫描页").size() - 4));
    return texts;
}

// A window over one row of the folder, merged into output through the
// bridge to Debian's pdftk; the merged file. tip, where given, receives
// what the row's tip says.
std::string MergeOneFolder(const std::string& folder, const std::string& title, const std::string& output,
                           DWORD deadlineMs, std::wstring* tip = NULL)
{
    HWND window = CreateMainWindow(GetModuleHandleA(NULL));
    REQUIRE(window != NULL);
    HWND list = GetDlgItem(window, 超级列表框1);
    InsertRow(list, 0, "1");
    SetCellText(list, 0, ColumnTitle, title);
    SetCellText(list, 0, ColumnPath, folder);
    SetControlText(window, 编辑框2, output);
    MergeAll(*MainWindowMerges(window), GetDlgItem(window, 编辑框2), PumpWindowMessages);
    CHECK(WaitForMerges(window, deadlineMs));
    CHECK(GetCellText(list, 0, ColumnStatus) == "已处理");
    CHECK(FailureReason(*MainWindowMerges(window), RowIdAt(list, 0)) == "");
    if (tip != NULL)
        *tip = RowTipText(*MainWindowMerges(window), list, 0);
    DestroyAndDrain(window);
    return output + "\\" + title + ".pdf";
}

}  // namespace

// Wine makes 8.3 names by hashing, as a NAS's Samba does: 扫描页2197.pdf and
// 扫描页240.pdf get the same one, and the system opens the first of them by
// it. Each must reach pdftk as itself.
TEST_CASE("scanned pages whose 8.3 names meet merge into every page once, in the folder's order")
{
    const BridgeAsPdftk pdftk;
    TempFolder place;
    const std::string folder = place.MakeFolder("案卷 第七号");
    for (int page : {1, 240, 2197, 3})
        WritePdf(folder + "\\扫描页" + std::to_string(page) + ".pdf", {"S" + std::to_string(page)});
    const std::string merged = MergeOneFolder(folder, "案卷 第七号", place.MakeFolder("合并 结果"), 60000);
    CHECK(PdfPageTexts(place.path(), merged) == ScanTextsInOrder(folder));
}

TEST_CASE("3,000 scanned pages under a long path merge into one file of 3,000 pages, each once, in order")
{
    const BridgeAsPdftk pdftk;
    TempFolder place;
    const std::string output = place.MakeFolder("out");
    // Its search pattern reaches MAX_PATH: it is listed through its short
    // form, which also names the files.
    const std::string deep = place.MakeDeepFolder("扫描件 第一卷 scanned volume", MAX_PATH + 20);
    const std::string reachable = ShortPath(deep);
    REQUIRE(!reachable.empty());
    // As a scanner names them, written in a shuffled order: a folder's
    // order is the file system's, not the order the files were made in.
    std::vector<int> pages;
    for (int i = 1; i <= 3000; ++i)
        pages.push_back(i);
    unsigned seed = 2026;
    for (size_t i = pages.size() - 1; i > 0; --i) {
        seed = seed * 1103515245u + 12345u;
        std::swap(pages[i], pages[(seed >> 8) % (i + 1)]);
    }
    for (int page : pages)
        WritePdf(reachable + "\\扫描页" + std::to_string(page) + ".pdf", {"S" + std::to_string(page)});
    const std::vector<std::string> expected = ScanTextsInOrder(reachable);
    REQUIRE(expected.size() == 3000);

    std::wstring tip;
    const std::string merged = MergeOneFolder(deep, "第一卷", output, 100000, &tip);
    CHECK(PdfPageCount(place.path(), merged) == 3000);
    // Merged in steps: the row tells the final file's pages.
    CHECK(tip == ToWide("已合并 3000 个 PDF 文件，共 3000 页\r\n") + LongPathOf(ToWide(merged)));
    const std::vector<std::string> texts = PdfPageTexts(place.path(), merged);
    CHECK(texts == expected);
    std::vector<std::string> once = texts;
    std::sort(once.begin(), once.end());
    CHECK(std::unique(once.begin(), once.end()) == once.end());
    CHECK(NamesInDirectoryOrder(WorkFolder(), "*", false).empty());
}

namespace {

// A copy of a PDF file that keeps its objects in object streams and its
// cross-reference table in a stream, as pdfTeX writes them, by qpdf.
bool WithObjectStreams(const std::string& plain, const std::string& packed)
{
    return RunUnix({"/usr/bin/qpdf", "--object-streams=generate", UnixPath(plain), UnixPath(packed)}) == 0;
}

}  // namespace

TEST_CASE("a merged row's tip tells its files and its pages, as the merged file holds them")
{
    REQUIRE(GetFileAttributesA("Z:\\usr\\bin\\qpdf") != INVALID_FILE_ATTRIBUTES);
    const BridgeAsPdftk pdftk;
    TempFolder place;
    const std::string output = place.MakeFolder("合并结果");
    // A volume of three documents: 2, 2 and 1 pages.
    const std::string volume = place.MakeFolder("卷宗 一");
    WritePdf(volume + "\\申请书.pdf", {"a1", "a2"});
    WritePdf(volume + "\\批复.pdf", {"b1", "b2"});
    WritePdf(volume + "\\附件.pdf", {"c1"});
    // Inputs that use object streams and cross-reference streams; the
    // merged file is pdftk's own, whose pages the tool reads.
    const std::string packed = place.MakeFolder("论文");
    WritePdf(place / "第一章.pdf", {"1", "2", "3"});
    WritePdf(place / "第二章.pdf", {"4", "5", "6", "7"});
    REQUIRE(WithObjectStreams(place / "第一章.pdf", packed + "\\第一章.pdf"));
    REQUIRE(WithObjectStreams(place / "第二章.pdf", packed + "\\第二章.pdf"));
    const struct {
        std::string folder, title;
        int files, pages;
    } cases[] = {
        {volume, "卷宗 一", 3, 5},
        {packed, "论文", 2, 7},
    };
    for (const auto& c : cases) {
        INFO(c.title);
        std::wstring tip;
        const std::string merged = MergeOneFolder(c.folder, c.title, output, 60000, &tip);
        REQUIRE(PdfPageCount(place.path(), merged) == c.pages);
        CHECK(tip == ToWide("已合并 " + std::to_string(c.files) + " 个 PDF 文件，共 " + std::to_string(c.pages) +
                            " 页\r\n") +
                         LongPathOf(ToWide(merged)));
    }
}

TEST_CASE("a merge onto a disk that fills up says that the output folder's disk lacks space")
{
    // Drive S: of the test session: a volume of 400 KB, as a USB stick or a
    // NAS share that fills up.
    ULARGE_INTEGER available = {}, total = {};
    REQUIRE_MESSAGE((GetDiskFreeSpaceExA("S:\\", &available, &total, NULL) && total.QuadPart < 1024 * 1024),
                    "drive S: is no small volume: the Wine session could not mount one (it needs root)");
    const BridgeAsPdftk pdftk;
    TempFolder place;
    // About 2 MB of scanned pages.
    const std::string volume = place.MakeFolder("卷宗 二");
    for (int page = 1; page <= 3; ++page)
        WritePdf(volume + "\\扫描页" + std::to_string(page) + ".pdf", {std::string(700 * 1024, 'S')});
    CreateDirectoryA("S:\\合并结果", NULL);
    HWND window = CreateMainWindow(GetModuleHandleA(NULL));
    REQUIRE(window != NULL);
    HWND list = GetDlgItem(window, 超级列表框1);
    InsertRow(list, 0, "1");
    SetCellText(list, 0, ColumnTitle, "卷宗 二");
    SetCellText(list, 0, ColumnPath, volume);
    SetControlText(window, 编辑框2, "S:\\合并结果");
    MergeAll(*MainWindowMerges(window), GetDlgItem(window, 编辑框2), PumpWindowMessages);
    CHECK(WaitForMerges(window, 60000));
    CHECK(GetCellText(list, 0, ColumnStatus) == "处理失败");
    const std::string reason = FailureReason(*MainWindowMerges(window), RowIdAt(list, 0));
    INFO(reason);
    CHECK(reason.find("存放目录所在的磁盘空间不足：只剩 ") == 0);
    CHECK(reason.find("这次合并约需 2.1 MB") != std::string::npos);
    CHECK(reason.find("steps to reproduce") == std::string::npos);
    // What pdftk wrote of it is gone, and with it the space it took.
    CHECK(GetFileAttributesA("S:\\合并结果\\卷宗 二.pdf") == INVALID_FILE_ATTRIBUTES);
    DestroyAndDrain(window);
    RemoveTree("S:\\合并结果");
}
