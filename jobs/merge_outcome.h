#pragma once
// What a row reads once its pdftk has ended, and why it failed: from
// pdftk's exit code and what it printed, with the files it names given by
// the names the user knows. Plain functions, no window and no process.
#include <windows.h>

#include <vector>

#include "jobs/reason_texts.h"
#include "sys/text.h"

// How the files of one merge are named to pdftk and to the user, and how
// much room their merge needs.
struct MergeNames {
    TextArray given;  // each input as the command line names it
    TextArray shown;  // the same file by its name in the folder, as the user sees it
    std::vector<ULONGLONG> sizes;  // the same file's size, 0 where the listing did not tell it
    Text output;      // the merged file as the user knows it
};

// The room on the volume of the file that a failed pdftk should have
// written, as the tool found it before taking away what pdftk left.
struct VolumeRoom {
    bool lacking = false;     // too little for the merge (see LacksRoom)
    ULONGLONG free = 0;       // free to the user, with what pdftk wrote of the file
    ULONGLONG needed = 0;     // about what the merge needs: its inputs' sizes
    bool workFolder = false;  // a part of a merge in steps, in the tool's work folder
};

// Whether a volume lacks room for a merge that needs about needed bytes: it
// has free bytes left after pdftk wrote partial bytes of its file. A volume
// with next to nothing left is full, whatever the merge needed.
bool LacksRoom(ULONGLONG free, ULONGLONG partial, ULONGLONG needed);

// Why the merge failed, for a pdftk that ended with exitCode (not 0) after
// printing printed; obstacle is what stands where the merged file should be,
// room what its volume has. An input or an obstacle that pdftk names comes
// first; then a volume without room, whatever pdftk printed, since pdftk
// builds word a full disk each their own way; else what pdftk printed.
Text FailureOfMerge(DWORD exitCode, const Text& printed, const MergeNames& names, OutputObstacle obstacle,
                    const VolumeRoom& room = VolumeRoom());

// The last line of a text that is not blank, without its surrounding blanks.
Text LastLine(const Text& text);
// The first line that says what went wrong: the first that speaks of an
// error or exception, else the first that is not blank; never the request
// to report a bug that pdftk-java closes with.
Text TellingLine(const Text& text);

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
                            OutputObstacle obstacle, const VolumeRoom& room = VolumeRoom());
