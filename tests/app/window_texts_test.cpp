/*
 * Tests the pure functions behind the main window's list and caption, with no window involved.
 * These are the 状态 cell's colour and its contrast on white, the caption while merges run, the
 * items each menu enables, which rows the list's commands reach, and the first line of a merged
 * row's tip. Each test is a table of inputs and expected results walked in a loop. INFO or CAPTURE
 * names the row, so a failed CHECK says which case broke.
 */
#include <doctest.h>

#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/row_menu.h"
#include "jobs/row_status.h"
#include "app/merge_progress.h"
#include "app/row_actions.h"
#include "app/row_tip.h"
#include "app/status_colors.h"

// Only the two exact words get a colour, and only outside high contrast. A trailing space, an
// empty status or any other word stays CLR_DEFAULT, and so does every word under high contrast.
TEST_CASE("the colour of the 状态 cell by its word, and under a high-contrast theme")
{
    struct Case {
        const char* status;
        bool highContrast;
        COLORREF color;
    } cases[] = {
        {"处理失败", false, RGB(192, 0, 0)},
        {"已处理", false, RGB(0, 128, 0)},
        {"", false, CLR_DEFAULT},
        {"等待中", false, CLR_DEFAULT},
        {"处理中", false, CLR_DEFAULT},
        {"处理失败 ", false, CLR_DEFAULT},
        {"处理失败", true, CLR_DEFAULT},
        {"已处理", true, CLR_DEFAULT},
    };
    for (const Case& c : cases) {
        INFO("status \"" << c.status << "\", high contrast " << c.highContrast);
        CHECK(StatusTextColor(c.status, c.highContrast) == c.color);
    }
}

namespace {

// The contrast of a colour against white, as the accessibility guidelines
// reckon it.
double Luminance(COLORREF color)
{
    // Linearises one sRGB channel: below the 0.03928 knee it is divided by 12.92, above it raised
    // to 2.4. For example, 128 gives 0.502, then (0.557 / 1.055) ^ 2.4, about 0.216.
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weighted sum is the relative luminance, from 0 for black to 1 for white.
    return 0.2126 * channel(GetRValue(color)) + 0.7152 * channel(GetGValue(color)) +
           0.0722 * channel(GetBValue(color));
}

}  // namespace

TEST_CASE("both colours read on white")
{
    for (const char* status : {"处理失败", "已处理"}) {
        INFO(std::string(status));
        // White's luminance is 1, and 0.05 is added on both sides. For RGB(0, 128, 0): 0.7152 ×
        // 0.216 = 0.154, so 1.05 / 0.204 ≈ 5.1. For RGB(192, 0, 0): 0.2126 × 0.527 = 0.112, so
        // about 6.5. Both clear 4.5.
        const double contrast = 1.05 / (Luminance(StatusTextColor(status, false)) + 0.05);
        CHECK(contrast >= 4.5);
    }
}

TEST_CASE("the caption while merges wait or run, and once the last has ended")
{
    struct Case {
        const char* name;
        // By position in the table: rows reached, rows ended (stopped ones included), processed,
        // failed, and an optional fifth count of stopped rows. When that fifth count is zero, 已取消
        // is left out of the summary.
        MergeTally tally;
        // With pending the caption shows ended/reached after 合并中; without it, the summary. A tally
        // of zero rows gives the bare title either way.
        bool pending;
        const char* caption;
    } cases[] = {
        {"no row reached yet", {0, 0, 0, 0}, false, "Quorvane"},
        {"a run that reached no row", {0, 0, 0, 0}, true, "Quorvane"},
        {"none ended yet", {3, 0, 0, 0}, true, "Quorvane - 合并中 0/3"},
        {"some ended", {50, 17, 16, 1}, true, "Quorvane - 合并中 17/50"},
        {"all ended but the run still reaches rows", {2, 2, 2, 0}, true, "Quorvane - 合并中 2/2"},
        {"the summary", {50, 50, 48, 2}, false, "Quorvane - 已处理 48，处理失败 2"},
        {"the summary without a failure", {3, 3, 3, 0}, false, "Quorvane - 已处理 3，处理失败 0"},
        {"the summary of rows that all failed when reached", {2, 2, 0, 2}, false, "Quorvane - 已处理 0，处理失败 2"},
        {"stopped rows count as ended", {10, 8, 0, 0, 8}, true, "Quorvane - 合并中 8/10"},
        {"the summary with stopped rows", {10, 10, 1, 1, 8}, false, "Quorvane - 已处理 1，处理失败 1，已取消 8"},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        CHECK(ProgressCaption(c.tally, c.pending) == c.caption);
    }
}

