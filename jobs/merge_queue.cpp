#include "jobs/merge_queue.h"

#include <algorithm>

#include "jobs/folder_list.h"
#include "jobs/merge_rules.h"
#include "sys/command_runner.h"
#include "sys/paths.h"

namespace {

// What the wait callback needs, apart from the queue: it runs on a thread
// of the pool and may only post.
struct EndNotice {
    HWND window;
    LPARAM id;
};

// When a file was last written; a file that does not exist has none.
struct FileStamp {
    bool exists = false;
    FILETIME written = {};
};

FileStamp StampOf(const Text& path)
{
    FileStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) &&
        !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        stamp.exists = true;
        stamp.written = data.ftLastWriteTime;
    }
    return stamp;
}

// An older file of the same name does not count: the merge must have
// written the file itself.
bool WrittenSince(const FileStamp& before, const Text& path)
{
    const FileStamp after = StampOf(path);
    return after.exists && (!before.exists || CompareFileTime(&before.written, &after.written) != 0);
}

// What stands where pdftk could not write the merged file.
OutputObstacle ObstacleAt(const Text& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return NothingInTheWay;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return FolderInTheWay;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return ReadOnlyInTheWay;
    return FileInTheWay;
}

// The merged file as the user knows it: the folder's real name where it was
// renamed to it, else the output folder's long form.
Text ShownOutput(const MergeJob& job)
{
    if (!job.finalPath.empty())
        return SpellableName(job.finalPath, ToWide(job.output));
    const Text::size_type separator = LastSeparator(job.output);
    if (separator == Text::npos)
        return job.output;
    return LongPath(job.output.substr(0, separator)) + job.output.substr(separator);
}

}  // namespace

struct RunningMerge {
    MergeJob job;
    std::size_t step = 0;  // the pdftk that runs: a part, or the last one at parts.size()
    LPARAM id = 0;
    HANDLE process = NULL;
    HANDLE capture = NULL;  // the file that takes its output
    HANDLE wait = NULL;
    FileStamp before;
    EndNotice notice = {};

    ~RunningMerge()
    {
        // Waits for a callback under way, so that none outlives the notice.
        if (wait != NULL)
            UnregisterWaitEx(wait, INVALID_HANDLE_VALUE);
        if (process != NULL)
            CloseHandle(process);
        if (capture != NULL)
            CloseHandle(capture);
    }
};

