// Which names a merge passes to pdftk. Wine makes 8.3 names by hashing, as
// the Samba of many NAS boxes does, and two names of one folder can get the
// same one: 扫描页2197.pdf and 扫描页240.pdf are both ___2~IRT.PDF there, as
// are the folders 扫描页1020 and 扫描页1980, and 한글16.pdf and 한글1616.pdf.
// NTFS never gives two entries one 8.3 name: the cases below make every
// listing and scan report one for the two entries that meet (see
// ShortNamesMeet), so that they check the same on every volume.
#include <doctest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/folder_commands.h"
#include "app/merge_window.h"
#include "jobs/folder_scan.h"
#include "jobs/merge_names.h"
#include "jobs/name_choice.h"
#include "jobs/reason_texts.h"
#include "jobs/merge_compose.h"
#include "jobs/merge_run.h"
#include "support/temp_folder.h"
#include "sys/paths.h"

TEST_CASE("the name that a merge passes, from what the folder's listing says of its 8.3 name")
{
    struct Case {
        const char* name;
        NameFacts facts;
        NameChoice choice;
        const char* reason;  // for a file 한글.pdf whose 8.3 name is __~AB.PDF
    } cases[] = {
        {"an 8.3 name that leads to its file alone", {true, 1, true, true}, PassShortName, ""},
        {"the same where the code page cannot spell the file's own", {true, 1, true, false}, PassShortName, ""},
        {"no 8.3 name: its own", {false, 0, false, true}, PassLongName, ""},
        {"no 8.3 name, nor one the code page spells", {false, 0, false, false}, NoNameToPass,
         "文件“??.pdf”的名称含有本机字符集无法表示的字符，它所在的磁盘又不提供短文件名，无法交给 pdftk：请给它改个名字"},
        {"an 8.3 name that another entry has too", {true, 2, false, true}, PassLongName, ""},
        {"the same, and the code page cannot spell its own", {true, 3, false, false}, NoNameToPass,
         "文件“??.pdf”的名称含有本机字符集无法表示的字符，而它的短文件名 __~AB.PDF 与同一目录中的另一项相同，"
         "无法交给 pdftk：请给它改个名字"},
        {"an 8.3 name that leads to another entry", {true, 1, false, true}, PassLongName, ""},
        {"the same, and the code page cannot spell its own", {true, 1, false, false}, NoNameToPass,
         "文件“??.pdf”的名称含有本机字符集无法表示的字符，而它的短文件名 __~AB.PDF 指向的不是它，"
         "无法交给 pdftk：请给它改个名字"},
        {"an 8.3 name that no entry answers to any more", {true, 0, false, true}, PassLongName, ""},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        CHECK(ChooseName(c.facts) == c.choice);
        if (c.choice == NoNameToPass)
            CHECK(NoNameReason("??.pdf", "__~AB.PDF", c.facts, false) == c.reason);
    }
    CHECK(AmbiguousNameReason("___1~FP1") ==
          "同一目录中有多个目录的短文件名都是 ___1~FP1，无法确定是哪一个：请给它们改个名字");
}

