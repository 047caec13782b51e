#include "jobs/folder_scan.h"

#include "sys/paths.h"

namespace {

// How often a long listing lets the window handle its messages, in ms.
const DWORD kEventsInterval = 10;

bool Accepts(DWORD attributes, DWORD attribute)
{
    bool isDirectory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return attribute == FILE_ATTRIBUTE_DIRECTORY ? isDirectory : !isDirectory;
}

}  // namespace

SearchHandle::~SearchHandle()
{
    CloseSearch(*this);
}

void CloseSearch(SearchHandle& search)
{
    if (search.handle != NULL) {
        FindClose(search.handle);
        search.handle = NULL;
    }
}

Text FindEntry(const Text& pattern, DWORD attribute, SearchHandle& search, EntryNames* names)
{
    // The wide listing gives each entry's real name, so that a name the code
    // page cannot spell is told apart and reached through its 8.3 name; the
    // ANSI listing would give "?" (under Wine) or a best-fit look-alike
    // (under Windows) that opens nothing.
    WIN32_FIND_DATAW entry;
    if (!pattern.empty()) {
        CloseSearch(search);
        // The ANSI calls that take the paths afterwards reach no further
        // than MAX_PATH; Wine's wide search would, Windows' would not.
        const std::wstring widePattern = ToWide(pattern);
        if (widePattern.size() >= MAX_PATH)
            return Text();
        HANDLE found = FindFirstFileW(widePattern.c_str(), &entry);
        if (found == INVALID_HANDLE_VALUE)
            return Text();
        search.handle = found;
    } else {
        if (search.handle == NULL)
            return Text();
        if (!FindNextFileW(search.handle, &entry)) {
            CloseSearch(search);
            return Text();
        }
    }
    while (!Accepts(entry.dwFileAttributes, attribute)) {
        if (!FindNextFileW(search.handle, &entry)) {
            CloseSearch(search);
            return Text();
        }
    }
    if (names != NULL) {
        names->name = entry.cFileName;
        names->shortName = entry.cAlternateFileName;
    }
    return SpellableName(entry.cFileName, entry.cAlternateFileName);
}

Text FolderBase(const Text& folder)
{
    // By characters, not bytes: a name ending in a double-byte character
    // whose trail byte is 0x5C (GBK 乗) does not end in a separator.
    if (folder.empty() || LastSeparator(folder) != folder.size() - 1)
        return folder + "\\";
    return folder;
}

Text SearchBase(const Text& folder, const Text& pattern)
{
    const Text base = FolderBase(folder);
    if (ToWide(base + pattern).size() < MAX_PATH)
        return base;
    // Listed through its short form, whose names reach as far.
    const Text shortBase = ShortPath(base);
    if (shortBase.empty() || ToWide(shortBase + pattern).size() >= MAX_PATH)
        return Text();
    return FolderBase(shortBase);
}

int EnumerateSubfolders(const Text& folder, TextArray& folders)
{
    const Text base = SearchBase(folder, "*.*");
    if (base.empty())
        return static_cast<int>(folders.size());
    SearchHandle search;
    for (Text name = FindEntry(base + "*.*", FILE_ATTRIBUTE_DIRECTORY, search); !name.empty();
         name = FindEntry(Text(), FILE_ATTRIBUTE_DIRECTORY, search)) {
        // Drops "." and ".." and every folder whose name begins with a dot.
        if (name[0] != '.')
            folders.push_back(base + name);
    }
    CloseSearch(search);
    return static_cast<int>(folders.size());
}

int EnumerateFiles(const Text& folder, const Text& pattern, TextArray& files, std::vector<EntryNames>* listed,
                   MessagePump pump)
{
    files.clear();
    if (listed != NULL)
        listed->clear();
    const Text base = SearchBase(folder, pattern);
    if (base.empty())
        return -1;
    SearchHandle search;
    EntryNames names;
    DWORD handled = 0;
    for (Text name = FindEntry(base + pattern, 0, search, &names); !name.empty();
         name = FindEntry(Text(), 0, search, &names)) {
        files.push_back(base + name);
        if (listed != NULL)
            listed->push_back(names);
        // At the first file, then every few milliseconds: often enough that
        // the window never seems to stand still, and not at every file of
        // thousands, where looking at the queue (a server call under Wine)
        // would cost more than the listing itself.
        const DWORD now = GetTickCount();
        if (pump != NULL && (files.size() == 1 || now - handled >= kEventsInterval)) {
            pump();
            handled = now;
        }
    }
    CloseSearch(search);
    return static_cast<int>(files.size());
}

std::vector<EntryNames> ListEntryNames(const Text& folder)
{
    std::vector<EntryNames> entries;
    const std::wstring pattern = ToWide(FolderBase(folder)) + L"*";
    WIN32_FIND_DATAW entry;
    HANDLE found = FindFirstFileW(pattern.c_str(), &entry);
    if (found == INVALID_HANDLE_VALUE)
        return entries;
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..")
            entries.push_back({name, entry.cAlternateFileName});
    } while (FindNextFileW(found, &entry));
    FindClose(found);
    return entries;
}
