#pragma once
#include <windows.h>

#include <string>
#include <vector>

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
// its own, and its 8.3 name ("" where it has none).
struct EntryNames {
    std::wstring name;
    std::wstring shortName;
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

// What lets the window handle its messages during a long listing or run:
// the window's own, which knows its keys; NULL handles none.
typedef void (*MessagePump)();

// Fills files with the full paths of the files in folder that match the
// pattern, in the file system's order; returns their number, or -1 when the
// folder's path is too long to search (see SearchBase). Where listed is
// given, it receives both names of each file beside it. Runs pump once the
// first file is found, and every few milliseconds after.
int EnumerateFiles(const Text& folder, const Text& pattern, TextArray& files,
                   std::vector<EntryNames>* listed = NULL, MessagePump pump = NULL);

// Every entry of the folder but "." and "..", files and folders, by both
// names, in one listing; none when it cannot be listed.
std::vector<EntryNames> ListEntryNames(const Text& folder);

