#pragma once
// The merges that the tool keeps: those that wait for a free place and
// those whose pdftk runs, and what becomes of their rows. Each running step
// posts kMergeEndedMessage to the window when its pdftk ends (see
// jobs/merge_step.h); the window hands that message to OnMergeEnded, and
// its sweep timer to SweepMerges, on its own thread, whichever message loop
// runs (the main one, a dialog's, or the run's own). Only that thread
// touches the list. Rows are followed by their identity: they may move or go
// while their merges run.
#include <windows.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jobs/folder_list.h"
#include "jobs/merge_step.h"
#include "sys/text.h"

// The window's timer that, while merges run, finishes those whose end
// message was lost and starts again those whose start the system refused
// for a passing reason.
const UINT_PTR kMergeSweepTimer = 0x51;
const UINT kMergeSweepMs = 250;

struct RunningMerge;

// How the rows reached since the window last started counting have ended:
// a row that fails when reached counts as reached and ended at once.
struct MergeTally {
    int reached = 0;
    int ended = 0;
    int done = 0;
    int failed = 0;
    int cancelled = 0;  // stopped while they waited
};

// The merged file of a row: where it is, how many of the folder's files
// went in, and its pages (-1: unknown, and never guessed).
struct MergedFile {
    std::wstring path;
    int inputs = 0;
    int pages = -1;
};

struct MergeQueue {
    HWND window = NULL;  // receives kMergeEndedMessage and the sweep timer
    HWND list = NULL;
    int slots = 2;
    std::vector<MergeJob> waiting;  // in the order the runs reached them
    std::list<std::unique_ptr<RunningMerge>> running;
    std::map<RowId, Text> failures;  // why a row failed
    // What the row's last successful merge wrote (under its real name),
    // and what it holds: kept until the row goes or merges again.
    std::map<RowId, MergedFile> written;
    MergeTally tally;
    LPARAM nextNotice = 1;
    bool sweeping = false;  // the sweep timer is set
    int stops = 0;          // how often the waiting merges were stopped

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
bool MergeQueued(const MergeQueue& queue, RowId row);
// True while any merge waits or runs.
bool MergesPending(const MergeQueue& queue);

// The row waits for its merge, which starts as soon as a place and its
// output file are free.
void QueueMerge(MergeQueue& queue, const MergeJob& job);
// The row, reached by a run, reads 处理失败 without a merge, and the
// reason is kept for its tip; rowHint is where it stands.
void FailRow(MergeQueue& queue, RowId row, int rowHint, const Text& reason);
// Why the row failed, "" unless it reads 处理失败.
Text FailureReason(const MergeQueue& queue, RowId row);
// The file that the row's last successful merge wrote, "" when none has.
std::wstring WrittenFile(const MergeQueue& queue, RowId row);
// What the row's merged file holds, for a row whose last merge succeeded;
// the path under its real name. None (an empty path) otherwise.
MergedFile MergedFileOf(const MergeQueue& queue, RowId row);

// The handler of kMergeEndedMessage: writes the ended step's status and
// starts what follows and what waits. False when there was nothing to do
// (the sweep had found that end first).
bool OnMergeEnded(MergeQueue& queue, LPARAM notice);
// The handler of the sweep timer: the same for every step whose pdftk has
// ended without its message, and starts that are due again. False when no
// merge moved.
bool SweepMerges(MergeQueue& queue);

// 停止等待的合并: every row whose merge waits reads 已取消 and is never
// started, and counts as ended; merges that run go on to their end. A run
// that reaches rows meanwhile reaches no further row (see MergeRows). The
// number of rows stopped.
int StopWaitingMerges(MergeQueue& queue);

// A run begins: where nothing waits or runs, the count of reached and ended
// rows starts again.
void StartCount(MergeQueue& queue);

// The row has gone from the list: what the queue keeps of it goes, and a
// merge of it that still waits is never started.
void ForgetRow(MergeQueue& queue, RowId row);