TEST_CASE("the context menu of a row: which items apply to which row")
{
    const std::vector<std::string> texts = {"打开合并文件", "打开所在目录", "打开存放目录", "复制", "复制失败原因"};
    struct Case {
        const char* name;
        const char* status;
        bool hasMergedFile;
        // 打开所在目录 and 复制 are always on. 打开合并文件 needs 已处理 and not just a merged file. 打开存放目录 follows
        // hasMergedFile, and 复制失败原因 needs 处理失败.
        std::vector<bool> enabled;
    } cases[] = {
        {"a row no run has reached", "", false, {false, true, false, true, false}},
        {"a waiting row", "等待中", false, {false, true, false, true, false}},
        {"a running row merged before", "处理中", true, {false, true, true, true, false}},
        {"a merged row", "已处理", true, {true, true, true, true, false}},
        {"a failed row", "处理失败", false, {false, true, false, true, true}},
        {"a failed row merged before", "处理失败", true, {false, true, true, true, true}},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        const std::vector<RowMenuItem> items = RowMenuItems(c.status, c.hasMergedFile);
        REQUIRE(items.size() == texts.size());
        for (size_t i = 0; i < items.size(); ++i) {
            CAPTURE(i);
            CHECK(items[i].text == texts[i]);
            // Items come in the enum's order from CommandOpenMerged, so the five commands must
            // stay consecutive.
            CHECK(items[i].command == static_cast<RowCommand>(CommandOpenMerged + i));
            CHECK(items[i].enabled == c.enabled[i]);
        }
    }
}

TEST_CASE("a copied row is its four cells, tab-separated; a failed row's box names its folder")
{
    // Cells are joined by tabs with none trimmed: an empty 状态 leaves a trailing tab, and spaces
    // inside cells stay.
    CHECK(RowCopyLine({"1", "报表", "D:\\扫描\\报表", "已处理"}) == "1\t报表\tD:\\扫描\\报表\t已处理");
    CHECK(RowCopyLine({"2", "空 目录", "D:\\空 目录", ""}) == "2\t空 目录\tD:\\空 目录\t");
    // The folder's name is in quotes, then CRLF and its path, then a blank line and the reason.
    CHECK(FailureMessage("报表", "D:\\扫描\\报表", "目录中没有 PDF 文件") ==
          "目录“报表”处理失败：\r\nD:\\扫描\\报表\r\n\r\n目录中没有 PDF 文件");
}

