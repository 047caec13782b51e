/*
 * Table-driven checks of the merge scheduling helpers. They cover how many merges may run for a
 * processor count, which waiting merge may start given the outputs already being written and the
 * free places, and which earlier row of a run writes a given output. Each row names itself through
 * CAPTURE or INFO, so a failing CHECK reports its case.
 */
#include <doctest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "jobs/merge_schedule.h"
#include "jobs/reason_texts.h"

TEST_CASE("how many merges run at once")
{
    // Zero and one processor still get two slots; from two up, the table expects as many slots as
    // processors.
    const struct {
        int processors, slots;
    } cases[] = {{0, 2}, {1, 2}, {2, 2}, {4, 4}, {16, 16}};
    for (const auto& c : cases) {
        CAPTURE(c.processors);
        CHECK(MergeSlots(c.processors) == c.slots);
    }
}

TEST_CASE("which waiting merge starts next")
{
    struct Case {
        const char* name;
        // Outputs compare without regard to case, Chinese names included, so a running
        // "c:\\o\\a.pdf" holds back a waiting "C:\\O\\A.PDF".
        TextArray waiting, running;
        int freePlaces;
        // Index into waiting, or -1 when none may start, even with places free.
        int next;
    } cases[] = {
        {"nothing waits", {}, {}, 2, -1},
        {"no free place", {"C:\\o\\a.pdf"}, {"C:\\o\\b.pdf", "C:\\o\\c.pdf"}, 0, -1},
        {"the first waiting one, in the order reached", {"C:\\o\\a.pdf", "C:\\o\\b.pdf"}, {}, 1, 0},
        {"one whose file a running merge writes waits; the next goes", {"C:\\o\\a.pdf", "C:\\o\\b.pdf"},
         {"C:\\o\\a.pdf"}, 1, 1},
        {"the same file in another case", {"C:\\O\\A.PDF"}, {"c:\\o\\a.pdf"}, 1, -1},
        {"the same Chinese file name", {"C:\\o\\报表.pdf"}, {"C:\\o\\报表.pdf"}, 1, -1},
        {"a later one waits behind an earlier waiting one with its file", {"C:\\o\\a.pdf", "C:\\o\\a.pdf"},
         {"C:\\o\\b.pdf"}, 2, 0},
        {"everything waits for its file", {"C:\\o\\a.pdf", "C:\\o\\b.pdf"}, {"C:\\o\\b.pdf", "C:\\o\\a.pdf"},
         3, -1},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        CHECK(NextMergeToStart(c.waiting, c.running, c.freePlaces) == c.next);
    }
}

TEST_CASE("the earlier row of a run that writes the same file")
{
    // Rows are indexed from 0, so "C:\\out\\2020.pdf" is found at 1 and "D:\\out\\2020.pdf" at 2.
    const TextArray run = {"C:\\out\\2019.pdf", "C:\\out\\2020.pdf", "D:\\out\\2020.pdf"};
    const struct {
        const char* output;
        // Only the whole path matches: another drive, or a longer name such as 2020.pdf.pdf,
        // counts as a different file.
        int earlier;
    } cases[] = {
        {"C:\\out\\2020.pdf", 1},
        {"c:\\OUT\\2020.PDF", 1},
        {"D:\\out\\2020.pdf", 2},
        {"C:\\out\\2021.pdf", -1},
        {"C:\\out\\2020.pdf.pdf", -1},
    };
    for (const auto& c : cases) {
        CAPTURE(std::string(c.output));
        CHECK(EarlierWriter(run, c.output) == c.earlier);
    }
    // An empty run has no earlier writer.
    CHECK(EarlierWriter({}, "C:\\out\\2020.pdf") == -1);
    // The earlier row by its folder's path: row numbers count in two ways
    // and start again at each scan.
    CHECK(SameOutputReason("D:\\扫描\\2020") ==
          "与目录“D:\\扫描\\2020”那一行的输出文件相同，两行会写同一个合并文件，所以不合并这一行：请给其中一个目录改名，或另选存放目录后用“合并此行”单独合并它");
}