namespace {

// Both names of an entry as the folder lists them.
EntryNames Listed(const std::string& folder, const std::wstring& name)
{
    WIN32_FIND_DATAW entry;
    HANDLE found = FindFirstFileW((ToWide(folder) + L"\\" + name).c_str(), &entry);
    REQUIRE(found != INVALID_HANDLE_VALUE);
    FindClose(found);
    return {entry.cFileName, entry.cAlternateFileName};
}

std::wstring meetingNames[2];
std::wstring sharedShortName;

std::wstring SharedShortName(const std::wstring& name, const std::wstring& shortName)
{
    return name == meetingNames[0] || name == meetingNames[1] ? sharedShortName : shortName;
}

// While it lives, every listing and scan reports the first entry's real 8.3
// name for both entries of the folder, as Wine, or a NAS's Samba, may give
// them: the system still opens each real 8.3 name's own entry, so a name
// that the listing says two entries answer to is never sound to pass. The
// volume must give 8.3 names (Windows' system drive does). No seam again
// when it goes.
class ShortNamesMeet {
public:
    ShortNamesMeet(const std::string& folder, const std::wstring& first, const std::wstring& second)
    {
        sharedShortName = Listed(folder, first).shortName;
        REQUIRE_MESSAGE(!sharedShortName.empty(), "the volume gives no 8.3 names");
        meetingNames[0] = first;
        meetingNames[1] = second;
        SetShortNameSeam(SharedShortName);
    }
    ~ShortNamesMeet() { SetShortNameSeam(NULL); }
    ShortNamesMeet(const ShortNamesMeet&) = delete;
    ShortNamesMeet& operator=(const ShortNamesMeet&) = delete;
    // The 8.3 name that both answer to, in ANSI.
    std::string shared() const
    {
        Text name;
        ToAnsi(sharedShortName, name);
        return name;
    }
};

// The inputs of the call that wrote output, as the command line gives them.
std::vector<std::string> FilesGiven(const std::vector<DoubleCall>& calls, const std::string& output)
{
    std::vector<std::string> given;
    for (const DoubleCall& call : calls) {
        if (call.args.size() < 4 || call.args.back() != output)
            continue;
        given.insert(given.end(), call.args.begin() + 1, call.args.end() - 3);
    }
    return given;
}

// The same, each as the long path of the file it leads to: what pdftk
// really reads.
std::vector<std::string> FilesRead(const std::vector<DoubleCall>& calls, const std::string& output)
{
    std::vector<std::string> read;
    for (const std::string& file : FilesGiven(calls, output))
        read.push_back(LongPath(file));
    return read;
}

}  // namespace

TEST_CASE_FIXTURE(MergeWindow, "two files whose 8.3 names meet are each merged once, by a name that leads to it")
{
    REQUIRE(window != NULL);
    InstallPdftk();
    const std::vector<std::string> names = {"扫描页1.pdf", "扫描页240.pdf", "扫描页2197.pdf", "扫描页3.pdf"};
    const std::string folder = AddRow("案卷", names);
    ShortNamesMeet meet(folder, L"扫描页240.pdf", L"扫描页2197.pdf");
    RunToEnd();
    CHECK(Statuses() == std::vector<std::string>{"已处理"});
    const std::vector<DoubleCall> calls = log.Calls();
    REQUIRE(calls.size() == 1);
    const std::vector<std::string> args(calls[0].args.begin() + 1, calls[0].args.end() - 3);
    std::vector<std::string> expected, read;
    for (const std::string& name : NamesInDirectoryOrder(folder, "*.pdf", false)) {
        INFO(name);
        expected.push_back(folder + "\\" + name);
        // The 8.3 names that no other file has stay on the command line as
        // they always were.
        const bool shared = name == "扫描页240.pdf" || name == "扫描页2197.pdf";
        CHECK(args[expected.size() - 1] == (shared ? ShortPath(folder) + "\\" + name : ShortPath(folder + "\\" + name)));
    }
    for (const std::string& arg : args)
        read.push_back(LongPath(arg));
    CHECK(read == expected);
}

TEST_CASE_FIXTURE(MergeWindow, "files whose 8.3 names meet and whose own names the code page cannot spell fail the row")
{
    REQUIRE(window != NULL);
    InstallPdftk();
    const std::string folder = AddRow("案卷", {"扫描页1.pdf"});
    root.MakeFileW(L"案卷\\한글16.pdf");
    root.MakeFileW(L"案卷\\한글1616.pdf");
    ShortNamesMeet meet(folder, L"한글16.pdf", L"한글1616.pdf");
    RunToEnd();
    CHECK(Statuses() == std::vector<std::string>{"处理失败"});
    const std::string reason = Reason(0);
    CHECK(reason.find("的名称含有本机字符集无法表示的字符，而它的短文件名 " + meet.shared() +
                      " 与同一目录中的另一项相同，无法交给 pdftk：请给它改个名字") != std::string::npos);
    INFO(reason);
    CHECK(reason.compare(0, 10, "文件“??16") == 0);
    CHECK(log.Calls().empty());
}

