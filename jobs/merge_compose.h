#pragma once
// One row's merge, composed when a run reaches the row: its folder's PDF
// files listed, the names pdftk gets for them, the command line, and the
// steps of a merge too big for one command line; or why there is none.
#include <windows.h>

#include <functional>
#include <vector>

#include "jobs/folder_scan.h"
#include "jobs/merge_job.h"
#include "jobs/merge_names.h"
#include "sys/text.h"

// The inputs of one merge, in order, each framed by one space on each side
// and quoted where it holds blanks; "" when there are none.
Text InputList(const TextArray& inputs);

// The file that the merge of a folder with this title writes.
Text MergeOutputPath(const Text& outputFolder, const Text& title);

// The whole command line that starts the pdftk.exe of pdftkFolder (see
// FindPdftkFolder) for one row: its inputs concatenated into the output
// file.
Text MergeCommandLine(const Text& pdftkFolder, const Text& inputList, const Text& outputPath);

// The longest command line that the system starts a program with.
const Text::size_type kMaxCommandLine = 32766;

// What the run makes of one row: the merge to queue, or why there is none;
// nothing for a row that went while its files were listed.
struct RowMerge {
    MergeJob job;
    Text failure;
    bool gone = false;
};

// Composes the merge of a folder's listed PDF files into the output folder
// (its short form, "" when it does not exist), under the title, by the
// pdftk.exe of pdftkFolder ("" when none was found): every file goes into
// the merge, or the merge fails with the reason. listed, where
// given, holds both names of each file as the listing gave them (see
// EnumerateFiles): an 8.3 name is passed only where it leads to its file
// alone. check, where given, holds what the run has learnt of the folders
// on the way, whose 8.3 names are passed only where they lead to them.
RowMerge ComposeMerge(const TextArray& files, const Text& folder, const Text& title, const Text& outputFolder,
                      const Text& pdftkFolder, const std::vector<EntryNames>* listed = NULL,
                      NameCheck* check = NULL);

// What one run works out once for all the rows it reaches.
struct MergeRunContext {
    Text pdftkFolder;  // where pdftk.exe was found, "" where nowhere
    NameCheck names;   // the folders on the way whose names it has looked at
    MessagePump pump = NULL;  // lets the window handle its messages
    // True once the run is to reach no further row (停止等待的合并 was given
    // while the window handled its messages); NULL: never.
    std::function<bool()> stopped;
};

// Composes the merge of the row, which stands at rowHint: lists its folder's
// PDF files, reads the output folder box at that moment (the program's
// folder while it is empty) and the row's title. What goes to the disk runs
// off the window's thread while run.pump lets the window handle its
// messages (see RunAside): the row may go meanwhile (then gone), or the run
// be stopped (then gone too, and nothing more is looked at).
RowMerge ComposeRowMerge(HWND list, RowId row, int rowHint, HWND outputBox, TextArray& files, MergeRunContext& run);
