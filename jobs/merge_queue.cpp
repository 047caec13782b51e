#include "jobs/merge_queue.h"

#include <algorithm>

#include "jobs/merge_schedule.h"
#include "jobs/reason_texts.h"
#include "jobs/retry_policy.h"
#include "jobs/row_status.h"
#include "sys/paths.h"

struct RunningMerge {
    MergeJob job;
    std::size_t step = 0;  // the pdftk that runs: a part, or the last one
    LPARAM notice = 0;     // what its end message carries
    // Empty while a refused start waits to be tried again.
    MergeStepHolder pdftk;
    int refused = 0;  // starts of this step that the system refused
    DWORD retryAt = 0;
};

namespace {

typedef std::list<std::unique_ptr<RunningMerge>>::iterator Running;

void SetRowStatus(MergeQueue& queue, MergeJob& job, const char* status)
{
    const int index = RowIndexOf(queue.list, job.row, job.rowHint);
    if (index < 0)
        return;
    job.rowHint = index;
    SetCellText(queue.list, index, ColumnStatus, status);
}

// Rows whose merged file this merge has just written, or taken away: what
// they told of it holds no more.
void ForgetOtherWriters(MergeQueue& queue, const MergeJob& job, const std::wstring& file)
{
    for (std::map<RowId, MergedFile>::iterator merged = queue.written.begin(); merged != queue.written.end();) {
        if (merged->first != job.row && SameName(merged->second.path, file))
            merged = queue.written.erase(merged);
        else
            ++merged;
    }
}

// A merged row, or one that failed: its status, and what its tip and its
// menu show.
void EndRow(MergeQueue& queue, MergeJob& job, const StepResult& result)
{
    // Once pdftk wrote there, whatever became of it, what other rows told of
    // that file holds no more.
    if (result.wrote)
        ForgetOtherWriters(queue, job, job.mergedFile);
    if (result.done) {
        queue.failures.erase(job.row);
        MergedFile& merged = queue.written[job.row];
        merged.path = job.mergedFile;
        merged.inputs = job.inputs;
        merged.pages = result.pages;
    } else {
        queue.failures[job.row] = result.reason;
        // Its file stays where it was, but what it holds is no longer this
        // row's to tell.
        std::map<RowId, MergedFile>::iterator merged = queue.written.find(job.row);
        if (merged != queue.written.end()) {
            merged->second.inputs = 0;
            merged->second.pages = -1;
        }
    }
    SetRowStatus(queue, job, result.done ? kStatusDone : kStatusFailed);
    ++queue.tally.ended;
    ++(result.done ? queue.tally.done : queue.tally.failed);
}

Text StepReason(const RunningMerge& merge, const Text& reason)
{
    return StepFailureReason(static_cast<int>(merge.step) + 1, static_cast<int>(StepCount(merge.job)), reason);
}

// The parts go with their row, however it ends.
void RemoveParts(const MergeJob& job)
{
    for (const MergePart& part : job.parts)
        DeleteFileA(part.output.c_str());
}

void EndMerge(MergeQueue& queue, RunningMerge& merge, StepResult result)
{
    if (!result.done)
        result.reason = StepReason(merge, result.reason);
    RemoveParts(merge.job);
    EndRow(queue, merge.job, result);
}

// Starts the pdftk of the merge's current step; false when the row has
// ended instead. A start that the system refused for a passing reason is
// tried again later, the row keeping its place meanwhile.
bool StartStep(MergeQueue& queue, RunningMerge& merge)
{
    merge.notice = queue.nextNotice++;
    StepStart start = StartMergeStep(merge.job, merge.step, queue.window, merge.notice);
    if (start.step) {
        merge.pdftk = std::move(start.step);
        merge.refused = 0;
        SetRowStatus(queue, merge.job, kStatusRunning);
        return true;
    }
    if (StartMayBeRetried(start.error) && ++merge.refused < kStartTries) {
        merge.retryAt = GetTickCount() + StartRetryDelay(merge.refused);
        return true;
    }
    StepResult failed;
    failed.reason = StartFailureReason(start.error);
    EndMerge(queue, merge, failed);
    return false;
}

// Moves a running merge on: its ended step judged and the next one started,
// or its start tried again; the next merge in the list.
Running Advance(MergeQueue& queue, Running at)
{
    RunningMerge& merge = **at;
    bool goesOn = true;
    if (!merge.pdftk) {
        goesOn = StartStep(queue, merge);
    } else {
        const StepResult result = FinishMergeStep(*merge.pdftk);
        merge.pdftk.reset();
        if (result.done && merge.step + 1 < StepCount(merge.job)) {
            // The row reads 处理中 until its last step has ended.
            ++merge.step;
            goesOn = StartStep(queue, merge);
        } else {
            EndMerge(queue, merge, result);
            goesOn = false;
        }
    }
    return goesOn ? ++at : queue.running.erase(at);
}

TextArray WaitingOutputs(const MergeQueue& queue)
{
    TextArray outputs;
    for (const MergeJob& job : queue.waiting)
        outputs.push_back(job.output);
    return outputs;
}

TextArray RunningOutputs(const MergeQueue& queue)
{
    TextArray outputs;
    for (const std::unique_ptr<RunningMerge>& merge : queue.running)
        outputs.push_back(merge->job.output);
    return outputs;
}

void StartWaitingMerges(MergeQueue& queue)
{
    for (;;) {
        const int freePlaces = queue.slots - static_cast<int>(queue.running.size());
        const int next = NextMergeToStart(WaitingOutputs(queue), RunningOutputs(queue), freePlaces);
        if (next < 0)
            return;
        std::unique_ptr<RunningMerge> merge(new RunningMerge);
        merge->job = queue.waiting[next];
        queue.waiting.erase(queue.waiting.begin() + next);
        queue.running.push_back(std::move(merge));
        if (!StartStep(queue, *queue.running.back()))
            queue.running.pop_back();
    }
}

// The sweep runs while merges run, and only then.
void KeepSweep(MergeQueue& queue)
{
    const bool wanted = !queue.running.empty() && queue.window != NULL;
    if (wanted == queue.sweeping)
        return;
    if (wanted)
        queue.sweeping = SetTimer(queue.window, kMergeSweepTimer, kMergeSweepMs, NULL) != 0;
    else {
        KillTimer(queue.window, kMergeSweepTimer);
        queue.sweeping = false;
    }
}

void StartAndSweep(MergeQueue& queue)
{
    StartWaitingMerges(queue);
    KeepSweep(queue);
}

bool Due(DWORD at)
{
    return static_cast<LONG>(GetTickCount() - at) >= 0;
}

}  // namespace

