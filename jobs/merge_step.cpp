#include "jobs/merge_step.h"

#include "jobs/merge_rules.h"
#include "sys/command_runner.h"
#include "sys/paths.h"

namespace {

ULONGLONG stampResolution = 0;

ULONGLONG Ticks(const FILETIME& time)
{
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME TimeOf(ULONGLONG ticks)
{
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

// The file as it stands, its time as the volume keeps it; kept receives
// the time as it is, to be put back.
OutputStamp StampOf(const Text& path, FILETIME* kept = NULL)
{
    OutputStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) &&
        !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        stamp.exists = true;
        ULONGLONG written = Ticks(data.ftLastWriteTime);
        if (stampResolution > 0)
            written -= written % stampResolution;
        stamp.written = TimeOf(written);
        stamp.size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        if (kept != NULL)
            *kept = data.ftLastWriteTime;
    }
    return stamp;
}

// Gives an existing file another last-write time; false when the volume or
// the file refuses. Only its attributes are opened: a viewer that holds the
// file open does not stand in the way.
bool SetWriteTime(const Text& path, ULONGLONG ticks)
{
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const FILETIME time = TimeOf(ticks);
    const bool set = SetFileTime(file, NULL, NULL, &time) != FALSE;
    CloseHandle(file);
    return set;
}

// Moves the time of a file that the step will overwrite back, so that a
// write by pdftk shows however coarsely the volume keeps times: the stamp as
// it reads afterwards.
OutputStamp MarkOutput(const Text& path, const OutputStamp& before, const FILETIME& kept)
{
    if (!before.exists || Ticks(kept) <= kOutputMarkShift || !SetWriteTime(path, Ticks(kept) - kOutputMarkShift))
        return before;
    return StampOf(path);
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

// Runs in the pool's wait thread itself (it only posts), so that the
// window learns of the end without a hop to a worker thread.
struct EndNotice {
    HWND window;
    LPARAM notice;
};

VOID CALLBACK PostStepEnded(PVOID context, BOOLEAN)
{
    const EndNotice* end = static_cast<const EndNotice*>(context);
    PostMessageA(end->window, kMergeEndedMessage, 0, end->notice);
}

}  // namespace

struct MergeStep {
    MergePart part;
    bool last = false;         // writes the merged file
    std::wstring finalPath;    // the merged file's real name, for the last step
    HANDLE process = NULL;
    HANDLE capture = NULL;     // the file that takes its output
    HANDLE wait = NULL;        // NULL where the end is only looked for
    OutputStamp before, marked;
    FILETIME kept = {};  // the older file's time, put back where pdftk did not write
    EndNotice end = {};

    ~MergeStep()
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

// An older file that pdftk did not write keeps the time it had.
void PutTimeBack(const MergeStep& step)
{
    if (step.before.exists && CompareFileTime(&step.marked.written, &step.before.written) != 0)
        SetWriteTime(step.part.output, Ticks(step.kept));
}

}  // namespace

void MergeStepEnd::operator()(MergeStep* step) const
{
    delete step;
}

std::size_t StepCount(const MergeJob& job)
{
    return job.parts.size() + 1;
}

MergePart StepOf(const MergeJob& job, std::size_t step)
{
    if (step < job.parts.size())
        return job.parts[step];
    return {job.commandLine, job.currentDirectory, job.output, job.names};
}

bool OutputWritten(const OutputStamp& before, const OutputStamp& marked, const OutputStamp& after)
{
    if (!after.exists)
        return false;
    if (!before.exists)
        return true;
    return CompareFileTime(&after.written, &marked.written) != 0 || after.size != marked.size;
}

StepStart StartMergeStep(const MergeJob& job, std::size_t step, HWND window, LPARAM notice)
{
    StepStart start;
    MergeStepHolder running(new MergeStep);
    running->part = StepOf(job, step);
    running->last = step + 1 == StepCount(job);
    if (running->last)
        running->finalPath = job.finalPath;
    const Text& output = running->part.output;
    running->before = StampOf(output, &running->kept);
    running->marked = MarkOutput(output, running->before, running->kept);
    running->capture = CreateOutputCapture();
    const StartedCommand started = StartCommand(running->part.commandLine, running->capture,
                                                running->part.currentDirectory);
    if (started.process == NULL) {
        PutTimeBack(*running);
        start.error = started.error;
        return start;
    }
    running->process = started.process;
    running->end.window = window;
    running->end.notice = notice;
    // Where the wait cannot be arranged the step still runs and keeps its
    // place: its end is found by looking at its process.
    if (!RegisterWaitForSingleObject(&running->wait, running->process, PostStepEnded, &running->end, INFINITE,
                                     WT_EXECUTEONLYONCE | WT_EXECUTEINWAITTHREAD))
        running->wait = NULL;
    start.step = std::move(running);
    return start;
}

bool MergeStepEnded(const MergeStep& step)
{
    return WaitForSingleObject(step.process, 0) == WAIT_OBJECT_0;
}

StepResult FinishMergeStep(MergeStep& step)
{
    DWORD exitCode = 1;
    GetExitCodeProcess(step.process, &exitCode);
    MergePart& part = step.part;
    // What a reason names is looked up on the disk only when pdftk failed:
    // at every merge's end it would hold up the start of the next.
    OutputObstacle obstacle = NothingInTheWay;
    if (exitCode != 0) {
        if (step.last) {
            // The merged file as the user knows it: the folder's real name
            // where it is renamed to it, else the output folder's long form.
            const Text::size_type separator = LastSeparator(part.output);
            part.names.output = !step.finalPath.empty() ? SpellableName(step.finalPath, ToWide(part.output))
                                : separator == Text::npos
                                    ? part.output
                                    : LongPath(part.output.substr(0, separator)) + part.output.substr(separator);
        }
        obstacle = ObstacleAt(part.output);
    }
    const bool written = OutputWritten(step.before, step.marked, StampOf(part.output));
    const MergeOutcome outcome = OutcomeOfMerge(exitCode, written, CapturedText(step.capture), part.names, obstacle);
    StepResult result;
    result.done = outcome.status == kStatusDone;
    result.reason = outcome.reason;
    if (!written)
        PutTimeBack(step);
    if (!step.last)
        return result;
    if (outcome.discardOutput) {
        result.reason += DeleteFileA(part.output.c_str()) ? "\r\n已删除它写下的不完整文件"
                                                          : "\r\n它写下的文件不完整，请勿使用";
    }
    if (!result.done)
        return result;
    // Renamed to the folder's real name where pdftk wrote it under a short
    // one, replacing an older file of that name as a re-run does.
    if (!step.finalPath.empty() &&
        !MoveFileExW(ToWide(part.output).c_str(), step.finalPath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        result.done = false;
        result.reason = "无法把合并文件改名为 " + SpellableName(step.finalPath, std::wstring());
        return result;
    }
    result.written = step.finalPath.empty() ? ToWide(part.output) : step.finalPath;
    return result;
}

void SetStampResolution(ULONGLONG resolution)
{
    stampResolution = resolution;
}
