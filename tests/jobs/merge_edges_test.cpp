// The edges of a merge run through the window: exactly the folder's PDF
// files, folders that cannot be listed, a listing or a PATH entry that is
// slow, a disk that fills up, a row that goes while its start waits to be
// tried again.
#include <doctest.h>

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/merge_window.h"
#include "jobs/folder_scan.h"
#include "jobs/merge_queue.h"
#include "jobs/reason_texts.h"
#include "support/held_call.h"
#include "sys/command_runner.h"
#include "sys/paths.h"
#include "sys/pdftk_search.h"
#include "sys/volume_space.h"

namespace {

// Every listing of a folder, or every look at a folder for pdftk.exe, is
// held at the test's gate while the holder stands.
struct ListingsHeld {
    ListingsHeld() { SetListingHook([](const Text& folder) { HeldCall::Hold(folder); }); }
    ~ListingsHeld() { SetListingHook(NULL); }
};

struct ProbesHeld {
    ProbesHeld()
    {
        SetProbeHook([](const std::wstring& folder) {
            Text spelled;
            ToAnsi(folder, spelled);
            HeldCall::Hold(spelled);
        });
    }
    ~ProbesHeld() { SetProbeHook(NULL); }
};

// A file of that many bytes, as a scanner's PDF has.
void MakeSized(const std::string& path, size_t bytes)
{
    std::ofstream file(path.c_str(), std::ios::binary);
    file << std::string(bytes, 'x');
}

// The inputs of the one call of the double, as the long paths they lead to.
std::vector<std::string> InputsRead(const DoubleLog& log)
{
    std::vector<std::string> read;
    const std::vector<DoubleCall> calls = log.Calls();
    REQUIRE(calls.size() == 1);
    for (size_t i = 1; i + 3 < calls[0].args.size(); ++i)
        read.push_back(LongPath(calls[0].args[i]));
    return read;
}

}  // namespace

TEST_CASE_FIXTURE(MergeWindow, "only files whose own names end in .pdf are merged, in the folder's order")
{
    REQUIRE(window != NULL);
    InstallPdftk();
    // A kept copy and a file of another kind beside the pages, which a
    // search for *.pdf meets by their 8.3 names.
    const std::string folder = AddRow("案卷");
    for (const wchar_t* name : {L"一.pdf", L"二.pdf", L"二.pdf_old", L"三.pdfx", L"四.PDF"})
        root.MakeFileW(std::wstring(L"案卷\\") + name);
    RunToEnd();
    CHECK(Statuses() == std::vector<std::string>{"已处理"});
    std::vector<std::string> expected;
    for (const std::string& name : NamesInDirectoryOrder(folder, "*", false)) {
        if (name == "一.pdf" || name == "二.pdf" || name == "四.PDF")
            expected.push_back(folder + "\\" + name);
    }
    CHECK(InputsRead(log) == expected);
}

TEST_CASE_FIXTURE(MergeWindow, "a folder that cannot be listed says why, never that it holds no PDF file")
{
    REQUIRE(window != NULL);
    InstallPdftk();
    AddRow("甲", {"扫描页1.pdf"});
    const std::string gone = AddRow("乙", {"扫描页1.pdf"});
    AddRow("丙");
    // Renamed after the scan, as a user tidies a folder, or as a NAS goes
    // offline under it.
    REQUIRE(MoveFileA(gone.c_str(), (root / "乙（旧）").c_str()));
    // A name that the code page cannot spell, on a volume without 8.3 names
    // (exFAT, NTFS with them turned off): the scan gave it "?" for what the
    // code page lacks. Wine gives every name an 8.3 name, so the row is
    // made as such a scan makes it.
    root.MakeFolderW(L"한글");
    const int row = InsertRow(list, RowCount(list), "4");
    SetCellText(list, row, ColumnTitle, "??");
    SetCellText(list, row, ColumnPath, root / "??");
    RunToEnd();
    CHECK(Statuses() == std::vector<std::string>{"已处理", "处理失败", "处理失败", "处理失败"});
    const std::string gone_ = Reason(1);
    INFO(gone_);
    CHECK((gone_.find("找不到") != std::string::npos || gone_.find("不存在") != std::string::npos));
    CHECK(gone_.find(gone) != std::string::npos);
    CHECK(Reason(2) == kNoPdfFiles);
    CHECK(Reason(3).find("无法表示的字符") != std::string::npos);
    CHECK(Reason(3).find("改个名字") != std::string::npos);
    CHECK(log.Calls().size() == 1);
}

