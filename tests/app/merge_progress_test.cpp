#include <doctest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/merge_progress.h"
#include "app/merge_window.h"
#include "support/dialog_script.h"
#include "support/shell_drop.h"
#include "sys/paths.h"

namespace {

// The taskbar calls, recorded instead of made: Wine's ITaskbarList3 only
// answers S_OK, so the seam is what both systems agree on.
std::vector<std::string> taskbarCalls;
HWND taskbarWindow = NULL;

void RecordValue(HWND window, ULONGLONG completed, ULONGLONG total)
{
    if (window == taskbarWindow)
        taskbarCalls.push_back("value " + std::to_string(completed) + "/" + std::to_string(total));
}

void RecordState(HWND window, TBPFLAG state)
{
    const char* name = state == TBPF_NOPROGRESS ? "none"
                       : state == TBPF_NORMAL   ? "normal"
                       : state == TBPF_ERROR    ? "error"
                                                : "other";
    if (window == taskbarWindow)
        taskbarCalls.push_back(std::string("state ") + name);
}

void RecordFlash(HWND window)
{
    if (window == taskbarWindow)
        taskbarCalls.push_back("flash");
}

const TaskbarSeam kRecorder = {RecordValue, RecordState, RecordFlash};

struct ProgressFixture : MergeWindow {
    ProgressFixture()
    {
        taskbarCalls.clear();
        taskbarWindow = window;
        SetTaskbarSeam(&kRecorder);
        InstallPdftk();
    }
    ~ProgressFixture() { SetTaskbarSeam(NULL); }
};

}  // namespace

TEST_CASE("the caption and the taskbar button while merges run and once they have ended")
{
    struct Case {
        const char* name;
        bool foreground;  // the window is in the foreground when the last merge ends
    } cases[] = {{"in the foreground", true}, {"behind another window", false}};
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        ProgressFixture f;
        REQUIRE(f.window != NULL);
        MainWindowMerges(f.window)->slots = 2;
        // Held until the test has seen the run reach every row.
        Gate gate;
        OrderDouble(f.AddRow("Alpha", {"a.pdf"}), gate.Orders());
        OrderDouble(f.AddRow("Beta", {"b.pdf"}), gate.Orders() + "\nexit 1");
        f.AddRow("Empty");
        CHECK(f.Caption() == "Quorvane");
        TestWindow other;
        SetForegroundWindow(f.window);

        f.Click(按钮2);
        // The empty folder failed when reached: one ended of three, and the
        // button is in the error state from then on.
        CHECK(f.Caption() == "Quorvane - 合并中 1/3");
        CHECK(taskbarCalls == std::vector<std::string>{"state error", "value 1/3"});
        if (!c.foreground) {
            ShowWindow(other.handle(), SW_SHOW);
            SetForegroundWindow(other.handle());
            REQUIRE(GetForegroundWindow() == other.handle());
        }
        taskbarCalls.clear();
        gate.Open();
        REQUIRE(WaitForMerges(f.window));
        CHECK(f.Statuses() == std::vector<std::string>{"已处理", "处理失败", "处理失败"});
        CHECK(f.Caption() == "Quorvane - 已处理 1，处理失败 2");
        std::vector<std::string> expected = {"state error", "value 2/3", "state none"};
        if (!c.foreground)
            expected.push_back("flash");
        CHECK(taskbarCalls == expected);
    }
}

TEST_CASE("the summary stays until the next 合并 or scan, which start a new count")
{
    ProgressFixture f;
    REQUIRE(f.window != NULL);
    f.AddRow("Alpha", {"a.pdf"});
    f.AddRow("Beta", {"b.pdf"});
    f.RunToEnd();
    CHECK(f.Caption() == "Quorvane - 已处理 2，处理失败 0");
    CHECK(taskbarCalls.back() == "state none");

    // A run that only finds rows failing when reached ends when it returns.
    SetControlText(f.window, 编辑框2, f.root / "missing");
    taskbarCalls.clear();
    f.Click(按钮2);
    CHECK(f.Caption() == "Quorvane - 已处理 0，处理失败 2");
    CHECK(taskbarCalls == std::vector<std::string>{"state none"});

    // A scan, even a cancelled one, ends the summary.
    {
        DialogStep cancel;
        cancel.ok = false;
        DialogScript script({cancel});
        f.Click(按钮1);
        CHECK(script.seen().size() == 1);
    }
    CHECK(f.Caption() == "Quorvane");

    // So does a folder dropped onto the list, which is a scan too.
    f.Click(按钮2);
    REQUIRE(f.Caption() == "Quorvane - 已处理 0，处理失败 2");
    Drop(f.window, {ToWide(f.root.MakeFolder("dropped"))}, OntoList);
    CHECK(f.Caption() == "Quorvane");

    // A 合并 while merges still run adds its rows to the count.
    SetControlText(f.window, 编辑框2, f.output);
    Gate gate;
    OrderDouble(f.root / "Alpha", gate.Orders());
    OrderDouble(f.root / "Beta", gate.Orders());
    MainWindowMerges(f.window)->slots = 1;
    f.Click(按钮2);
    CHECK(f.Caption() == "Quorvane - 合并中 0/2");
    f.AddRowAtTop("Gamma");
    f.Click(按钮2);
    CHECK(f.Caption() == "Quorvane - 合并中 1/3");
    gate.Open();
    REQUIRE(WaitForMerges(f.window));
    CHECK(f.Caption() == "Quorvane - 已处理 2，处理失败 1");
}
