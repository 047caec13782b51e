// One pdftk step to its end: whether it wrote its file, on volumes that keep
// times coarsely too; ends whose message is lost; starts that the system
// refuses for a moment.
#include <doctest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/merge_window.h"
#include "jobs/merge_step.h"
#include "jobs/merged_file.h"
#include "jobs/retry_policy.h"
#include "jobs/row_status.h"
#include "support/waits.h"
#include "sys/command_runner.h"
#include "sys/paths.h"

namespace {

const ULONGLONG kSecond = 10000000ULL;

OutputStamp Stamp(ULONGLONG written, ULONGLONG size)
{
    OutputStamp stamp;
    stamp.exists = true;
    stamp.written.dwLowDateTime = static_cast<DWORD>(written);
    stamp.written.dwHighDateTime = static_cast<DWORD>(written >> 32);
    stamp.size = size;
    return stamp;
}

FILETIME WriteTime(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

}  // namespace

TEST_CASE("whether a step wrote its file, whatever the volume's time resolution")
{
    const ULONGLONG old = 1000 * kSecond;
    const OutputStamp none;
    struct Case {
        const char* name;
        OutputStamp before, marked, after;
        bool written;
    } cases[] = {
        {"a new file", none, none, Stamp(old, 10), true},
        {"no file before or after", none, none, none, false},
        {"an older file written again", Stamp(old, 10), Stamp(old - 60 * kSecond, 10), Stamp(old + kSecond, 12), true},
        // FAT keeps times to 2 s: the new file reads the old time, never
        // the moved one.
        {"written again within the volume's resolution", Stamp(old, 10), Stamp(old - 60 * kSecond, 10),
         Stamp(old, 10), true},
        {"an older file left as it was", Stamp(old, 10), Stamp(old - 60 * kSecond, 10),
         Stamp(old - 60 * kSecond, 10), false},
        {"an older file gone", Stamp(old, 10), Stamp(old - 60 * kSecond, 10), none, false},
        // A share that does not take a time set: a new size still shows.
        {"an older file whose time could not be moved, written anew", Stamp(old, 10), Stamp(old, 10),
         Stamp(old, 14), true},
        {"the same, left as it was", Stamp(old, 10), Stamp(old, 10), Stamp(old, 10), false},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        CHECK(OutputWritten(c.before, c.marked, c.after) == c.written);
    }
}

TEST_CASE("which refused starts are tried again")
{
    struct Case {
        const char* name;
        DWORD error;
        bool retried;
    } cases[] = {
        {"no pdftk.exe", ERROR_FILE_NOT_FOUND, false},
        {"no such folder", ERROR_PATH_NOT_FOUND, false},
        {"no program for this Windows", ERROR_BAD_EXE_FORMAT, false},
        {"refused to the user", ERROR_ACCESS_DENIED, false},
        {"a line the system never takes", ERROR_FILENAME_EXCED_RANGE, false},
        {"held by a virus scanner", ERROR_SHARING_VIOLATION, true},
        {"memory short for a moment", ERROR_NOT_ENOUGH_MEMORY, true},
        {"handles short for a moment", ERROR_NO_SYSTEM_RESOURCES, true},
        {"anything else", ERROR_GEN_FAILURE, true},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        CHECK(StartMayBeRetried(c.error) == c.retried);
    }
    DWORD waited = 0;
    for (int refused = 1; refused < kStartTries; ++refused) {
        CHECK(StartRetryDelay(refused) >= (refused == 1 ? 1u : StartRetryDelay(refused - 1)));
        waited += StartRetryDelay(refused);
    }
    // A few seconds in all: long enough for a scanner to let go, short
    // enough that a row that cannot start says so soon.
    CHECK(waited >= 1000);
    CHECK(waited <= 10000);
}

namespace {

int droppedEnds = 0;

// Loses every end message of the merges, as a full queue or a window busy
// elsewhere might.
LRESULT CALLBACK DropEndMessages(int code, WPARAM wParam, LPARAM lParam)
{
    MSG* msg = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == kMergeEndedMessage) {
        msg->message = WM_NULL;
        ++droppedEnds;
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

struct EndMessagesDropped {
    HHOOK hook;
    EndMessagesDropped() : hook(SetWindowsHookExA(WH_GETMESSAGE, DropEndMessages, NULL, GetCurrentThreadId()))
    {
        droppedEnds = 0;
    }
    ~EndMessagesDropped() { UnhookWindowsHookEx(hook); }
};

}  // namespace

TEST_CASE_FIXTURE(MergeWindow, "merges whose end messages are lost still end, and the waiting rows start")
{
    REQUIRE(window != NULL);
    InstallPdftk();
    // One place: the rows after the first wait for the ends that are lost.
    MainWindowMerges(window)->slots = 1;
    for (const char* title : {"卷一", "卷二", "卷三"})
        AddRow(title, {"扫描页1.pdf"});
    {
        EndMessagesDropped dropped;
        REQUIRE(dropped.hook != NULL);
        RunToEnd();
        CHECK(Statuses() == std::vector<std::string>(3, "已处理"));
        CHECK(Caption() == "Quorvane - 已处理 3，处理失败 0");
        // Every end was posted, and every one was lost.
        CHECK(WaitUntil([] { return droppedEnds >= 3; }, "the three end messages to be posted and lost"));
        CHECK(droppedEnds == 3);
    }
    CHECK(log.Calls().size() == 3);
}

namespace {

// Starts that the system refuses, as Windows refuses a pdftk.exe that a
// virus scanner holds (Wine reports a held program as missing instead).
struct Refusals {
    Refusals(int count, DWORD error) { RefuseStarts(count, error); }
    ~Refusals() { RefuseStarts(0, 0); }
};

}  // namespace

TEST_CASE_FIXTURE(MergeWindow, "a start that the system refuses for a moment is tried again")
{
    REQUIRE(window != NULL);
    InstallPdftk();
    AddRow("卷一", {"扫描页1.pdf"});
    Refusals refused(1, ERROR_SHARING_VIOLATION);
    Click(按钮2);
    // Refused once: the row keeps its place and waits.
    CHECK(Statuses() == std::vector<std::string>{"等待中"});
    CHECK(RefusalsLeft() == 0);
    REQUIRE(WaitForMerges(window));
    CHECK(Statuses() == std::vector<std::string>{"已处理"});
    CHECK(log.Calls().size() == 1);
}

TEST_CASE_FIXTURE(MergeWindow, "a start that the system refuses every time fails the row with the last error")
{
    REQUIRE(window != NULL);
    InstallPdftk();
    AddRow("卷一", {"扫描页1.pdf"});
    AddRow("卷二", {"扫描页1.pdf"});
    const int plenty = 100;
    Refusals refused(plenty, ERROR_NOT_ENOUGH_MEMORY);
    RunToEnd();
    CHECK(Statuses() == std::vector<std::string>(2, "处理失败"));
    for (int row = 0; row < 2; ++row)
        CHECK(Reason(row) == "无法启动 pdftk.exe（错误代码 8）");
    CHECK(plenty - RefusalsLeft() == 2 * kStartTries);
    CHECK(log.Calls().empty());
}

TEST_CASE_FIXTURE(MergeWindow, "a merged file written again on a volume that keeps times to 2 s")
{
    REQUIRE(window != NULL);
    InstallPdftk();
    // Times read as FAT32 keeps them. The double writes the same bytes each
    // time and stamps them with one fixed time, as two writes within one
    // 2 s slot read: the second write shows only through the time that the
    // tool moved back before pdftk started.
    struct Resolution {
        Resolution() { SetStampResolution(2 * kSecond); }
        ~Resolution() { SetStampResolution(0); }
    } fat;
    const std::string folder = AddRow("卷一", {"扫描页1.pdf"});
    const std::string merged = output + "\\卷一.pdf";
    OrderDouble(folder, "stamp");
    RunToEnd();
    REQUIRE(Statuses() == std::vector<std::string>{"已处理"});
    const FILETIME first = WriteTime(merged);
    RunToEnd();
    CHECK(Statuses() == std::vector<std::string>{"已处理"});
    CHECK(Reason(0) == "");
    const FILETIME second = WriteTime(merged);
    CHECK(CompareFileTime(&first, &second) == 0);

    // A pdftk that ends with 0 but writes nothing does not pass for one
    // that did, and the older file keeps its time.
    const FILETIME before = WriteTime(merged);
    OrderDouble(folder, "nowrite");
    RunToEnd();
    CHECK(Statuses() == std::vector<std::string>{"处理失败"});
    CHECK(Reason(0) == "未生成合并文件");
    const FILETIME after = WriteTime(merged);
    CHECK(CompareFileTime(&before, &after) == 0);
    CHECK(log.Calls().size() == 3);
}
