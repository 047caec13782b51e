#pragma once
// One pdftk of a merge, from its start to its end: started with its output
// captured and its end posted to the window. What it left is judged by
// jobs/merged_file.h; what that means for the row and the other merges is
// the queue's affair.
#include <windows.h>

#include <cstddef>
#include <memory>

#include "jobs/merge_job.h"
#include "jobs/merged_file.h"

// Posted to the window when a step's pdftk has ended; its lParam is the
// notice that the step was started with.
const UINT kMergeEndedMessage = WM_APP + 1;

// A step whose pdftk runs. Letting it go stops following it: its pdftk
// runs on.
struct MergeStep;
struct MergeStepEnd {
    void operator()(MergeStep* step) const;
};
typedef std::unique_ptr<MergeStep, MergeStepEnd> MergeStepHolder;

struct StepStart {
    MergeStepHolder step;  // empty when its pdftk did not start
    DWORD error = 0;       // the system's reason when it did not
};

// Starts the pdftk of one step of the job. When it ends, kMergeEndedMessage
// with the notice is posted to the window; where that cannot be arranged,
// or the post is lost, MergeStepEnded tells it.
StepStart StartMergeStep(const MergeJob& job, std::size_t step, HWND window, LPARAM notice);
bool MergeStepEnded(const MergeStep& step);

// What the ended step left (see JudgeStepOutput).
StepResult FinishMergeStep(MergeStep& step);
