#include "jobs/merge_plan.h"

namespace {

typedef std::vector<std::size_t> Costs;

// Splits the items [0, end) into runs from the start, each as long as fits
// the room: the length of each run; empty when an item alone does not fit.
std::vector<std::size_t> Runs(const Costs& costs, std::size_t end, std::size_t room)
{
    std::vector<std::size_t> runs;
    std::size_t used = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (costs[i] > room)
            return std::vector<std::size_t>();
        if (runs.empty() || used + costs[i] > room) {
            runs.push_back(0);
            used = 0;
        }
        ++runs.back();
        used += costs[i];
    }
    return runs;
}

// How many of the last items fit the room together.
std::size_t TailThatFits(const Costs& costs, std::size_t room)
{
    std::size_t count = 0, used = 0;
    while (count < costs.size() && used + costs[costs.size() - 1 - count] <= room)
        used += costs[costs.size() - 1 - count++];
    return count;
}

// Adds a step for each run of the items from the start; the parts they write
// replace them in ids and costs.
void AddPartSteps(std::vector<PlannedStep>& steps, const std::vector<std::size_t>& runs, int inputCount,
                  std::size_t partCost, std::vector<int>& ids, Costs& costs)
{
    std::vector<int> partIds;
    std::size_t from = 0;
    for (std::size_t run : runs) {
        steps.push_back({std::vector<int>(ids.begin() + from, ids.begin() + from + run)});
        partIds.push_back(inputCount + static_cast<int>(steps.size()) - 1);
        from += run;
    }
    ids.erase(ids.begin(), ids.begin() + from);
    ids.insert(ids.begin(), partIds.begin(), partIds.end());
    costs.erase(costs.begin(), costs.begin() + from);
    costs.insert(costs.begin(), partIds.size(), partCost);
}

}  // namespace

std::vector<PlannedStep> PlanMergeSteps(const Costs& inputCosts, std::size_t partCost, std::size_t partRoom,
                                        std::size_t lastRoom)
{
    const int inputCount = static_cast<int>(inputCosts.size());
    std::vector<PlannedStep> steps;
    std::vector<int> ids;
    for (int i = 0; i < inputCount; ++i)
        ids.push_back(i);
    Costs costs = inputCosts;
    for (;;) {
        std::size_t total = 0;
        for (std::size_t cost : costs)
            total += cost;
        if (total <= lastRoom) {
            steps.push_back({ids});
            return steps;
        }
        // Room on the last line for as many parts as the items before its
        // own fill; more parts leave less room, so try again until it holds.
        for (std::size_t parts = 1; parts * partCost <= lastRoom;) {
            const std::size_t lead = costs.size() - TailThatFits(costs, lastRoom - parts * partCost);
            const std::vector<std::size_t> runs = Runs(costs, lead, partRoom);
            if (runs.empty())
                return std::vector<PlannedStep>();
            if (runs.size() <= parts) {
                AddPartSteps(steps, runs, inputCount, partCost, ids, costs);
                steps.push_back({ids});
                return steps;
            }
            parts = runs.size();
        }
        // More parts than one line names: the parts are merged in parts
        // again.
        const std::vector<std::size_t> runs = Runs(costs, costs.size(), partRoom);
        if (runs.empty() || runs.size() == costs.size())
            return std::vector<PlannedStep>();
        AddPartSteps(steps, runs, inputCount, partCost, ids, costs);
    }
}
