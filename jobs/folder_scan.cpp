#include "jobs/folder_scan.h"

#include "sys/off_thread.h"
#include "sys/paths.h"

namespace {

void (*listingHook)(const Text& folder) = NULL;
std::wstring (*shortNameSeam)(const std::wstring& name, const std::wstring& shortName) = NULL;

std::wstring ShortNameOf(const WIN32_FIND_DATAW& entry)
{
    return shortNameSeam != NULL ? shortNameSeam(entry.cFileName, entry.cAlternateFileName)
                                 : std::wstring(entry.cAlternateFileName);
}

bool Matches(const wchar_t* name, const wchar_t* pattern)
{
    // The last "*" seen and where the name stood then: a mismatch after it
    // lets that "*" take one more character.
    const wchar_t* star = NULL;
    const wchar_t* resume = NULL;
    while (*name != L'\0') {
        if (*pattern == L'*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == L'?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (star != NULL) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == L'*')
        ++pattern;
    return *pattern == L'\0';
}

FolderListing ListNow(const Text& folder)
{
    if (listingHook != NULL)
        listingHook(folder);
    FolderListing listing;
    const std::wstring pattern = ToWide(FolderBase(folder)) + L"*";
    WIN32_FIND_DATAW entry;
    HANDLE found = FindFirstFileW(pattern.c_str(), &entry);
    if (found == INVALID_HANDLE_VALUE) {
        listing.error = GetLastError();
        // Nothing to list: an empty drive's root, which has no "." either;
        // or no folder at all, which some systems say so.
        if (listing.error == ERROR_FILE_NOT_FOUND || listing.error == ERROR_NO_MORE_FILES)
            listing.error = FolderExists(ToWide(folder)) ? ERROR_SUCCESS : ERROR_PATH_NOT_FOUND;
        return listing;
    }
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..")
            continue;
        EntryNames listed;
        listed.name = name;
        listed.shortName = ShortNameOf(entry);
        listed.folder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        listed.size = (static_cast<ULONGLONG>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
        listing.entries.push_back(listed);
    } while (FindNextFileW(found, &entry));
    // A listing cut off in the middle (a network that went away) is no
    // listing: merging what it gave would leave pages out in silence.
    const DWORD ended = GetLastError();
    if (ended != ERROR_NO_MORE_FILES)
        listing.error = ended;
    FindClose(found);
    return listing;
}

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
    const std::wstring shortName = ShortNameOf(entry);
    if (names != NULL) {
        names->name = entry.cFileName;
        names->shortName = shortName;
        names->folder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    return SpellableName(entry.cFileName, shortName);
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

bool OwnNameMatches(const std::wstring& name, const Text& pattern)
{
    // "*.*" names every entry, also one without a dot.
    const std::wstring wanted = pattern == "*.*" ? L"*" : UpperName(ToWide(pattern));
    return Matches(UpperName(name).c_str(), wanted.c_str());
}

FolderListing ListFolder(const Text& folder, MessagePump pump)
{
    FolderListing listing;
    RunAside([&listing, &folder]() { listing = ListNow(folder); }, pump);
    return listing;
}

int EnumerateFiles(const Text& folder, const Text& pattern, TextArray& files, std::vector<EntryNames>* listed,
                   MessagePump pump, FolderListing* whole)
{
    files.clear();
    if (listed != NULL)
        listed->clear();
    const Text base = SearchBase(folder, pattern);
    if (base.empty()) {
        // Too long to search even in its short form; or, having no short
        // form, gone.
        if (whole != NULL)
            whole->error = FolderExists(ToWide(folder)) ? ERROR_FILENAME_EXCED_RANGE : ERROR_PATH_NOT_FOUND;
        return -1;
    }
    const FolderListing listing = ListFolder(base, pump);
    if (whole != NULL)
        *whole = listing;
    if (listing.error != ERROR_SUCCESS)
        return -1;
    for (const EntryNames& entry : listing.entries) {
        if (entry.folder || !OwnNameMatches(entry.name, pattern))
            continue;
        files.push_back(base + SpellableName(entry.name, entry.shortName));
        if (listed != NULL)
            listed->push_back(entry);
    }
    return static_cast<int>(files.size());
}

void SetListingHook(void (*hook)(const Text& folder))
{
    listingHook = hook;
}

void SetShortNameSeam(std::wstring (*seam)(const std::wstring& name, const std::wstring& shortName))
{
    shortNameSeam = seam;
}
