#include "jobs/merge_step.h"

#include "sys/command_runner.h"

namespace {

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
    bool last = false;       // writes the merged file
    std::wstring finalPath;  // the merged file's real name, for the last step
    HANDLE process = NULL;
    HANDLE capture = NULL;  // the file that takes its output
    HANDLE wait = NULL;     // NULL where the end is only looked for
    OutputMark mark;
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

void MergeStepEnd::operator()(MergeStep* step) const
{
    delete step;
}

StepStart StartMergeStep(const MergeJob& job, std::size_t step, HWND window, LPARAM notice)
{
    StepStart start;
    MergeStepHolder running(new MergeStep);
    running->part = StepOf(job, step);
    running->last = step + 1 == StepCount(job);
    if (running->last)
        running->finalPath = job.finalPath;
    running->mark = MarkOutput(running->part.output);
    running->capture = CreateOutputCapture();
    const StartedCommand started = StartCommand(running->part.commandLine, running->capture,
                                                running->part.currentDirectory);
    if (started.process == NULL) {
        PutTimeBack(running->part.output, running->mark);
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
    return JudgeStepOutput(step.part, step.last, step.finalPath, step.mark, exitCode, CapturedText(step.capture));
}
