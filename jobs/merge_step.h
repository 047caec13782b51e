#pragma once
// One pdftk of a merge, followed from its start to its end: started with its
// output captured and its end posted to the window, and what it left judged
// once it has ended: whether it wrote its file, why not, and the merged file
// given its real name. The result is a plain value; what it means for the
// row and the other merges is the queue's affair.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "jobs/folder_list.h"
#include "jobs/merge_reasons.h"
#include "sys/text.h"

// Posted to the window when a step's pdftk has ended; its lParam is the
// notice that the step was started with.
const UINT kMergeEndedMessage = WM_APP + 1;

// One pdftk run: the whole merge, or a part of a merge that goes in steps,
// which writes into the tool's work folder.
struct MergePart {
    Text commandLine;
    // Where its pdftk starts, "" for the tool's own folder: the row's folder
    // where the command line names the inputs by their bare names.
    Text currentDirectory;
    Text output;  // the file that pdftk writes, as the command line names it
    // The inputs as the command line names them and as the user knows them,
    // so that a failure names the file pdftk complained about.
    MergeNames names;
};

// One row's merge, as the run composed it when it reached the row.
struct MergeJob {
    RowId row = kNoRow;
    int rowHint = -1;  // where the row stood when last seen
    Text commandLine;
    Text currentDirectory;
    Text output;
    // Where the inputs do not all fit on one command line: the pdftk runs
    // that go before the one of commandLine, in order, one at a time. The
    // row keeps its place through them and their files go with the row.
    std::vector<MergePart> parts;
    // The file's real name when the folder's name cannot be spelled in the
    // code page (pdftk then writes under its short name): the merged file
    // is renamed to it once pdftk has succeeded. Empty otherwise.
    std::wstring finalPath;
    MergeNames names;
};

// The number of pdftk runs of the job, and the one of a step counted from 0:
// its parts first, then the one that writes the merged file.
std::size_t StepCount(const MergeJob& job);
MergePart StepOf(const MergeJob& job, std::size_t step);

// A file as it stood at one moment; a file that does not exist has none of
// the rest.
struct OutputStamp {
    bool exists = false;
    FILETIME written = {};
    ULONGLONG size = 0;
};

// Whether a step wrote its file. before is the file before the step started,
// marked the same after the tool moved an existing file's time back (as it
// read back: a volume may keep the time coarsely or not take it at all), and
// after the file once pdftk has ended. The time of a file that pdftk writes
// is now, which the moved time never is, however coarsely the volume keeps
// times (FAT 2 s, exFAT 10 ms, shares).
bool OutputWritten(const OutputStamp& before, const OutputStamp& marked, const OutputStamp& after);

// How far an existing output file's time is moved back before its step
// starts: far beyond any volume's resolution.
const ULONGLONG kOutputMarkShift = 60ULL * 10000000ULL;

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

// What an ended step leaves: done with its file written (the merged file
// under its real name where it had to be renamed), or failed with the
// reason. A failed last step leaves no incomplete merged file; its reason
// says whether it could be deleted.
struct StepResult {
    bool done = false;
    Text reason;
    std::wstring written;  // the merged file, for the last step that is done
};
StepResult FinishMergeStep(MergeStep& step);

// For tests: times read as a volume that keeps them to this many 100 ns
// (FAT: 2 s) reads them; 0 as they are.
void SetStampResolution(ULONGLONG resolution);