TEST_CASE_FIXTURE(MergeWindow, "folders whose 8.3 names meet: each row merges its own folder's files")
{
    REQUIRE(window != NULL);
    InstallPdftk();
    // Two volumes of one archive, each with its own pages.
    root.MakeFolder("档案");
    root.MakeFolder("档案\\扫描页1020");
    root.MakeFolder("档案\\扫描页1980");
    const std::string first = root.MakeFolder("档案\\扫描页1020\\卷一");
    const std::string second = root.MakeFolder("档案\\扫描页1980\\卷一");
    root.MakeFile("档案\\扫描页1020\\卷一\\第1页.pdf");
    root.MakeFile("档案\\扫描页1980\\卷一\\第2页.pdf");
    ShortNamesMeet meet(root / "档案", L"扫描页1020", L"扫描页1980");
    for (const auto& row : {std::make_pair(first, "甲"), std::make_pair(second, "乙")}) {
        const int at = InsertRow(list, RowCount(list), "1");
        SetCellText(list, at, ColumnTitle, row.second);
        SetCellText(list, at, ColumnPath, row.first);
    }
    RunToEnd();
    CHECK(Statuses() == std::vector<std::string>{"已处理", "已处理"});
    const std::vector<DoubleCall> calls = log.Calls();
    CHECK(FilesRead(calls, ShortPath(output) + "\\甲.pdf") == std::vector<std::string>{first + "\\第1页.pdf"});
    CHECK(FilesRead(calls, ShortPath(output) + "\\乙.pdf") == std::vector<std::string>{second + "\\第2页.pdf"});
    // Each row names its volume by the folder's own name, never by the 8.3
    // name that both answer to.
    for (const auto& row : {std::make_pair("甲", "\\扫描页1020\\"), std::make_pair("乙", "\\扫描页1980\\")}) {
        const std::vector<std::string> given = FilesGiven(calls, ShortPath(output) + "\\" + row.first + ".pdf");
        INFO(std::string(row.first));
        REQUIRE(given.size() == 1);
        INFO(given[0]);
        CHECK(given[0].find(row.second) != std::string::npos);
    }
}

TEST_CASE_FIXTURE(MergeWindow, "rows that a scan reached through an 8.3 name that two folders have fail, and say so")
{
    REQUIRE(window != NULL);
    InstallPdftk();
    const std::string archive = root.MakeFolder("档案");
    for (const wchar_t* name : {L"한국어1020", L"한국어1980"}) {
        root.MakeFolderW(std::wstring(L"档案\\") + name);
        root.MakeFileW(std::wstring(L"档案\\") + name + L"\\第1页.pdf");
    }
    ShortNamesMeet meet(archive, L"한국어1020", L"한국어1980");
    ScanSourceFolder(window, archive);
    REQUIRE(RowCount(list) == 2);
    // The code page spells neither folder's name: the scan reached both
    // through the 8.3 name that they share.
    const std::string a = GetCellText(list, 0, ColumnPath), b = GetCellText(list, 1, ColumnPath);
    REQUIRE(a == b);
    RunToEnd();
    CHECK(Statuses() == std::vector<std::string>{"处理失败", "处理失败"});
    const std::string reason = AmbiguousNameReason(a.substr(a.rfind('\\') + 1));
    CHECK(Reason(0) == reason);
    CHECK(Reason(1) == reason);
    CHECK(log.Calls().empty());
}

TEST_CASE("a merged file is never written through another file's 8.3 name")
{
    InitRunDirectory();
    TempFolder root;
    const std::string folder = root.MakeFolder("案卷");
    const std::string page = root.MakeFile("案卷\\a.pdf");
    const std::string output = ShortPath(root.MakeFolder("合并结果"));
    root.MakeFileW(L"合并结果\\한글16.pdf");
    const std::string taken = ShortForm(ToWide(root.path()) + L"\\合并结果\\한글16.pdf");
    const std::string stem = taken.substr(taken.rfind('\\') + 1, taken.size() - taken.rfind('\\') - 5);
    REQUIRE(stem.find('~') != std::string::npos);
    struct Case {
        const char* name;
        std::string title;
        std::string failure;
    } cases[] = {
        {"a title that is another file's 8.3 name", stem,
         "存放目录中另一个文件的短文件名是 " + stem + ".pdf：合并文件会写到它上面"},
        {"a title with a ~ that no file answers to", "A~1", ""},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        NameCheck check;
        const std::vector<EntryNames> listed = {{L"a.pdf", L""}};
        CHECK(ComposeMerge({page}, folder, c.title, output, RunDirectory(), &listed, &check).failure == c.failure);
    }
}
