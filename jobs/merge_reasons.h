#pragma once
// Why a merge failed, in words a user can act on: from pdftk's exit code and
// what it printed, with the files it names given by the names the user
// knows. Plain functions, no window and no process.
#include <windows.h>

#include "sys/text.h"

// How the files of one merge are named to pdftk and to the user.
struct MergeNames {
    TextArray given;  // each input as the command line names it
    TextArray shown;  // the same file by its name in the folder, as the user sees it
    Text output;      // the merged file as the user knows it
};

// What stands in the way of writing the merged file, as found on the disk
// once pdftk could not write it.
enum OutputObstacle {
    NothingInTheWay,   // nothing there: the folder itself refuses the file
    FolderInTheWay,    // a folder of that name
    ReadOnlyInTheWay,  // a read-only file of that name
    FileInTheWay,      // a file of that name, likely open in another program
};

// Why the merge failed, for a pdftk that ended with exitCode (not 0) after
// printing printed.
Text FailureOfMerge(DWORD exitCode, const Text& printed, const MergeNames& names, OutputObstacle obstacle);

// The last line of a text that is not blank, without its surrounding blanks.
Text LastLine(const Text& text);

// Why no merge can start: no pdftk.exe where the tool looks for it (see
// FindPdftkFolder), and what to do about it.
Text PdftkNotFoundReason();

// Why pdftk.exe could not be started, from the system's error code.
Text StartFailureReason(DWORD error);
