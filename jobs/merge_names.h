#pragma once
// Which names a merge may pass to pdftk. An 8.3 name is passed only where it
// leads to exactly the entry that the listing found (see NameFacts in
// jobs/name_choice.h). One listing of a folder shows that for all its
// entries at once: asking the system for each name would cost a merge of
// thousands of files seconds under Wine, which looks a hashed name up by
// hashing the folder's names until one matches.
#include <map>
#include <string>
#include <vector>

#include "jobs/folder_scan.h"
#include "jobs/name_choice.h"
#include "sys/text.h"

// Who answers to which name in one folder: by its own name or its 8.3 name,
// without regard to case, as the file systems resolve names.
struct FolderAnswers {
    std::vector<EntryNames> entries;
    std::multimap<std::wstring, std::size_t> byName;  // upper-cased name -> entry
};
FolderAnswers AnswersOf(const std::vector<EntryNames>& entries);

// The facts of the 8.3 name of an entry of that folder.
NameFacts ShortNameFacts(const FolderAnswers& folder, const EntryNames& entry);

// The name under which a merge passes a listed file of that folder: its 8.3
// name where that leads to it alone, else its own name; "" where neither
// may be passed, and failure says why.
Text InputName(const FolderAnswers& folder, const EntryNames& entry, Text& failure);

// The folders that one run has looked at, each listed once, and the paths
// it has named, each worked out once: rows share their root and the output
// folder, and a row's folder is named for its listing and for its inputs.
struct NameCheck {
    std::map<std::wstring, FolderAnswers> folders;  // by the folder's upper-cased path, with its separator
    struct Named {
        Text sound, failure;
    };
    std::map<std::wstring, Named> paths;  // by the path as given, upper-cased
};

// Who answers to which name in the folder, from its one listing in this
// run: listed now (see ListFolder), or taken from the listing given.
const FolderAnswers& AnswersIn(NameCheck& check, const Text& folder);
void KnowListing(NameCheck& check, const Text& folder, const std::vector<EntryNames>& entries);

// The short form of an existing path as the merge may pass it: as ShortPath
// gives it where each 8.3 name on the way leads to the folder or file that
// the path names; with that one's own name in place of an 8.3 name that does
// not. "" with the reason where a name on the way is an 8.3 name that more
// than one entry answers to (a row that a scan reached through it), or has
// no name the merge may pass; "" without one where the path does not exist.
Text SoundShortPath(NameCheck& check, const Text& path, Text& failure);

// Whether writing a file of that name into the folder would open another
// entry, whose 8.3 name it is: a merged file whose title is the 8.3 name of
// a folder that the code page cannot spell. realName is the entry it may
// open, the merged file under its real name.
bool OpensAnother(NameCheck& check, const Text& folder, const Text& name, const std::wstring& realName);