MergeQueue::~MergeQueue() = default;

std::unique_ptr<MergeQueue> CreateMergeQueue(HWND window, HWND list, int slots)
{
    std::unique_ptr<MergeQueue> queue(new MergeQueue);
    queue->window = window;
    queue->list = list;
    queue->slots = slots;
    return queue;
}

void DestroyMergeQueue(std::unique_ptr<MergeQueue>& queue)
{
    if (queue && queue->sweeping)
        KillTimer(queue->window, kMergeSweepTimer);
    queue.reset();
}

bool MergeQueued(const MergeQueue& queue, RowId row)
{
    for (const MergeJob& job : queue.waiting) {
        if (job.row == row)
            return true;
    }
    for (const std::unique_ptr<RunningMerge>& merge : queue.running) {
        if (merge->job.row == row)
            return true;
    }
    return false;
}

bool MergesPending(const MergeQueue& queue)
{
    return !queue.waiting.empty() || !queue.running.empty();
}

void QueueMerge(MergeQueue& queue, const MergeJob& job)
{
    queue.failures.erase(job.row);
    queue.waiting.push_back(job);
    SetRowStatus(queue, queue.waiting.back(), kStatusWaiting);
    ++queue.tally.reached;
    StartAndSweep(queue);
}

void FailRow(MergeQueue& queue, RowId row, int rowHint, const Text& reason)
{
    MergeJob job;
    job.row = row;
    job.rowHint = rowHint;
    StepResult failed;
    failed.reason = reason;
    ++queue.tally.reached;
    EndRow(queue, job, failed);
}

