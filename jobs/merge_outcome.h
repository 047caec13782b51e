#pragma once
// What a row reads once its pdftk has ended, and why it failed: from
// pdftk's exit code and what it printed, with the files it names given by
// the names the user knows. Plain functions, no window and no process.
#include <windows.h>

#include "jobs/reason_texts.h"
#include "sys/text.h"

// How the files of one merge are named to pdftk and to the user.
struct MergeNames {
    TextArray given;  // each input as the command line names it
    TextArray shown;  // the same file by its name in the folder, as the user sees it
    Text output;      // the merged file as the user knows it
};

// Why the merge failed, for a pdftk that ended with exitCode (not 0) after
// printing printed; obstacle is what stands where the merged file should be.
Text FailureOfMerge(DWORD exitCode, const Text& printed, const MergeNames& names, OutputObstacle obstacle);

// The last line of a text that is not blank, without its surrounding blanks.
Text LastLine(const Text& text);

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
