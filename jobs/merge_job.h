#pragma once
// One row's merge as a run composed it: the pdftk runs it takes, in order,
// and the names they use. Plain values.
#include <cstddef>
#include <string>
#include <vector>

#include "jobs/folder_list.h"
#include "jobs/merge_outcome.h"
#include "sys/text.h"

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
    // How many of the folder's files the merge passes, whatever steps it
    // takes: what the row tells of its merged file.
    int inputs = 0;
    // The merged file as the user knows it: its folder's long form and its
    // real name, worked out while the merge was composed, off the window's
    // thread, so that its end and the row's tip never look at the disk.
    std::wstring mergedFile;
};

// The number of pdftk runs of the job, and the one of a step counted from 0:
// its parts first, then the one that writes the merged file.
std::size_t StepCount(const MergeJob& job);
MergePart StepOf(const MergeJob& job, std::size_t step);
