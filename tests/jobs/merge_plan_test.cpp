/*
 * Tests PlanMergeSteps, which splits a merge too long for one command line into steps. In a step,
 * an input below count is an original input; any other value is the part written by step (value −
 * count). The last step writes the merged file. The checks confirm three things: each step fits
 * its room, each part is read once and only after it is written, and expanding the last step gives
 * every input once, in order.
 */
#include <doctest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "jobs/merge_plan.h"
#include "jobs/reason_texts.h"

namespace {

// The inputs that a step's result holds, parts opened up, in order.
std::vector<int> InputsOf(const std::vector<PlannedStep>& plan, size_t step, int count)
{
    // Expands parts recursively: with five inputs, value 5 stands for everything step 0 merged, in
    // that step's order.
    std::vector<int> inputs;
    for (int input : plan[step].inputs) {
        if (input < count) {
            inputs.push_back(input);
        } else {
            const std::vector<int> part = InputsOf(plan, static_cast<size_t>(input - count), count);
            inputs.insert(inputs.end(), part.begin(), part.end());
        }
    }
    return inputs;
}

}  // namespace

TEST_CASE("how a merge that does not fit on one command line goes in steps")
{
    struct Case {
        const char* name;
        std::vector<size_t> costs;
        size_t partCost, partRoom, lastRoom;
        int steps;  // 0: it cannot be done; -1: as many as it takes
    } cases[] = {
        {"everything fits: one step", {3, 3, 3}, 4, 9, 10, 1},
        {"one part of the first inputs, the last step takes the rest", {3, 3, 3, 3, 3}, 4, 9, 10, 2},
        {"more parts than the last line names: parts of parts", std::vector<size_t>(10, 3), 4, 9, 10, 7},
        {"an input alone too long for a line", {20, 3, 3}, 4, 9, 10, 0},
        {"no input", {}, 4, 9, 10, 1},
        // About what a folder of scanned pages asks: bare 8.3 names beside a
        // long output path.
        {"3,000 bare names", std::vector<size_t>(3000, 16), 48, 32600, 32500, 2},
        {"5,000 bare names", std::vector<size_t>(5000, 16), 48, 32600, 32500, 3},
        {"names of every length", [] {
             std::vector<size_t> costs;
             for (size_t i = 0; i < 4000; ++i)
                 costs.push_back(4 + (i * 37) % 200);
             return costs;
         }(), 60, 32600, 32400, -1},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        // Example: five inputs of 3, part cost 4, rooms 9 and 10. Step 0 takes three inputs (9),
        // and the last takes its part plus two more (4 + 3 + 3 = 10), so there are 2 steps.
        const std::vector<PlannedStep> plan = PlanMergeSteps(c.costs, c.partCost, c.partRoom, c.lastRoom);
        if (c.steps == 0) {
            // An input that alone exceeds both rooms, like the 20 here, makes the plan empty.
            CHECK(plan.empty());
            continue;
        }
        if (c.steps > 0)
            CHECK(plan.size() == static_cast<size_t>(c.steps));
        REQUIRE(!plan.empty());
        const int count = static_cast<int>(c.costs.size());
        std::vector<int> used(plan.size(), 0);
        for (size_t step = 0; step < plan.size(); ++step) {
            CAPTURE(step);
            size_t cost = 0;
            for (int input : plan[step].inputs) {
                // A part is merged once, after the step that wrote it.
                if (input >= count) {
                    CHECK(static_cast<size_t>(input - count) < step);
                    ++used[static_cast<size_t>(input - count)];
                }
                cost += input < count ? c.costs[static_cast<size_t>(input)] : c.partCost;
            }
            // Only the last step may use lastRoom; every step that writes a part must fit
            // partRoom.
            CHECK(cost <= (step + 1 == plan.size() ? c.lastRoom : c.partRoom));
        }
        // The last step's result is the merged file, which no step reads, so its count is dropped
        // before requiring each other part to be used exactly once.
        used.pop_back();
        CHECK(std::count(used.begin(), used.end(), 1) == static_cast<long>(used.size()));
        // Every input once, in order.
        std::vector<int> all(c.costs.size());
        for (int i = 0; i < count; ++i)
            all[static_cast<size_t>(i)] = i;
        CHECK(InputsOf(plan, plan.size() - 1, count) == all);
    }
}

TEST_CASE("the last step takes as many inputs as fit, so that little is merged twice")
{
    const std::vector<PlannedStep> plan = PlanMergeSteps(std::vector<size_t>(3000, 16), 48, 32600, 32500);
    REQUIRE(plan.size() == 2);
    // 32,500 characters: the part's 48 and 2,028 inputs of 16.
    CHECK(plan[1].inputs.size() == 1 + 2028);
    // Value 3000 is count + 0, the part from step 0, placed first so its inputs keep their order.
    CHECK(plan[1].inputs[0] == 3000);
    // The remaining 972 inputs of 16 cost 15,552, well within the part's room.
    CHECK(plan[0].inputs.size() == 3000 - 2028);
}

// A single-step merge keeps pdftk's reason unchanged; otherwise the reason is prefixed with the
// step's number and the total.
TEST_CASE("a failed step's reason says which step")
{
    const struct {
        int step, steps;
        const char* reason;
    } cases[] = {
        {1, 1, "pdftk 退出代码 1"},
        {1, 2, "分步合并的第 1 步（共 2 步）失败：pdftk 退出代码 1"},
        {2, 3, "分步合并的第 2 步（共 3 步）失败：pdftk 退出代码 1"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.step);
        CAPTURE(c.steps);
        CHECK(StepFailureReason(c.step, c.steps, "pdftk 退出代码 1") == c.reason);
    }
}