Text FailureReason(const MergeQueue& queue, RowId row)
{
    std::map<RowId, Text>::const_iterator found = queue.failures.find(row);
    return found == queue.failures.end() ? Text() : found->second;
}

std::wstring WrittenFile(const MergeQueue& queue, RowId row)
{
    std::map<RowId, MergedFile>::const_iterator found = queue.written.find(row);
    return found == queue.written.end() ? std::wstring() : found->second.path;
}

MergedFile MergedFileOf(const MergeQueue& queue, RowId row)
{
    std::map<RowId, MergedFile>::const_iterator found = queue.written.find(row);
    return found == queue.written.end() || found->second.inputs == 0 ? MergedFile() : found->second;
}

bool OnMergeEnded(MergeQueue& queue, LPARAM notice)
{
    Running at = std::find_if(queue.running.begin(), queue.running.end(),
                              [notice](const std::unique_ptr<RunningMerge>& merge) {
                                  return merge->pdftk && merge->notice == notice;
                              });
    // A merge that the sweep has already finished.
    if (at == queue.running.end())
        return false;
    Advance(queue, at);
    StartAndSweep(queue);
    return true;
}

bool SweepMerges(MergeQueue& queue)
{
    bool moved = false;
    for (Running at = queue.running.begin(); at != queue.running.end();) {
        const RunningMerge& merge = **at;
        const bool moves = merge.pdftk ? MergeStepEnded(*merge.pdftk) : Due(merge.retryAt);
        moved = moved || moves;
        at = moves ? Advance(queue, at) : ++at;
    }
    StartAndSweep(queue);
    return moved;
}

namespace {

// A merge that never started and never will: its row reads 已取消.
void CancelRow(MergeQueue& queue, MergeJob& job)
{
    RemoveParts(job);
    SetRowStatus(queue, job, kStatusCancelled);
    ++queue.tally.ended;
    ++queue.tally.cancelled;
}

}  // namespace

int StopWaitingMerges(MergeQueue& queue)
{
    ++queue.stops;
    int stopped = 0;
    for (MergeJob& job : queue.waiting) {
        CancelRow(queue, job);
        ++stopped;
    }
    queue.waiting.clear();
    // A merge whose first start the system refused has not started yet: it
    // waits too, and reads so.
    for (Running at = queue.running.begin(); at != queue.running.end();) {
        if ((*at)->pdftk || (*at)->step > 0) {
            ++at;
            continue;
        }
        CancelRow(queue, (*at)->job);
        ++stopped;
        at = queue.running.erase(at);
    }
    KeepSweep(queue);
    return stopped;
}

void StartCount(MergeQueue& queue)
{
    if (!MergesPending(queue))
        queue.tally = MergeTally();
}

void ForgetRow(MergeQueue& queue, RowId row)
{
    queue.failures.erase(row);
    queue.written.erase(row);
    for (std::vector<MergeJob>::iterator job = queue.waiting.begin(); job != queue.waiting.end();) {
        if (job->row != row) {
            ++job;
            continue;
        }
        CancelRow(queue, *job);
        job = queue.waiting.erase(job);
    }
    // One whose start the system refused waits too, to be tried again.
    for (Running at = queue.running.begin(); at != queue.running.end();) {
        if ((*at)->job.row != row || (*at)->pdftk) {
            ++at;
            continue;
        }
        CancelRow(queue, (*at)->job);
        at = queue.running.erase(at);
    }
    KeepSweep(queue);
}
