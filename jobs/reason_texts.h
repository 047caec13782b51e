#pragma once
// The words of every reason that a failed row gives, in one place: what
// went wrong, in words a user can act on, and what to do. Which reason a
// row gets is decided where the fault is found (the composing of a merge,
// its start, what pdftk left); the words are made here.
#include <windows.h>

#include "jobs/name_choice.h"
#include "sys/text.h"

// Before a merge starts.
extern const char kNoOutputFolder[];  // the output folder does not exist
extern const char kNoPdfFiles[];      // the row's folder holds no PDF file
extern const char kFolderTooDeep[];   // its path is too long, even in its short form
extern const char kTooManyFiles[];    // its files do not fit on command lines, even in steps
extern const char kNoWorkFolder[];    // no work folder for the parts of a merge in steps
// The row's folder is the output folder: its merge would read the merged
// files of the other rows while they are written.
extern const char kRowIsOutputFolder[];
// The row's folder could not be listed: gone or out of reach, refused, or
// another error of the system (its code).
Text ListingFailureReason(DWORD error, const Text& folder);
// A listed file that cannot be reached any more.
Text UnreadableFileReason(const Text& file);
// A merged file whose name is the 8.3 name of another entry of the output
// folder: writing it would overwrite that entry.
Text OutputIsShortNameReason(const Text& name);
// An input (or a folder on the way to the inputs) that cannot be passed to
// pdftk, named as the code page spells it, with its 8.3 name.
Text NoNameReason(const Text& shown, const Text& shortName, const NameFacts& facts, bool folder);
// A row that a scan reached through an 8.3 name that several folders have:
// which of them it found, nothing tells.
Text AmbiguousNameReason(const Text& shortName);
// A row whose merge would write the file that an earlier row of the same
// run writes, named by its folder's path (its 目录路径): numbers count in
// two ways in the list and start again at each scan.
Text SameOutputReason(const Text& earlierFolder);
// No pdftk.exe where the tool looks for it.
Text PdftkNotFoundReason();

// Starting pdftk: why the system refused, from its error code.
Text StartFailureReason(DWORD error);

// What stands where the merged file should be, once pdftk could not write
// it: each is named in its own words.
enum OutputObstacle {
    NothingInTheWay,   // nothing there: the folder itself refuses the file
    FolderInTheWay,    // a folder of that name
    ReadOnlyInTheWay,  // a read-only file of that name
    FileInTheWay,      // a file of that name, likely open in another program
};

// After pdftk has ended.
extern const char kDllMissing[];         // exit code 0xC0000135
extern const char kNotForThisWindows[];  // 0xC000007B, or a start refused for the image
Text CrashReason(DWORD exitCode);
Text EncryptedInputReason(const Text& file);
Text MissingInputReason(const Text& file);
Text DamagedInputReason(const Text& file);
Text OutputFailureReason(const Text& output, OutputObstacle obstacle);
// The volume of the merged file (or of a part, in the tool's work folder)
// lacks room: how much is free, about how much the merge needs.
Text NoRoomReason(ULONGLONG free, ULONGLONG needed, bool workFolder);
// A size as a user reads it: 980 字节, 312 KB, 2.1 MB, 1.4 GB.
Text SizeText(ULONGLONG bytes);
// Exit code 0, but no merged file written; with pdftk's last line.
Text NothingWrittenReason(const Text& line);
// A failure that has no words of its own: the exit code and pdftk's line.
Text UnnamedFailureReason(DWORD exitCode, const Text& line);
// What became of the incomplete file that a failed pdftk wrote.
Text DiscardedOutputNote(bool deleted);
// The merged file could not be given the folder's real name.
Text RenameFailureReason(const Text& name);

// A merge in steps: the reason of the step that failed, counted from 1; a
// merge in one step keeps its reason as it is.
Text StepFailureReason(int step, int steps, const Text& reason);
// How a reason names the part that a step wrote.
Text PartName(int step);