TEST_CASE_FIXTURE(MergeWindow, "a folder past MAX_PATH that went after the scan says it cannot be found")
{
    REQUIRE(window != NULL);
    InstallPdftk();
    const std::string deep = root.MakeDeepFolder("扫描档案第一批次目录", 600);
    MakeFileAnyLength(deep + "\\扫描页1.pdf");
    REQUIRE(ToWide(deep).size() > MAX_PATH);
    const int row = InsertRow(list, 0, "1");
    SetCellText(list, row, ColumnTitle, "扫描档案第一批次目录");
    SetCellText(list, row, ColumnPath, deep);
    REQUIRE(MoveFileA((root / "扫描档案第一批次目录").c_str(), (root / "旧批次").c_str()));
    RunToEnd();
    CHECK(Statuses() == std::vector<std::string>{"处理失败"});
    INFO(Reason(0));
    CHECK(Reason(0).find("找不到") != std::string::npos);
    CHECK(log.Calls().empty());
}

TEST_CASE("why a folder could not be listed, by the system's error")
{
    const struct {
        DWORD error;
        const char* says;
    } cases[] = {
        {ERROR_PATH_NOT_FOUND, "找不到"},
        {ERROR_FILE_NOT_FOUND, "找不到"},
        {ERROR_BAD_NETPATH, "找不到"},      // a NAS that went offline
        {ERROR_NETNAME_DELETED, "找不到"},  // the same, in the middle of the listing
        {ERROR_BAD_NET_NAME, "找不到"},     // a share that is gone
        {ERROR_NOT_READY, "找不到"},        // a card reader without its card
        {ERROR_INVALID_DRIVE, "找不到"},    // a mapped drive that is gone
        {ERROR_ACCESS_DENIED, "拒绝访问"},
        {ERROR_NETWORK_ACCESS_DENIED, "拒绝访问"},
        {ERROR_INVALID_FUNCTION, "错误代码 1）"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.error);
        const std::string reason = ListingFailureReason(c.error, "\\\\档案室\\扫描\\乙");
        INFO(reason);
        CHECK(reason.find(c.says) != std::string::npos);
        CHECK(reason.find("“\\\\档案室\\扫描\\乙”") != std::string::npos);
        CHECK(reason.find(kNoPdfFiles) == std::string::npos);
    }
}

TEST_CASE_FIXTURE(MergeWindow, "a listing that is slow never holds the window, and the run ends as it would have")
{
    REQUIRE(window != NULL);
    InstallPdftk();
    AddRow("卷一", {"扫描页1.pdf", "扫描页2.pdf"});
    AddRow("卷二", {"扫描页1.pdf"});
    HeldCall held("卷一");
    ListingsHeld hold;
    held.WhileHeld(window);
    RunToEnd();
    CHECK(held.WindowAnswered());
    CHECK(Statuses() == std::vector<std::string>{"已处理", "已处理"});
    CHECK(log.Calls().size() == 2);
}

TEST_CASE_FIXTURE(MergeWindow, "a PATH entry that is slow never holds the window, and the run ends as it would have")
{
    REQUIRE(window != NULL);
    InstallPdftk();
    AddRow("卷一", {"扫描页1.pdf"});
    // The first folder looked at is the tool's own, which holds pdftk.exe:
    // a dead network entry on PATH holds the search just so.
    HeldCall held;
    ProbesHeld hold;
    held.WhileHeld(window);
    RunToEnd();
    CHECK(held.WindowAnswered());
    CHECK(Statuses() == std::vector<std::string>{"已处理"});
    CHECK(log.Calls().size() == 1);
}

namespace {

// The room of a volume that has filled up: 48 KB left.
bool FullVolume(const Text&, ULONGLONG& bytes)
{
    bytes = 48 * 1024;
    return true;
}

// A volume with plenty of room.
bool RoomyVolume(const Text&, ULONGLONG& bytes)
{
    bytes = 200ULL * 1024 * 1024 * 1024;
    return true;
}

// 1 MB left.
bool MegabyteVolume(const Text&, ULONGLONG& bytes)
{
    bytes = 1024 * 1024;
    return true;
}

struct Volume {
    explicit Volume(bool (*room)(const Text&, ULONGLONG&)) { SetFreeBytesSeam(room); }
    ~Volume() { SetFreeBytesSeam(NULL); }
};

}  // namespace

