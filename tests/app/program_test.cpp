#include <doctest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "jobs/folder_list.h"
#include "jobs/merge_schedule.h"
#include "jobs/row_status.h"
#include "support/gate.h"
#include "support/pdftk_double.h"
#include "support/temp_folder.h"
#include "support/tool_process.h"
#include "support/waits.h"
#include "sys/work_folder.h"

namespace {

std::string ToolPath()
{
    return TestProgramFolder() + "\\quorvane.exe";
}

// A message that a case sends to the running tool.
struct ToolMessage {
    const char* name;
    int control;  // 0: the main window itself
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

HWND TargetOf(const ToolProcess& tool, const ToolMessage& c)
{
    return c.control == 0 ? tool.window() : tool.Control(c.control);
}

}  // namespace

TEST_CASE("every way of ending the tool ends it with exit code 0")
{
    const ToolMessage cases[] = {
        {"退出 button", 0, WM_COMMAND, MAKEWPARAM(按钮4, BN_CLICKED), 0},
        {"Esc in 编辑框1", 编辑框1, WM_KEYDOWN, VK_ESCAPE, 1},
        {"Esc in the folder list", 超级列表框1, WM_KEYDOWN, VK_ESCAPE, 1},
        {"close button", 0, WM_SYSCOMMAND, SC_CLOSE, 0},
        {"Alt+F4", 0, WM_SYSKEYDOWN, VK_F4, 0x20000001},
    };
    for (const ToolMessage& c : cases) {
        INFO(std::string(c.name));
        TempFolder folder;
        ToolProcess tool(folder.path());
        REQUIRE(tool.window() != NULL);
        HWND target = TargetOf(tool, c);
        REQUIRE(target != NULL);
        PostMessageA(target, c.message, c.wParam, c.lParam);
        CHECK(tool.ExitCode() == 0);
    }
}

TEST_CASE("the tool keeps running while nothing ends it")
{
    TempFolder folder;
    ToolProcess tool(folder.path());
    REQUIRE(tool.window() != NULL);
    PostMessageA(tool.Control(按钮4), WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(tool.window(), WM_KEYDOWN, VK_F1, 1);
    CHECK(WaitForSingleObject(tool.process(), 1000) == WAIT_TIMEOUT);
    CHECK(IsWindow(tool.window()));
}

namespace {

// A tool in a folder whose name has a space, beside a decoy that the
// unquoted command line would start instead, over a root of two folders
// with PDF files, both already listed.
struct MergingTool {
    TempFolder place;
    DoubleLog log;
    std::string toolFolder = place.MakeFolder("My Tools");
    InstalledDouble pdftk{toolFolder + "\\pdftk.exe"};
    InstalledDouble decoy{place / "My.exe"};
    std::string root = place.MakeFolder("根");
    ToolProcess tool{toolFolder};

    MergingTool()
    {
        place.MakeFolder("根\\甲");
        place.MakeFile("根\\甲\\a.pdf");
        place.MakeFolder("根\\乙 2");
        place.MakeFile("根\\乙 2\\b c.pdf");
        if (tool.window() != NULL)
            tool.ChooseFolder(按钮1, root);
    }
};

}  // namespace

TEST_CASE("a merge run of the real tool starts pdftk.exe from the tool's own folder")
{
    MergingTool t;
    REQUIRE(t.tool.window() != NULL);
    REQUIRE(t.tool.RowCount() == 2);
    t.tool.Click(按钮2);
    REQUIRE(t.tool.WaitForMerges());
    WaitForProgramToEnd(t.decoy.path());
    std::vector<DoubleCall> calls = t.log.Calls();
    REQUIRE(calls.size() == 2);
    for (const DoubleCall& call : calls) {
        CHECK(call.module == t.toolFolder + "\\pdftk.exe");
        REQUIRE(call.args.size() == 5);
        CHECK(call.args[2] == "cat");
    }
    CHECK(t.tool.Statuses() == std::vector<std::string>{"已处理", "已处理"});
}

TEST_CASE("closing the window during a merge run ends the tool at once with exit code 0")
{
    const ToolMessage cases[] = {
        {"close button", 0, WM_SYSCOMMAND, SC_CLOSE, 0},
        {"Alt+F4", 0, WM_SYSKEYDOWN, VK_F4, 0x20000001},
        {"Esc in 编辑框1", 编辑框1, WM_KEYDOWN, VK_ESCAPE, 1},
        {"退出 button", 0, WM_COMMAND, MAKEWPARAM(按钮4, BN_CLICKED), 0},
    };
    for (const ToolMessage& c : cases) {
        INFO(std::string(c.name));
        MergingTool t;
        REQUIRE(t.tool.window() != NULL);
        REQUIRE(t.tool.RowCount() == 2);
        HWND target = TargetOf(t.tool, c);
        // Both wait in the queue before the tool takes either: the close
        // reaches the window while the run is going on.
        REQUIRE(SuspendThread(t.tool.thread()) != static_cast<DWORD>(-1));
        PostMessageA(t.tool.window(), WM_COMMAND, MAKEWPARAM(按钮2, BN_CLICKED), 0);
        PostMessageA(target, c.message, c.wParam, c.lParam);
        ResumeThread(t.tool.thread());
        CHECK(t.tool.ExitCode() == 0);
        CHECK(t.log.Calls().empty());
    }
}

TEST_CASE("closing the window while merges run and wait: exit code 0, running ones go on, waiting ones never start")
{
    TempFolder place;
    DoubleLog log;
    const std::string toolFolder = place.MakeFolder("tool");
    InstalledDouble pdftk(toolFolder + "\\pdftk.exe");
    const std::string root = place.MakeFolder("root");
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const int places = MergeSlots(static_cast<int>(system.dwNumberOfProcessors));
    // Held until the tool has ended.
    Gate gate;
    for (int i = 0; i < places + 2; ++i) {
        const std::string folder = place.MakeFolder("root\\job" + std::to_string(i));
        place.MakeFile("root\\job" + std::to_string(i) + "\\a.pdf");
        OrderDouble(folder, gate.Orders());
    }
    ToolProcess tool(toolFolder);
    REQUIRE(tool.window() != NULL);
    REQUIRE(tool.ChooseFolder(按钮1, root));
    REQUIRE(tool.RowCount() == places + 2);
    tool.Click(按钮2);
    int waiting = 0;
    for (int row = 0; row < tool.RowCount(); ++row)
        waiting += tool.CellText(row, ColumnStatus) == "等待中";
    CHECK(waiting == 2);
    PostMessageA(tool.window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    CHECK(tool.ExitCode() == 0);
    // The running merges end by themselves after the tool, and log then.
    CHECK(gate.WaitForArrivals(places));
    gate.Open();
    CHECK(log.Calls().size() == static_cast<size_t>(places));
}

namespace {

// The files under a folder and its subfolders, or only those whose names
// end so.
int FilesUnder(const std::string& folder, const std::string& ending = "")
{
    int count = 0;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do {
        const std::string name = entry.cFileName;
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            count += name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
        else if (name != "." && name != "..")
            count += FilesUnder(folder + "\\" + name, ending);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return count;
}

}  // namespace

TEST_CASE("the parts of a merge in steps: kept while their tool runs, removed by a later start once it has ended")
{
    TempFolder place;
    DoubleLog log;
    const std::string toolFolder = place.MakeFolder("tool");
    InstalledDouble pdftk(toolFolder + "\\pdftk.exe");
    const std::string root = place.MakeFolder("root");
    const std::string output = place.MakeFolder("out");
    // More files than one command line names, even by their bare names: the
    // first step writes a part, the second merges it with the rest.
    const std::string folder = place.MakeFolder("root\\卷一");
    for (int i = 1; i <= 2600; ++i)
        place.MakeFile("root\\卷一\\scanned-page-" + std::to_string(10000 + i) + ".pdf");
    // Each step is held until the test has done what it does meanwhile.
    std::unique_ptr<Gate> gate(new Gate);
    OrderDouble(folder, gate->Orders());
    const std::string work = WorkRoot();
    REQUIRE(!work.empty());

    ToolProcess tool(toolFolder);
    REQUIRE(tool.window() != NULL);
    REQUIRE(tool.ChooseFolder(按钮1, root));
    REQUIRE(tool.ChooseFolder(按钮3, output));
    REQUIRE(tool.RowCount() == 1);
    tool.Click(按钮2);
    CHECK(tool.CellText(0, ColumnStatus) == "处理中");
    {
        // Another tool starts while the first one's part is being written.
        TempFolder other;
        ToolProcess second(other.path());
        REQUIRE(second.window() != NULL);
        second.Click(按钮4);
        CHECK(second.ExitCode() == 0);
    }
    CHECK(gate->WaitForArrivals(1));
    gate->Open();
    REQUIRE(tool.WaitForMerges());
    CHECK(tool.Statuses() == std::vector<std::string>{"已处理"});
    CHECK(log.Calls().size() == 2);
    CHECK(FilesUnder(work, ".pdf") == 0);

    // Closed while the first step runs: that pdftk goes on and writes its
    // part, which nothing merges any more.
    gate.reset(new Gate);
    OrderDouble(folder, gate->Orders());
    tool.Click(按钮2);
    CHECK(tool.CellText(0, ColumnStatus) == "处理中");
    PostMessageA(tool.window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    CHECK(tool.ExitCode() == 0);
    CHECK(gate->WaitForArrivals(1));
    gate->Open();
    CHECK(log.Calls().size() == 3);
    CHECK(FilesUnder(work, ".pdf") == 1);
    TempFolder later;
    ToolProcess next(later.path());
    REQUIRE(next.window() != NULL);
    // Its folder and its lock as well.
    CHECK(FilesUnder(work) == 0);
}

namespace {

std::string VersionString(const std::vector<char>& block, const char* name)
{
    char* value = NULL;
    UINT size = 0;
    std::string key = std::string("\\StringFileInfo\\080404b0\\") + name;
    if (!VerQueryValueA(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &size) || size == 0)
        return "";
    return std::string(value);
}

}  // namespace

TEST_CASE("the executable carries its version block and its common controls manifest")
{
    std::string tool = ToolPath();
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(tool.c_str(), &handle);
    REQUIRE(size > 0);
    std::vector<char> block(size);
    REQUIRE(GetFileVersionInfoA(tool.c_str(), 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = NULL;
    UINT fixedSize = 0;
    REQUIRE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize));
    CHECK(fixed->dwFileVersionMS == MAKELONG(0, 1));
    CHECK(fixed->dwFileVersionLS == 0);
    CHECK(fixed->dwProductVersionMS == MAKELONG(0, 1));
    CHECK(fixed->dwProductVersionLS == 0);
    CHECK(VersionString(block, "FileVersion") == "1.0.0.0");
    CHECK(VersionString(block, "ProductVersion") == "1.0.0.0");
    CHECK(VersionString(block, "ProductName") == "Quorvane");

    HMODULE image = LoadLibraryExA(tool.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    REQUIRE(image != NULL);
    HRSRC resource = FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    REQUIRE(resource != NULL);
    const char* manifest = static_cast<const char*>(LockResource(LoadResource(image, resource)));
    std::string text(manifest, SizeofResource(image, resource));
    CHECK(text.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"") != std::string::npos);
    FreeLibrary(image);
}

namespace {

const char kProbe[] = "quorvane_probe.dll";

bool HasModule(DWORD processId, const char* name)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    MODULEENTRY32 module = {};
    module.dwSize = sizeof(module);
    bool found = false;
    for (BOOL more = Module32First(snapshot, &module); more && !found; more = Module32Next(snapshot, &module))
        found = lstrcmpiA(module.szModule, name) == 0;
    CloseHandle(snapshot);
    return found;
}

// LoadLibraryA (name) on a thread of the tool's process, as a DLL of the
// system or a hook would call it there.
void LoadLibraryInTool(const ToolProcess& tool, const std::string& name)
{
    RemoteMemory text(tool.process(), name.size() + 1);
    text.Write(0, name.c_str(), name.size() + 1);
    // kernel32 lies at the same address in every process.
    FARPROC load = GetProcAddress(GetModuleHandleA("kernel32.dll"), "LoadLibraryA");
    HANDLE thread = CreateRemoteThread(tool.process(), NULL, 0,
                                       reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(load)),
                                       text.at(0), 0, NULL);
    REQUIRE(thread != NULL);
    CHECK(WaitForSignal(thread, "LoadLibraryA(\"" + name + "\") in the tool to return"));
    CloseHandle(thread);
}

}  // namespace

TEST_CASE("the tool loads no DLL from its own folder, which is its current folder")
{
    TempFolder folder;
    const std::string probe = folder / kProbe;
    REQUIRE(CopyFileA((TestProgramFolder() + "\\probe\\" + kProbe).c_str(), probe.c_str(), FALSE));

    // Where DLLs are looked for as the system has them by default, the bare
    // name finds it there: in this process, whose current folder it is.
    char current[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, current);
    REQUIRE(SetCurrentDirectoryA(folder.path().c_str()));
    HMODULE here = LoadLibraryA(kProbe);
    SetCurrentDirectoryA(current);
    CHECK(here != NULL);
    if (here != NULL)
        FreeLibrary(here);

    ToolProcess tool(folder.path());
    REQUIRE(tool.window() != NULL);
    LoadLibraryInTool(tool, kProbe);
    CHECK_FALSE(HasModule(tool.processId(), kProbe));
    // The DLL itself loads there, by its full path.
    LoadLibraryInTool(tool, probe);
    CHECK(HasModule(tool.processId(), kProbe));
}
