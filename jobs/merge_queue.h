#pragma once
// The merges that the tool keeps: those that wait for a free place and
// those whose pdftk runs. Each running merge is followed by a wait of the
// system's thread pool that posts kMergeEndedMessage to the window when the
// process ends; the window hands that message to OnMergeEnded, on its own
// thread, whichever message loop runs (the main one, a dialog's, or the
// run's own). Only that thread touches the list.
#include <windows.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jobs/merge_reasons.h"
#include "sys/text.h"

const UINT kMergeEndedMessage = WM_APP + 1;

// One pdftk of a merge that goes in steps, which writes a part of the
// merged file into the tool's work folder.
struct MergePart {
    Text commandLine;
    Text currentDirectory;
    Text output;
    MergeNames names;
};

// One row's merge, as the run composed it when it reached the row.
struct MergeJob {
    int rowFromBottom = 0;
    Text commandLine;
    // Where its pdftk starts, "" for the tool's own folder: the row's folder
    // where the command line names the inputs by their bare names.
    Text currentDirectory;
    Text output;  // the file that pdftk writes, as the command line names it
    // Where the inputs do not all fit on one command line: the pdftk runs
    // that go before the one of commandLine, in order, one at a time. The
    // row keeps its place through them and their files go with the row.
    std::vector<MergePart> parts;
    // The file's real name when the folder's name cannot be spelled in the
    // code page (pdftk then writes under its short name): the merged file
    // is renamed to it once pdftk has succeeded. Empty otherwise.
    std::wstring finalPath;
    // The inputs as the command line names them and as the user knows
    // them, so that a failure names the file pdftk complained about.
    MergeNames names;
};

struct RunningMerge;

// How the rows reached since the window last started counting have ended:
// a row that fails when reached counts as reached and ended at once.
struct MergeTally {
    int reached = 0;
    int ended = 0;
    int done = 0;
    int failed = 0;
};

struct MergeQueue {
    HWND window = NULL;  // receives kMergeEndedMessage
    HWND list = NULL;
    int slots = 2;
    std::vector<MergeJob> waiting;  // in the order the runs reached them
    std::list<std::unique_ptr<RunningMerge>> running;
    std::map<int, Text> failures;  // why a row failed, by its place from the bottom
    // The file that the row's last successful merge wrote, under its real
    // name, by the row's place from the bottom.
    std::map<int, std::wstring> written;
    MergeTally tally;
    LPARAM nextId = 1;

    MergeQueue() = default;
    MergeQueue(const MergeQueue&) = delete;
    MergeQueue& operator=(const MergeQueue&) = delete;
    ~MergeQueue();
};

std::unique_ptr<MergeQueue> CreateMergeQueue(HWND window, HWND list, int slots);
// Stops following the running merges (they run on) and drops the waiting
// ones, which are never started.
void DestroyMergeQueue(std::unique_ptr<MergeQueue>& queue);

// True while the row's merge waits or runs.
bool MergeQueued(const MergeQueue& queue, int rowFromBottom);
// True while any merge waits or runs.
bool MergesPending(const MergeQueue& queue);

// The row waits for its merge, which starts as soon as a place and its
// output file are free.
void QueueMerge(MergeQueue& queue, const MergeJob& job);
// The row, reached by a run, reads 处理失败 without a merge, and the
// reason is kept for its tip.
void FailRow(MergeQueue& queue, int rowFromBottom, const Text& reason);
// Why the row failed, "" unless it reads 处理失败.
Text FailureReason(const MergeQueue& queue, int rowFromBottom);
// The file that the row's last successful merge wrote, "" when none has.
std::wstring WrittenFile(const MergeQueue& queue, int rowFromBottom);

// The handler of kMergeEndedMessage: writes the ended merge's status and
// starts what waits.
void OnMergeEnded(MergeQueue& queue, LPARAM id);
