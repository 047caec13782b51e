#pragma once
// The decisions of the merge supervision, with no window and no process:
// how many merges may run, which waiting merge starts next, which rows may
// not write the same file, and what a merge's end means for its row.
#include <windows.h>

#include <cstddef>
#include <vector>

#include "jobs/merge_reasons.h"
#include "sys/text.h"

// The words of the 状态 column.
extern const char kStatusWaiting[];  // 等待中: waits for a free place or its file
extern const char kStatusRunning[];  // 处理中: its pdftk runs
extern const char kStatusDone[];     // 已处理: pdftk ended with 0 and wrote the file
extern const char kStatusFailed[];   // 处理失败
extern const char kStatusCancelled[];  // 已取消: stopped while it waited, never started

// How many merges run at once on a machine with this many logical
// processors: one each, at least 2.
int MergeSlots(int processors);

// The index of the waiting merge that may start now: the first, in the
// order the runs reached them, whose output file no running merge writes
// (nor an earlier waiting one, which goes first); -1 when there is no free
// place or every waiting merge waits for its file.
int NextMergeToStart(const TextArray& waitingOutputs, const TextArray& runningOutputs, int freePlaces);

// The index of the earlier merge of the same run that writes this output
// file, -1 when none does. Paths compare without regard to case.
int EarlierWriter(const TextArray& runOutputs, const Text& output);

// What a row reads once its merge has ended, and why when it failed.
struct MergeOutcome {
    const char* status;
    Text reason;  // "" for 已处理
    // A failed pdftk that wrote the file anyway (pdftk 2.02 on an internal
    // error, a crash) leaves it incomplete: it must not stand under the
    // merged file's name, where it would pass for the result.
    bool discardOutput;
};
// printed is what pdftk printed; names and obstacle say which files it may
// name and what stands where the merged file should be.
MergeOutcome OutcomeOfMerge(DWORD exitCode, bool outputWritten, const Text& printed, const MergeNames& names,
                            OutputObstacle obstacle);

// One step of a merge whose inputs do not all fit on one command line: the
// inputs it joins, in order. A number below the count of inputs is that
// input; count + k is the part that step k wrote.
struct PlannedStep {
    std::vector<int> inputs;
};
// How such a merge goes in steps that each fit on a command line, keeping
// the order of the inputs. Input i takes costs[i] characters of a line, a
// part partCost; a step that writes a part has partRoom characters for its
// inputs, the one that writes the merged file lastRoom. Every step but the
// last writes a part; the last takes the last inputs itself and the parts
// that hold the ones before, so that little is merged twice. One step when
// everything fits; none when some input alone does not.
std::vector<PlannedStep> PlanMergeSteps(const std::vector<std::size_t>& costs, std::size_t partCost,
                                        std::size_t partRoom, std::size_t lastRoom);

// The reason of a merge in steps that failed in one of them, counted from 1;
// a merge in one step keeps its reason as it is.
Text StepFailureReason(int step, int steps, const Text& reason);

// What one listing of its folder says of a name that a merge would pass to
// pdftk: an input's, or a folder's on the way to it. Wine, and the Samba of
// many NAS boxes, make 8.3 names by hashing, and two entries of one folder
// can get the same one; the system then opens the first of them by it.
struct NameFacts {
    bool hasShortName;   // it has an 8.3 name, which the merge passes where it may
    int answering;       // entries of the folder that answer to that 8.3 name, by their own or their 8.3 name
    bool leadsBack;      // the one entry that answers to it is this one
    bool longSpellable;  // the code page spells its own name
};
enum NameChoice {
    PassShortName,  // the 8.3 name, as always where it is sound
    PassLongName,   // its own name, quoted where it needs it
    NoNameToPass,   // neither: its merge cannot be started
};
NameChoice ChooseName(const NameFacts& facts);
// Why an input (or a folder on the way to the inputs) cannot be passed to
// pdftk, naming it as the code page spells it, with its 8.3 name.
Text NoNameReason(const Text& shown, const Text& shortName, const NameFacts& facts, bool folder);
// Why a row that a scan reached through an 8.3 name that several folders
// have cannot be merged: which of them it found, nothing tells.
Text AmbiguousNameReason(const Text& shortName);

// Whether a start of pdftk that the system refused may work when tried
// again: not for a program that is missing, no program for this Windows, or
// refused to the user, nor for a command line or folder that the system
// will never take. Anything else (a file held by a virus scanner, memory or
// handles short for a moment, Wine's occasional refusal) passes.
bool StartMayBeRetried(DWORD error);
// How many times a step's start is tried before its row fails, and how long
// the row waits, holding its place, after the n-th refusal (from 1).
const int kStartTries = 5;
DWORD StartRetryDelay(int refused);

// Why a row's merge is not merged over an earlier row's of the same run;
// row numbers count from 1 at the top.
Text SameOutputReason(int earlierRowNumber);
