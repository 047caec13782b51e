/*
 * Scheduling helpers over output paths, compared with SamePath: how many merges run at once, which
 * waiting merge starts next, and which earlier row of a run writes the same file.
 */
#include "jobs/merge_schedule.h"

#include "sys/paths.h"

namespace {

// Only the first count entries are compared, so a waiting merge is checked only against the merges
// ahead of it.
bool AnySame(const TextArray& paths, TextArray::size_type count, const Text& path)
{
    for (TextArray::size_type i = 0; i < count && i < paths.size(); ++i) {
        if (SamePath(paths[i], path))
            return true;
    }
    return false;
}

}  // namespace

int MergeSlots(int processors)
{
    return processors < 2 ? 2 : processors;
}

int NextMergeToStart(const TextArray& waitingOutputs, const TextArray& runningOutputs, int freePlaces)
{
    if (freePlaces <= 0)
        return -1;
    for (TextArray::size_type i = 0; i < waitingOutputs.size(); ++i) {
        const Text& output = waitingOutputs[i];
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
