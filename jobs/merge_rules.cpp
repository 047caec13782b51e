/*
 * Makes the merge supervision's decisions from plain values, with no window or process: the status
 * words, how many merges run at once, which waiting merge may start, how a long input list splits
 * into steps that fit a command line, and what a pdftk end or a refused start means for its row.
 * PlanMergeSteps does the most work. In each round it uses TailThatFits and Runs to gather the
 * leading items into part steps. AddPartSteps then puts those parts in place of the items they
 * hold. When even the parts overflow the last line, the parts are merged in parts again, until a
 * final step fits.
 */
#include "jobs/merge_rules.h"

#include <string>

#include "sys/paths.h"

const char kStatusWaiting[] = "等待中";
const char kStatusRunning[] = "处理中";
const char kStatusDone[] = "已处理";
const char kStatusFailed[] = "处理失败";
const char kStatusCancelled[] = "已取消";

namespace {

// Only the first count paths are compared, so NextMergeToStart can ask about the waiting merges
// ahead of index i alone; the size check keeps a count larger than the array in range.
bool AnySame(const TextArray& paths, TextArray::size_type count, const Text& path)
{
    for (TextArray::size_type i = 0; i < count && i < paths.size(); ++i) {
        if (SamePath(paths[i], path))
            return true;
    }
    return false;
}

typedef std::vector<std::size_t> Costs;

// Splits the items [0, end) into runs from the start, each as long as fits
// the room: the length of each run; empty when an item alone does not fit.
std::vector<std::size_t> Runs(const Costs& costs, std::size_t end, std::size_t room)
{
    std::vector<std::size_t> runs;
    std::size_t used = 0;
    for (std::size_t i = 0; i < end; ++i) {
        // Checked for every item, so a single oversized item empties the whole result, which
        // PlanMergeSteps takes as a merge that cannot be planned.
        if (costs[i] > room)
            return std::vector<std::size_t>();
        // Greedy: a run closes as soon as the next item would overflow it. Costs 4, 4, 4 with room
        // 10 give runs of 2 and 1.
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
    // Stops at the first item from the end that does not fit, so the tail is contiguous. Costs 5,
    // 3, 3 with room 7 give 2.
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
        // Part ids count every step planned so far, so the parts of a second round are numbered
        // after those of the first.
        partIds.push_back(inputCount + static_cast<int>(steps.size()) - 1);
        from += run;
    }
    // After this the items are the parts followed by the untouched tail, and later rounds treat
    // each part as an item of cost partCost.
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
        // Once the remaining items fit the final line, they make the last step, whether they are
        // inputs, parts or both.
        if (total <= lastRoom) {
            steps.push_back({ids});
            return steps;
        }
        // Room on the last line for as many parts as the items before its
        // own fill; more parts leave less room, so try again until it holds.
        for (std::size_t parts = 1; parts * partCost <= lastRoom;) {
            // The last step keeps the tail that fits beside the reserved parts, and the lead
            // before it is split into runs. If that takes more runs than the parts reserved, the
            // reservation grows to that count and the tail shrinks. With lastRoom 20 and partCost
            // 5, one part leaves 15 for the tail.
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
        // When every run holds a single item, another round would not shrink the list, so planning
        // gives up instead of looping forever.
        if (runs.empty() || runs.size() == costs.size())
            return std::vector<PlannedStep>();
        AddPartSteps(steps, runs, inputCount, partCost, ids, costs);
    }
}

Text StepFailureReason(int step, int steps, const Text& reason)
{
    if (steps <= 1)
        return reason;
    return "分步合并的第 " + std::to_string(step) + " 步（共 " + std::to_string(steps) + " 步）失败：" + reason;
}

int MergeSlots(int processors)
{
    // A machine reporting fewer than two processors still gets 2 places.
    return processors < 2 ? 2 : processors;
}

int NextMergeToStart(const TextArray& waitingOutputs, const TextArray& runningOutputs, int freePlaces)
{
    if (freePlaces <= 0)
        return -1;
    for (TextArray::size_type i = 0; i < waitingOutputs.size(); ++i) {
        const Text& output = waitingOutputs[i];
        // A merge whose output is written by a running merge or by an earlier waiting one is
        // passed over. Merges that share a file therefore start in the order they were reached.
        if (!AnySame(runningOutputs, runningOutputs.size(), output) && !AnySame(waitingOutputs, i, output))
            return static_cast<int>(i);
    }
    return -1;
}

int EarlierWriter(const TextArray& runOutputs, const Text& output)
{
    for (TextArray::size_type i = 0; i < runOutputs.size(); ++i) {
        if (SamePath(runOutputs[i], output))
            return static_cast<int>(i);
    }
    return -1;
}

MergeOutcome OutcomeOfMerge(DWORD exitCode, bool outputWritten, const Text& printed, const MergeNames& names,
                            OutputObstacle obstacle)
{
    // Starts as failed: only exit code 0 together with a written file reaches done.
    MergeOutcome outcome = {kStatusFailed, Text(), false};
    if (exitCode != 0) {
        outcome.reason = FailureOfMerge(exitCode, printed, names, obstacle);
        outcome.discardOutput = outputWritten;
    } else if (!outputWritten) {
        outcome.reason = "未生成合并文件";
        const Text last = LastLine(printed);
        if (!last.empty())
            outcome.reason += "\r\n" + last;
    } else {
        outcome.status = kStatusDone;
    }
    return outcome;
}

NameChoice ChooseName(const NameFacts& facts)
{
    // The short name is used only when exactly one entry answers to it and that entry is this one.
    // Otherwise the long name is used if the code page can spell it.
    if (facts.hasShortName && facts.answering == 1 && facts.leadsBack)
        return PassShortName;
    return facts.longSpellable ? PassLongName : NoNameToPass;
}

Text NoNameReason(const Text& shown, const Text& shortName, const NameFacts& facts, bool folder)
{
    Text reason = Text(folder ? "目录" : "文件") + "“" + shown + "”的名称含有本机字符集无法表示的字符，";
    if (!facts.hasShortName)
        reason += "它所在的磁盘又不提供短文件名";
    else if (facts.answering > 1)
        reason += "而它的短文件名 " + shortName + " 与同一目录中的另一项相同";
    else
        reason += "而它的短文件名 " + shortName + " 指向的不是它";
    return reason + "，无法交给 pdftk：请给它改个名字";
}

Text AmbiguousNameReason(const Text& shortName)
{
    return "同一目录中有多个目录的短文件名都是 " + shortName + "，无法确定是哪一个：请给它们改个名字";
}

bool StartMayBeRetried(DWORD error)
{
    // Not in every SDK's headers.
    const DWORD kVirusInfected = 225, kVirusDeleted = 226, kElevationRequired = 740;
    if (error == kVirusInfected || error == kVirusDeleted || error == kElevationRequired)
        return false;
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_ACCESS_DENIED:
    case ERROR_BAD_FORMAT:
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_EXE_SIGNATURE:
    case ERROR_EXE_MARKED_INVALID:
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_DIRECTORY:
        return false;
    }
    // Any code not listed above counts as passing and gets another try.
    return true;
}

DWORD StartRetryDelay(int refused)
{
    const DWORD kFirst = 250;
    // Doubles from 250 ms and caps at 250 << 4. Refusals 1 to 4 wait 250, 500, 1000 and 2000 ms,
    // and any refusal from 5 on waits 4000 ms.
    return refused <= 1 ? kFirst : kFirst << (refused > 5 ? 4 : refused - 1);
}

Text SameOutputReason(int earlierRowNumber)
{
    return "与第 " + std::to_string(earlierRowNumber) + " 行的输出文件相同";
}