TEST_CASE("the list's commands: which apply to a row, and to the list below its rows")
{
    const std::vector<std::string> texts = {"合并此行", "重新合并失败的行", "停止等待的合并", "从列表中移除", "清空列表"};
    // ListFacts reads by position as anyFailed, anyWaiting, anyIdle. busyOnly is a list whose rows
    // all wait or run.
    const ListFacts none, all = {true, true, true};
    const ListFacts busyOnly = {false, true, false};
    struct Case {
        const char* name;
        const char* status;
        ListFacts list;
        std::vector<bool> enabled;
        // Defaults to false, so only cases that name it as a last value have a run still reaching
        // rows.
        bool reachingRows = false;
    } cases[] = {
        {"a row no run has reached, nothing else to do", "", {false, false, true}, {true, false, false, true, true}},
        // 合并 still reaches the rows and none waits yet: it can be stopped.
        {"a row no run has reached, while a run reaches the rows", "", {false, false, true},
         {true, false, true, true, true}, true},
        {"a failed row, while a run reaches the rows", "处理失败", {true, false, true}, {true, true, true, true, true},
         true},
        {"a merged row, a failed and a waiting row besides", "已处理", all, {true, true, true, true, true}},
        {"a failed row", "处理失败", {true, false, true}, {true, true, false, true, true}},
        {"a stopped row", "已取消", {false, false, true}, {true, false, false, true, true}},
        {"a waiting row among rows that wait or run", "等待中", busyOnly, {false, false, true, false, false}},
        {"a running row, failed rows besides", "处理中", {true, false, true}, {false, true, false, false, true}},
        {"a running row alone", "处理中", {false, false, false}, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        // The rules the table holds: 合并此行 and 从列表中移除 need a row that neither waits nor runs.
        // 重新合并失败的行 needs anyFailed, 停止等待的合并 needs anyWaiting or reachingRows, and 清空列表 needs
        // anyIdle.
        const std::vector<RowMenuItem> items = RowListItems(c.status, c.list, c.reachingRows);
        REQUIRE(items.size() == texts.size());
        for (size_t i = 0; i < items.size(); ++i) {
            CAPTURE(i);
            CHECK(items[i].text == texts[i]);
            // The five list commands are likewise consecutive from CommandMergeRow.
            CHECK(items[i].command == CommandMergeRow + static_cast<int>(i));
            CHECK(items[i].enabled == c.enabled[i]);
        }
    }
    // Below the rows: the three that need no row.
    struct ListCase {
        const char* name;
        ListFacts list;
        std::vector<bool> enabled;
        bool reachingRows = false;
    } listCases[] = {
        {"an empty list", none, {false, false, false}},
        {"rows no run has reached yet, while a run reaches them", {false, false, true}, {false, true, true}, true},
        {"every kind of row", all, {true, true, true}},
        {"only rows that wait or run", busyOnly, {false, true, false}},
    };
    for (const ListCase& c : listCases) {
        INFO(std::string(c.name));
        const std::vector<RowMenuItem> items = ListItems(c.list, c.reachingRows);
        REQUIRE(items.size() == 3);
        // Below the rows, the two row-bound items drop out and the other three keep their rules.
        const int commands[] = {CommandMergeFailed, CommandStopWaiting, CommandClearList};
        for (size_t i = 0; i < items.size(); ++i) {
            CAPTURE(i);
            CHECK(items[i].command == commands[i]);
            CHECK(items[i].enabled == c.enabled[i]);
        }
    }
}

TEST_CASE("which rows the list's commands reach, from the rows' statuses")
{
    struct Case {
        const char* name;
        TextArray statuses;
        std::vector<int> failed, idle;
        // FailedRows holds the indexes of exact 处理失败 rows, and IdleRows the indexes of rows
        // neither 处理中 nor 等待中. In "a run's end", 已取消 and an empty status both count as idle.
        bool anyFailed, anyWaiting, anyIdle;
    } cases[] = {
        {"an empty list", {}, {}, {}, false, false, false},
        {"a run's end", {"已处理", "处理失败", "", "处理失败", "已取消"}, {1, 3}, {0, 1, 2, 3, 4}, true, false, true},
        {"during a run", {"处理中", "等待中", "处理失败", "已处理", "等待中"}, {2}, {2, 3}, true, true, true},
        {"nothing but merges that wait or run", {"处理中", "等待中"}, {}, {}, false, true, false},
        // Only the exact words count.
        {"near words", {"处理失败 ", "等待"}, {}, {0, 1}, false, false, true},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        CHECK(FailedRows(c.statuses) == c.failed);
        CHECK(IdleRows(c.statuses) == c.idle);
        const ListFacts facts = ListFactsOf(c.statuses);
        CHECK(facts.anyFailed == c.anyFailed);
        CHECK(facts.anyWaiting == c.anyWaiting);
        CHECK(facts.anyIdle == c.anyIdle);
    }
}

TEST_CASE("the first line of a merged row's tip: its files, and its pages where they could be read")
{
    const struct {
        int inputs, pages;
        const char* line;
    } cases[] = {
        {3, 5, "已合并 3 个 PDF 文件，共 5 页"},
        {3000, 3000, "已合并 3000 个 PDF 文件，共 3000 页"},
        {1, 0, "已合并 1 个 PDF 文件，共 0 页"},
        // Never a guessed number.
        {2, -1, "已合并 2 个 PDF 文件"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.pages);
        // A page count of -1 drops the 共 … 页 part entirely, while zero pages are still printed.
        CHECK(MergedSummary(c.inputs, c.pages) == c.line);
    }
}
