#pragma once
// What a step of a merge left in its file once its pdftk has ended: whether
// pdftk wrote it, why not, an incomplete file taken away, and the merged
// file given its real name. Starting pdftk is the step's affair
// (jobs/merge_step.h); this is judging what it left.
#include <windows.h>

#include <string>

#include "jobs/merge_job.h"
#include "sys/text.h"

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

// The file that a step will write, as it stood before the step, and as it
// reads once its time has been moved back.
struct OutputMark {
    OutputStamp before, marked;
    FILETIME kept = {};  // its time before, put back where pdftk did not write
};
OutputMark MarkOutput(const Text& path);
// An older file that pdftk did not write keeps the time it had.
void PutTimeBack(const Text& path, const OutputMark& mark);

// What an ended step leaves: done with its file written (the merged file
// under its real name where it had to be renamed), or failed with the
// reason. A failed last step leaves no incomplete merged file; its reason
// says whether it could be deleted.
struct StepResult {
    bool done = false;
    Text reason;
    std::wstring written;  // the merged file, for the last step that is done
    int pages = -1;        // its page count, -1 where it cannot be read (see PageCountOf)
    bool wrote = false;    // the last step's pdftk wrote where the merged file goes, done or not
};
// part is the step's; last when it writes the merged file, whose real name
// is finalPath where it must be renamed; exitCode and printed are what its
// pdftk ended with and printed.
StepResult JudgeStepOutput(MergePart part, bool last, const std::wstring& finalPath, const OutputMark& mark,
                           DWORD exitCode, const Text& printed);

// For tests: times read as a volume that keeps them to this many 100 ns
// (FAT: 2 s) reads them; 0 as they are.
void SetStampResolution(ULONGLONG resolution);