namespace {

// Runs in the pool's wait thread itself (it only posts), so that the
// window learns of the end without a hop to a worker thread.
VOID CALLBACK PostMergeEnded(PVOID context, BOOLEAN)
{
    const EndNotice* notice = static_cast<const EndNotice*>(context);
    PostMessageA(notice->window, kMergeEndedMessage, 0, notice->id);
}

void SetRowStatus(MergeQueue& queue, int rowFromBottom, const char* status)
{
    SetCellText(queue.list, RowIndexFromBottom(queue.list, rowFromBottom), ColumnStatus, status);
}

void MarkFailed(MergeQueue& queue, int rowFromBottom, const Text& reason)
{
    queue.failures[rowFromBottom] = reason;
    SetRowStatus(queue, rowFromBottom, kStatusFailed);
}

// A queued merge that has ended, or could not start.
void CountEnded(MergeQueue& queue, bool done)
{
    ++queue.tally.ended;
    ++(done ? queue.tally.done : queue.tally.failed);
}

bool IsLastStep(const RunningMerge& merge)
{
    return merge.step == merge.job.parts.size();
}

// The pdftk of the merge's current step.
MergePart CurrentStep(const RunningMerge& merge)
{
    if (!IsLastStep(merge))
        return merge.job.parts[merge.step];
    const MergeJob& job = merge.job;
    return {job.commandLine, job.currentDirectory, job.output, job.names};
}

Text StepReason(const RunningMerge& merge, const Text& reason)
{
    return StepFailureReason(static_cast<int>(merge.step) + 1, static_cast<int>(merge.job.parts.size()) + 1, reason);
}

// The parts go with their row, however it ends.
void RemoveParts(const MergeJob& job)
{
    for (const MergePart& part : job.parts)
        DeleteFileA(part.output.c_str());
}

// Starts the pdftk of the merge's current step and follows it: "" when it
// runs, else why not.
Text StartStep(MergeQueue& queue, RunningMerge& merge)
{
    const MergePart step = CurrentStep(merge);
    merge.id = queue.nextId++;
    merge.before = StampOf(step.output);
    merge.capture = CreateOutputCapture();
    StartedCommand started = StartCommand(step.commandLine, merge.capture, step.currentDirectory);
    if (started.process == NULL)
        return StartFailureReason(started.error);
    merge.process = started.process;
    merge.notice.window = queue.window;
    merge.notice.id = merge.id;
    if (!RegisterWaitForSingleObject(&merge.wait, merge.process, PostMergeEnded, &merge.notice, INFINITE,
                                     WT_EXECUTEONLYONCE | WT_EXECUTEINWAITTHREAD)) {
        merge.wait = NULL;
        return "无法跟踪 pdftk.exe 的结束";
    }
    return Text();
}

// Starts the job's pdftk and follows it, or marks the row failed.
void StartMerge(MergeQueue& queue, const MergeJob& job)
{
    std::unique_ptr<RunningMerge> merge(new RunningMerge);
    merge->job = job;
    const Text failure = StartStep(queue, *merge);
    if (!failure.empty()) {
        MarkFailed(queue, job.rowFromBottom, StepReason(*merge, failure));
        CountEnded(queue, false);
        return;
    }
    SetRowStatus(queue, job.rowFromBottom, kStatusRunning);
    queue.running.push_back(std::move(merge));
}

// The step after an ended part, in the same place: "" when it runs, else
// why not.
Text StartNextStep(MergeQueue& queue, std::unique_ptr<RunningMerge>& merge)
{
    std::unique_ptr<RunningMerge> next(new RunningMerge);
    next->job = std::move(merge->job);
    next->step = merge->step + 1;
    merge = std::move(next);
    const Text failure = StartStep(queue, *merge);
    if (failure.empty())
        queue.running.push_back(std::move(merge));
    return failure;
}

// Renames the merged file to the folder's real name where pdftk wrote it
// under a short one, replacing an older file of that name as a re-run does.
bool GiveRealName(const MergeJob& job)
{
    if (job.finalPath.empty())
        return true;
    return MoveFileExW(ToWide(job.output).c_str(), job.finalPath.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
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
        const MergeJob job = queue.waiting[next];
        queue.waiting.erase(queue.waiting.begin() + next);
        StartMerge(queue, job);
    }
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
    queue.reset();
}

bool MergeQueued(const MergeQueue& queue, int rowFromBottom)
{
    for (const MergeJob& job : queue.waiting) {
        if (job.rowFromBottom == rowFromBottom)
            return true;
    }
    for (const std::unique_ptr<RunningMerge>& merge : queue.running) {
        if (merge->job.rowFromBottom == rowFromBottom)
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
    queue.failures.erase(job.rowFromBottom);
    SetRowStatus(queue, job.rowFromBottom, kStatusWaiting);
    ++queue.tally.reached;
    queue.waiting.push_back(job);
    StartWaitingMerges(queue);
}

void FailRow(MergeQueue& queue, int rowFromBottom, const Text& reason)
{
    ++queue.tally.reached;
    CountEnded(queue, false);
    MarkFailed(queue, rowFromBottom, reason);
}

Text FailureReason(const MergeQueue& queue, int rowFromBottom)
{
    std::map<int, Text>::const_iterator found = queue.failures.find(rowFromBottom);
    return found == queue.failures.end() ? Text() : found->second;
}

std::wstring WrittenFile(const MergeQueue& queue, int rowFromBottom)
{
    // Its long form only when asked: looking every folder of the path up at
    // each merge's end would hold up the start of the next.
    std::map<int, std::wstring>::const_iterator found = queue.written.find(rowFromBottom);
    return found == queue.written.end() ? std::wstring() : LongPathOf(found->second);
}

void OnMergeEnded(MergeQueue& queue, LPARAM id)
{
    std::list<std::unique_ptr<RunningMerge>>::iterator it =
        std::find_if(queue.running.begin(), queue.running.end(),
                     [id](const std::unique_ptr<RunningMerge>& merge) { return merge->id == id; });
    if (it == queue.running.end())
        return;
    std::unique_ptr<RunningMerge> merge = std::move(*it);
    queue.running.erase(it);
    DWORD exitCode = 1;
    GetExitCodeProcess(merge->process, &exitCode);
    MergePart step = CurrentStep(*merge);
    // What a reason names is looked up on the disk only when pdftk failed:
    // at every merge's end it would hold up the start of the next.
    OutputObstacle obstacle = NothingInTheWay;
    if (exitCode != 0) {
        if (IsLastStep(*merge))
            step.names.output = ShownOutput(merge->job);
        obstacle = ObstacleAt(step.output);
    }
    MergeOutcome outcome = OutcomeOfMerge(exitCode, WrittenSince(merge->before, step.output),
                                          CapturedText(merge->capture), step.names, obstacle);
    if (!IsLastStep(*merge)) {
        // The row reads 处理中 until its last step has ended.
        if (outcome.status == kStatusDone) {
            const Text failure = StartNextStep(queue, merge);
            if (failure.empty())
                return;
            outcome.reason = failure;
        }
        outcome.status = kStatusFailed;
        outcome.discardOutput = false;
    }
    if (outcome.status == kStatusFailed)
        outcome.reason = StepReason(*merge, outcome.reason);
    RemoveParts(merge->job);
    if (outcome.discardOutput) {
        outcome.reason += DeleteFileA(merge->job.output.c_str()) ? "\r\n已删除它写下的不完整文件"
                                                                 : "\r\n它写下的文件不完整，请勿使用";
    }
    if (outcome.status == kStatusDone && !GiveRealName(merge->job)) {
        outcome.status = kStatusFailed;
        outcome.reason = "无法把合并文件改名为 " + SpellableName(merge->job.finalPath, std::wstring());
    }
    const bool done = outcome.status == kStatusDone;
    if (done) {
        queue.failures.erase(merge->job.rowFromBottom);
        queue.written[merge->job.rowFromBottom] =
            merge->job.finalPath.empty() ? ToWide(merge->job.output) : merge->job.finalPath;
        SetRowStatus(queue, merge->job.rowFromBottom, kStatusDone);
    } else {
        MarkFailed(queue, merge->job.rowFromBottom, outcome.reason);
    }
    CountEnded(queue, done);
    merge.reset();
    StartWaitingMerges(queue);
}
