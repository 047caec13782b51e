#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "sys/message_pump.h"
#include "sys/text.h"

// One directory search: none (no open search) or the handle that
// FindFirstFileA returned. Whatever is still open is closed when the holder
// goes, so a scan never leaks its search on any path.
struct SearchHandle {
    HANDLE handle = NULL;
    SearchHandle() = default;
    SearchHandle(const SearchHandle&) = delete;
    SearchHandle& operator=(const SearchHandle&) = delete;
    ~SearchHandle();
};

// One entry of a folder by both its names, as the wide listing gives them:
// its own, and its 8.3 name ("" where it has none); whether it is a folder,
// and a file's size.
struct EntryNames {
    std::wstring name;
    std::wstring shortName;
    bool folder = false;
    ULONGLONG size = 0;
};

// One listing of a folder: every entry but "." and "..", files and folders,
// in the file system's order; or why the folder could not be listed, told
// apart from a folder that is empty.
struct FolderListing {
    std::vector<EntryNames> entries;
    DWORD error = ERROR_SUCCESS;  // ERROR_PATH_NOT_FOUND for a folder that is not there
};

// The name of the next entry that passes the filter, or "" when there is
// none: its own name, or its 8.3 name where the code page cannot spell its
// own (see SpellableName). A non-empty pattern starts a new search; an
// empty one continues the search held in the handle. attribute 0 accepts
// files only, FILE_ATTRIBUTE_DIRECTORY folders only.
// Where names is given, it receives both names of the entry.
Text FindEntry(const Text& pattern, DWORD attribute, SearchHandle& search, EntryNames* names = NULL);
void CloseSearch(SearchHandle& search);

// The folder text ending in exactly one separator; "" becomes "\".
Text FolderBase(const Text& folder);

// What the paths of a folder's entries begin with: its base, or the base's
// short form where the search pattern would reach MAX_PATH, which the calls
// that take the paths do not pass; "" when even that is too long.
Text SearchBase(const Text& folder, const Text& pattern);

// Appends the full paths of folder's immediate subfolders, in the file
// system's order, skipping names that begin with "."; returns how many
// texts folders then holds.
int EnumerateSubfolders(const Text& folder, TextArray& folders);

// True when the entry's own name matches the pattern ("*" any run of
// characters, "?" one), without regard to case. The system's search also
// meets an entry by its 8.3 name: "*.pdf" meets 报表.pdf_old, whose 8.3
// name ends in .PDF.
bool OwnNameMatches(const std::wstring& name, const Text& pattern);

// Lists the folder once (see FolderListing), off the caller's thread while
// pump lets the window handle its messages (see RunAside): a folder on a NAS that went
// offline never holds the window. Without a pump, on this thread.
FolderListing ListFolder(const Text& folder, MessagePump pump = NULL);

// Fills files with the full paths of the files in folder whose own names
// match the pattern, in the file system's order, from one listing of the
// folder; returns their number, or -1 when the folder cannot be listed
// (whole, where given, says why: ERROR_FILENAME_EXCED_RANGE for a path too
// long to search, see SearchBase). Where listed is given, it receives both names of each file
// beside it; where whole is given, the whole listing.
int EnumerateFiles(const Text& folder, const Text& pattern, TextArray& files,
                   std::vector<EntryNames>* listed = NULL, MessagePump pump = NULL, FolderListing* whole = NULL);

// For tests, run on the listing's own thread: called with the folder before
// each listing (a test holds it there on a gate), and asked for the 8.3
// name that a listing or a scan gives each entry (a test makes two meet, as
// Wine's and a NAS's hashed 8.3 names can, on a volume whose names never
// do). NULL: none.
void SetListingHook(void (*hook)(const Text& folder));
void SetShortNameSeam(std::wstring (*seam)(const std::wstring& name, const std::wstring& shortName));
