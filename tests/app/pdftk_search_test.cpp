#include <doctest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/merge_window.h"
#include "support/scoped_environment.h"
#include "support/tool_process.h"

namespace {

const char kNotFound[] =
    "找不到 pdftk.exe：请把 pdftk.exe 连同随它提供的文件放到本工具所在的目录，或安装 PDFtk Server";

// Where a case lays pdftk.exe.
enum Place {
    Beside = 1,              // the tool's own folder
    OnPath = 2,              // a folder named on PATH by its full path
    UnderProgramFiles = 4,   // PDFtk Server\bin under the prefix's Program Files folder
    BehindRelativePath = 8,  // a folder that a relative PATH entry names from the current folder
};

// Folders that a holder made, removed when it goes (the last made first),
// once whatever was put into them is gone.
struct MadeFolders {
    std::vector<std::string> paths;
    ~MadeFolders()
    {
        for (auto path = paths.rbegin(); path != paths.rend(); ++path)
            RemoveDirectoryA(path->c_str());
    }
};

// What the PDFtk Server installer lays down, in the prefix's own Program
// Files folder: the double as PDFtk Server\bin\pdftk.exe. The holder
// removes it and the folders it made, whatever happens.
class ServerInstall {
public:
    ServerInstall()
    {
        char programFiles[MAX_PATH] = "";
        const DWORD n = GetEnvironmentVariableA("ProgramFiles", programFiles, MAX_PATH);
        REQUIRE((n > 0 && n < MAX_PATH));
        folder_ = programFiles;
        for (const char* part : {"\\PDFtk Server", "\\bin"}) {
            folder_ += part;
            if (CreateDirectoryA(folder_.c_str(), NULL))
                made_.paths.push_back(folder_);
        }
        pdftk_.reset(new InstalledDouble(folder_ + "\\pdftk.exe"));
    }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    MadeFolders made_;
    std::unique_ptr<InstalledDouble> pdftk_;
};

// The process's PATH with the entry in front of what it holds.
std::wstring PathWithFirst(const std::string& entry)
{
    std::wstring path(GetEnvironmentVariableW(L"PATH", NULL, 0), L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", &path[0], static_cast<DWORD>(path.size())));
    return ToWide(entry) + L";" + path;
}

std::string Short(const std::string& path)
{
    return ShortForm(ToWide(path));
}

// The program as the first part of a command line names it.
std::string AsProgram(const std::string& path)
{
    return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

// The whole line that starts pdftk for a folder's PDF files, in the order
// the folder lists them, into outputFolder's file of that title.
std::string ExpectedLine(const std::string& program, const std::string& folder, const std::string& outputFolder,
                         const std::string& title)
{
    std::string line = AsProgram(program) + " ";
    for (const std::string& name : NamesInDirectoryOrder(folder, "*.pdf", false))
        line += " " + Short(folder + "\\" + name) + " ";
    return line + " cat output " + Short(outputFolder) + "\\" + title + ".pdf";
}

}  // namespace

TEST_CASE("合并 uses the first pdftk.exe beside the tool, on PATH or under Program Files, or says what to do")
{
    struct Case {
        const char* name;
        int places;  // Place flags
        Place used;  // 0: none is used
    } cases[] = {
        {"only in a folder on PATH", OnPath, OnPath},
        {"only in PDFtk Server\\bin under Program Files", UnderProgramFiles, UnderProgramFiles},
        {"beside the tool and on PATH", Beside | OnPath, Beside},
        {"on PATH and under Program Files", OnPath | UnderProgramFiles, OnPath},
        {"only behind a relative PATH entry", BehindRelativePath, Place(0)},
        {"nowhere", 0, Place(0)},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        MergeWindow f;
        REQUIRE(f.window != NULL);
        const std::string first = f.AddRow("第一卷", {"扫描页1.pdf", "扫描页2.pdf", "扫描页3.pdf"});
        const std::string second = f.AddRow("第二卷", {"扫描页1.pdf"});
        f.root.MakeFolder("PDF 工具");
        const std::string pathFolder = f.root.MakeFolder("PDF 工具\\bin");

        if (c.places & Beside)
            f.InstallPdftk();
        std::unique_ptr<InstalledDouble> onPath;
        if (c.places & (OnPath | BehindRelativePath))
            onPath.reset(new InstalledDouble(pathFolder + "\\pdftk.exe"));
        std::unique_ptr<ServerInstall> server;
        if (c.places & UnderProgramFiles)
            server.reset(new ServerInstall);
        const std::string entry = c.places & OnPath               ? pathFolder
                                  : c.places & BehindRelativePath ? "PDF 工具\\bin"
                                                                  : "";
        std::unique_ptr<ScopedVariable> path;
        if (!entry.empty())
            path.reset(new ScopedVariable(L"PATH", PathWithFirst(entry).c_str()));
        // What the relative entry names, from here, is the folder on PATH.
        ScopedCurrentDirectory current(f.root.path());

        f.RunToEnd();
        const std::vector<DoubleCall> calls = f.log.Calls();
        if (c.used == 0) {
            CHECK(calls.empty());
            CHECK(f.Statuses() == std::vector<std::string>{"处理失败", "处理失败"});
            for (int row = 0; row < 2; ++row)
                CHECK(f.Reason(row) == kNotFound);
            continue;
        }
        const std::string program = (c.used == Beside ? RunDirectory() : c.used == OnPath ? pathFolder
                                                                                          : server->folder()) +
                                    "\\pdftk.exe";
        CHECK(f.Statuses() == std::vector<std::string>{"已处理", "已处理"});
        CHECK(calls.size() == 2);
        const std::string rows[][2] = {{first, "第一卷"}, {second, "第二卷"}};
        for (const auto& row : rows) {
            CAPTURE(row[1]);
            const DoubleCall* call = CallWriting(calls, Short(f.output) + "\\" + row[1] + ".pdf");
            REQUIRE(call != NULL);
            CHECK(call->module == program);
            CHECK(call->line == ExpectedLine(program, row[0], f.output, row[1]));
        }
    }
}

TEST_CASE("the real tool starts a pdftk.exe found on PATH with the DLL that lies beside it")
{
    // pdftk 2.02 needs the libiconv2.dll that comes with it; the stand-in
    // needs a DLL of the tests' own. Windows looks for a started program's
    // DLLs in the program's own folder first, whatever the DLL search of the
    // program that started it (Wine too); the case without the DLL shows
    // that the stand-in does not start without it.
    struct Case {
        const char* name;
        bool dll;
        const char* status;
        size_t calls;
    } cases[] = {
        {"with its DLL beside it", true, "已处理", 1},
        {"without its DLL", false, "处理失败", 0},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        TempFolder place;
        DoubleLog log;
        const std::string pdftkFolder = place.MakeFolder("PDFtk 2.02");
        REQUIRE(CopyFileA((TestProgramFolder() + "\\pdftk_needs_dll.exe").c_str(),
                          (pdftkFolder + "\\pdftk.exe").c_str(), FALSE));
        if (c.dll)
            REQUIRE(CopyFileA((TestProgramFolder() + "\\companion\\pdftk_companion.dll").c_str(),
                              (pdftkFolder + "\\pdftk_companion.dll").c_str(), FALSE));
        const std::string root = place.MakeFolder("扫描");
        place.MakeFolder("扫描\\第一卷");
        place.MakeFile("扫描\\第一卷\\扫描页1.pdf");
        place.MakeFile("扫描\\第一卷\\扫描页2.pdf");
        // Inherited by the tool, started after it is set.
        ScopedVariable path(L"PATH", PathWithFirst(pdftkFolder).c_str());
        ToolProcess tool(place.MakeFolder("下载"));
        REQUIRE(tool.window() != NULL);
        REQUIRE(tool.ChooseFolder(按钮1, root));
        REQUIRE(tool.RowCount() == 1);
        tool.Click(按钮2);
        REQUIRE(tool.WaitForMerges());
        CHECK(tool.CellText(0, ColumnStatus) == c.status);
        const std::vector<DoubleCall> calls = log.Calls();
        CHECK(calls.size() == c.calls);
        for (const DoubleCall& call : calls)
            CHECK(call.module == pdftkFolder + "\\pdftk.exe");
    }
}