TEST_CASE("a merge that fails for want of space says so, from the volume, whatever pdftk printed")
{
    // pdftk-java on a full USB stick: an internal error, then its request
    // to report it; Windows' pdftk words it otherwise. The volume decides.
    const char* const printed =
        "error Internal Error: getImportedPage() failed for: 16 in file: E:\\扫描\\卷一\\扫描页2.pdf\n"
        "error There was a problem with pdftk-java. Please report it at\n"
        "error https://gitlab.com/pdftk-java/pdftk/issues\n"
        "error including the message above, the version of pdftk-java (3.3.2), and if possible steps to reproduce "
        "the error.\n";
    const struct {
        const char* name;
        bool (*room)(const Text&, ULONGLONG&);
        bool space;
        bool older;  // a merged file of an earlier run stands where it goes, and pdftk writes nothing
    } cases[] = {
        {"a full volume", FullVolume, true, false},
        {"a volume with room: pdftk's first line that says what went wrong", RoomyVolume, false, false},
        // The older file would have been overwritten: its room counts.
        {"a volume of 1 MB free beside an older merged file of 2 MB", MegabyteVolume, false, true},
    };
    for (const auto& c : cases) {
        INFO(std::string(c.name));
        MergeWindow f;
        REQUIRE(f.window != NULL);
        f.InstallPdftk();
        Volume volume(c.room);
        const std::string folder = f.AddRow("卷一");
        for (const char* page : {"扫描页1.pdf", "扫描页2.pdf", "扫描页3.pdf"})
            MakeSized(folder + "\\" + page, 700 * 1024);
        // It writes part of the merged file, then fails; or fails before
        // writing, beside an older one.
        if (c.older)
            MakeSized(f.output + "\\卷一.pdf", 2 * 1024 * 1024);
        OrderDouble(folder, std::string(c.older ? "" : "write\n") + "exit 2\n" + printed);
        f.RunToEnd();
        CHECK(f.Statuses() == std::vector<std::string>{"处理失败"});
        const std::string reason = f.Reason(0);
        INFO(reason);
        CHECK((reason.find("空间") != std::string::npos) == c.space);
        CHECK((reason.find("存放目录") != std::string::npos) == c.space);
        CHECK(reason.find("steps to reproduce") == std::string::npos);
        if (c.space) {
            // 48 KB, and what pdftk wrote of the file, which goes.
            CHECK(reason.find("只剩 4") != std::string::npos);
            CHECK(reason.find(" KB 可用") != std::string::npos);
            CHECK(reason.find("约需 2.1 MB") != std::string::npos);
        } else {
            CHECK(reason.find("pdftk 退出代码 2\r\nInternal Error: getImportedPage() failed") == 0);
        }
        // No incomplete file stands under the merged file's name; an older
        // one that pdftk did not touch stays.
        CHECK((GetFileAttributesA((f.output + "\\卷一.pdf").c_str()) != INVALID_FILE_ATTRIBUTES) == c.older);
    }
}

TEST_CASE_FIXTURE(MergeWindow, "a row that goes while its start waits to be tried again is never started")
{
    REQUIRE(window != NULL);
    InstallPdftk();
    AddRow("卷一", {"扫描页1.pdf"});
    // Refused once, for a passing reason: the row waits to be tried again.
    RefuseStarts(1, ERROR_SHARING_VIOLATION);
    Click(按钮2);
    REQUIRE(Statuses() == std::vector<std::string>{"等待中"});
    MergeQueue& merges = *MainWindowMerges(window);
    const RowId row = RowIdAt(list, 0);
    REQUIRE(SendMessageA(list, LVM_DELETEITEM, 0, 0));
    ForgetRow(merges, row);
    CHECK_FALSE(MergeQueued(merges, row));
    CHECK_FALSE(MergesPending(merges));
    RefuseStarts(0, 0);
    CHECK(log.Calls().empty());
}
