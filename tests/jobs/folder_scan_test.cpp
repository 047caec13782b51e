/*
 * Tests the folder scans against real temporary folders: EnumerateSubfolders and EnumerateFiles,
 * together with ListFolder, SearchBase, FolderBase, FindEntry and OwnNameMatches. Expected orders
 * are taken from the file system itself through FindFirstFileA, so the in-order checks hold
 * whatever order a volume lists in. The cases cover dot names and attributes, appending to or
 * clearing the output array, missing folders and their error codes, paths past MAX_PATH, a
 * double-byte character whose trail byte equals the separator, names the ANSI code page cannot
 * spell, matches through 8.3 names, and a listing held by a hook while the window keeps
 * dispatching messages.
 */
#include <doctest.h>

#include <windows.h>

#include <algorithm>

#include "jobs/folder_scan.h"
#include "sys/message_pump.h"
#include "sys/paths.h"
#include "support/held_call.h"
#include "support/temp_folder.h"
#include "support/test_window.h"

namespace {

// The names that the file system itself lists for a pattern, in its order.
TextArray SystemListing(const std::string& pattern, bool directories)
{
    TextArray names;
    WIN32_FIND_DATAA entry;
    // A missing folder or a pattern that matches nothing yields an empty array, not an error.
    HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        // The flag picks which kind of entry is kept, so one walk serves both the folder and the
        // file checks; dot entries are kept here, and callers filter them where needed.
        bool isDirectory = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isDirectory == directories)
            names.push_back(entry.cFileName);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return names;
}

TextArray Prefixed(const std::string& base, const TextArray& names)
{
    TextArray paths;
    for (const std::string& name : names)
        paths.push_back(base + name);
    return paths;
}

TextArray Sorted(TextArray texts)
{
    // The argument is taken by value, so the caller's array keeps its order for the separate
    // in-order comparison.
    std::sort(texts.begin(), texts.end());
    return texts;
}

// A root folder with subfolders and files of every kind the scans tell
// apart, one level deeper too.
struct ScanFixture {
    TempFolder root;
    ScanFixture()
    {
        // Of these eight folders, .git and .dotted are the dot names that listings skip; x.pdf is
        // a folder named like a PDF, which the file search must not return.
        for (const char* name : {"b", "a.b", "中文 目录", "x.pdf", "hidden", "system", ".git", ".dotted"})
            root.MakeFolder(name);
        // The hidden and system folders are still expected in the listing, so these attributes do
        // not filter subfolders.
        SetFileAttributesA((root / "hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
        SetFileAttributesA((root / "system").c_str(), FILE_ATTRIBUTE_SYSTEM);
        root.MakeFolder("a.b\\deeper");
        for (const char* name : {"f.pdf", "jan 2020.pdf", ".dot.pdf", "二月.pdf", "h.pdf", "readme.txt",
                                 "a.b\\deep.pdf", "a.b\\deeper\\deepest.pdf"})
            root.MakeFile(name);
        // h.pdf is hidden and read-only yet still expected among the PDFs; readme.txt is the one
        // file that fails the pattern. The files inside a.b show that the file search does not
        // descend.
        SetFileAttributesA((root / "h.pdf").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    }
};

}  // namespace

TEST_CASE_FIXTURE(ScanFixture, "EnumerateSubfolders lists the folders one level deep, skipping dot names")
{
    const std::string base = root.path() + "\\";
    const TextArray expected = Prefixed(base, {"b", "a.b", "中文 目录", "x.pdf", "hidden", "system"});

    // Both spellings of the folder, with and without a trailing separator, must give the same full
    // paths built on base.
    for (const std::string& folder : {root.path(), base}) {
        CAPTURE(folder);
        TextArray folders;
        int count = EnumerateSubfolders(folder, folders);
        // Six of the eight folders: only the two dot names are left out.
        CHECK(count == 6);
        CHECK(Sorted(folders) == Sorted(expected));

        // In the file system's own order, unsorted.
        TextArray listed;
        for (const std::string& name : SystemListing(base + "*.*", true)) {
            if (name[0] != '.')
                listed.push_back(base + name);
        }
        // Matching the system's own order shows that EnumerateSubfolders does not sort what it
        // finds.
        CHECK(folders == listed);
    }
}

TEST_CASE_FIXTURE(ScanFixture, "EnumerateSubfolders appends to what the array held")
{
    TextArray folders = {"earlier"};
    // One earlier entry plus six folders gives 7: the return counts the whole array, not only what
    // was added, and the old entry stays in front.
    CHECK(EnumerateSubfolders(root.path(), folders) == 7);
    CHECK(folders.front() == "earlier");
}

TEST_CASE_FIXTURE(ScanFixture, "EnumerateFiles lists the matching files directly in the folder")
{
    const std::string base = root.path() + "\\";
    const TextArray expected = Prefixed(base, {"f.pdf", "jan 2020.pdf", ".dot.pdf", "二月.pdf", "h.pdf"});

    for (const std::string& folder : {root.path(), base}) {
        CAPTURE(folder);
        // The leftover entry must be gone afterwards, so EnumerateFiles clears the array rather
        // than appending to it.
        TextArray files = {"left over from an earlier folder"};
        int count = EnumerateFiles(folder, "*.pdf", files);
        // Five of the six files: readme.txt fails the pattern, while .dot.pdf and the hidden h.pdf
        // are kept.
        CHECK(count == 5);
        CHECK(Sorted(files) == Sorted(expected));
        CHECK(files == Prefixed(base, SystemListing(base + "*.pdf", false)));
    }

    TextArray deeper;
    // Only deep.pdf lies directly in a.b; deepest.pdf, one level further down, is not reached.
    CHECK(EnumerateFiles(root / "a.b", "*.pdf", deeper) == 1);
    CHECK(deeper == TextArray{root / "a.b\\deep.pdf"});
}

TEST_CASE("an empty folder lists nothing; a missing one fails, and says why")
{
    TempFolder root;
    std::string empty = root.MakeFolder("empty");
    root.MakeFolder("holds folders only");
    root.MakeFolder("holds folders only\\sub.pdf");
    std::string file = root.MakeFile("a.pdf");

    struct Case {
        const char* name;
        std::string folder;
        int count;
        bool listed;  // the listing succeeded, though it found no file
    } cases[] = {
        {"empty folder", empty, 0, true},
        {"missing folder", root / "missing", -1, false},
        {"a file, not a folder", file, -1, false},
        {"folders only, one named like a PDF", root / "holds folders only", 0, true},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        TextArray files = {"old"};
        FolderListing whole;
        // The nonzero seed proves that a successful but empty listing writes ERROR_SUCCESS into
        // the field instead of leaving it alone.
        whole.error = 12345;
        // -1 marks a listing that failed and 0 one that found nothing; files is emptied in both
        // cases.
        CHECK(EnumerateFiles(c.folder, "*.pdf", files, NULL, NULL, &whole) == c.count);
        CHECK(files.empty());
        CHECK((whole.error == ERROR_SUCCESS) == c.listed);
        // ListFolder must report the same error code that EnumerateFiles passed back through
        // whole.
        CHECK(ListFolder(c.folder).error == whole.error);
    }
    // A folder that is gone is told apart from one the system refuses
    // (Wine, running as root here, refuses none: the words for each error
    // are a table of their own).
    CHECK(ListFolder(root / "missing").error == ERROR_PATH_NOT_FOUND);
    // The first three cases, an empty folder, a missing folder and a file, all leave the subfolder
    // array as it was, so the count 1 is the old entry alone.
    for (size_t i = 0; i < 3; ++i) {
        INFO(std::string(cases[i].name));
        TextArray folders = {"old"};
        CHECK(EnumerateSubfolders(cases[i].folder, folders) == 1);
        CHECK(folders == TextArray{"old"});
    }
}

static std::wstring Wide(const std::string& text)
{
    // One wide character per byte plus the terminator is enough room for any ANSI text. The result
    // is cut back to the converted length without its terminator, or to empty if the conversion
    // fails.
    std::wstring wide(text.size() + 1, L'\0');
    int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    wide.resize(n > 0 ? n - 1 : 0);
    return wide;
}

TEST_CASE("a folder whose search pattern reaches MAX_PATH is listed through its short form, if that is short enough")
{
    struct Case {
        const char* name;
        const char* component;  // of the nested folders
        bool listed;
    } cases[] = {
        {"long names, whose short forms are short", "a folder with a long name", true},
        // Names that are their own short names: nothing shortens the path.
        {"8.3 names", "ABCDEFGH", false},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        TempFolder root;
        // Made with the long-path form of the wide calls, which the ANSI
        // search cannot reach: the folder exists and holds a subfolder and a
        // file.
        const std::string deep = root.MakeDeepFolder(c.component, MAX_PATH - 4);
        // The pattern path itself must reach MAX_PATH wide characters, so the plain ANSI search
        // cannot be used on it.
        REQUIRE(Wide(deep + "\\*.pdf").size() >= MAX_PATH);
        REQUIRE(CreateDirectoryW((L"\\\\?\\" + Wide(deep + "\\sub")).c_str(), NULL));
        MakeFileAnyLength(deep + "\\a.pdf");
        // Only the long-name case has a shorter form; for 8.3 names the expected base stays empty.
        const std::string base = c.listed ? ShortPath(deep) : "";
        if (c.listed) {
            REQUIRE(!base.empty());
            CHECK(base.size() < deep.size());
        }

        // SearchBase gives the short form plus a separator when that helps, and an empty string
        // when nothing shortens the path. In that case the subfolder scan finds none and the file
        // scan fails with -1.
        CHECK(SearchBase(deep, "*.pdf") == (c.listed ? base + "\\" : ""));
        TextArray folders;
        CHECK(EnumerateSubfolders(deep, folders) == (c.listed ? 1 : 0));
        CHECK(folders == (c.listed ? TextArray{base + "\\sub"} : TextArray{}));
        TextArray files;
        CHECK(EnumerateFiles(deep, "*.pdf", files) == (c.listed ? 1 : -1));
        CHECK(files == (c.listed ? TextArray{base + "\\a.pdf"} : TextArray{}));
    }
}

TEST_CASE("a folder ending in 乗 (trail byte 0x5C) is searched itself, not its parent")
{
    TempFolder root;
    // Siblings whose names begin with the same character: a byte-wise test
    // would take "\x81\x5C" for a separator and list these instead.
    std::string noriko = root.MakeFolder("工具乗");
    root.MakeFolder("工具乗其他");
    root.MakeFile("工具乗.pdf");
    root.MakeFolder("工具乗\\a");
    root.MakeFolder("工具乗\\b");
    root.MakeFile("工具乗\\c.pdf");

    TextArray folders;
    // Two subfolders and not the siblings: the final character must be taken whole, with a
    // separator added after it.
    CHECK(EnumerateSubfolders(noriko, folders) == 2);
    CHECK(Sorted(folders) == TextArray{noriko + "\\a", noriko + "\\b"});

    TextArray files;
    CHECK(EnumerateFiles(noriko, "*.pdf", files) == 1);
    CHECK(files == TextArray{noriko + "\\c.pdf"});
}

TEST_CASE("the folder base ends in exactly one separator")
{
    struct Case {
        const char* name;
        std::string folder;
        std::string expected;
    } cases[] = {
        {"folder", "D:\\data", "D:\\data\\"},
        {"folder with separator", "D:\\data\\", "D:\\data\\"},
        {"drive", "C:", "C:\\"},
        {"drive root", "C:\\", "C:\\"},
        {"empty: root of the current drive", "", "\\"},
        {"name ending in 乗", "D:\\工具乗", "D:\\工具乗\\"},
        {"乗 then separator", "D:\\工具乗\\", "D:\\工具乗\\"},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        // An empty folder gives a lone separator, and a bare drive gains one, so "C:" is listed
        // from the drive's root.
        CHECK(FolderBase(c.folder) == c.expected);
    }
}

TEST_CASE("FindEntry ends a finished search and ignores a continuation without one")
{
    TempFolder root;
    root.MakeFile("only.pdf");
    SearchHandle search;
    // With no search open, a continuation (an empty pattern) returns nothing and leaves the handle
    // NULL.
    CHECK(FindEntry("", 0, search) == "");
    CHECK(search.handle == NULL);

    // A pattern starts a new search, returns the first name and keeps the handle open for
    // continuations.
    CHECK(FindEntry(root / "*.pdf", 0, search) == "only.pdf");
    CHECK(search.handle != NULL);
    // The continuation finds no further entry, so FindEntry closes the search and clears the
    // handle.
    CHECK(FindEntry("", 0, search) == "");
    CHECK(search.handle == NULL);

    // A search that matches nothing leaves no handle behind.
    CHECK(FindEntry(root / "*.none", 0, search) == "");
    CHECK(search.handle == NULL);
}

namespace {

// What the window's pump does during a listing, without its keys.
void Pump()
{
    DispatchWaitingMessages(NULL);
}

// While it stands, every listing is held at the test's gate first.
struct ListingsHeld {
    // The hook passes each listed folder to HeldCall::Hold, the test's gate; clearing it in the
    // destructor keeps later tests from being held.
    ListingsHeld() { SetListingHook([](const Text& folder) { HeldCall::Hold(folder); }); }
    ~ListingsHeld() { SetListingHook(NULL); }
};

}  // namespace

TEST_CASE("names the code page cannot spell are listed under names that reach them")
{
    TempFolder root;
    // Of these names, only 报表 is expected back spelled as it is; the others must come back under
    // other names that still reach them.
    const std::wstring names[] = {L"报表", L"한글", L"a\U0001F600b", L"Café ñ"};
    for (const std::wstring& name : names)
        root.MakeFolderW(name);
    // The files are then listed through Café ñ's short form, which EnumerateFiles must accept as
    // the folder.
    const std::string cafe = ShortForm(ToWide(root.path()) + L"\\Café ñ");
    root.MakeFileW(L"Café ñ\\ü€.pdf");
    root.MakeFileW(L"Café ñ\\plain.pdf");

    TextArray folders;
    REQUIRE(EnumerateSubfolders(root.path(), folders) == 4);
    std::vector<std::wstring> found;
    for (const std::string& folder : folders) {
        INFO(folder);
        // No '?' stands in for a character the code page lacks; each path must be one the ANSI
        // calls can open, as GetFileAttributesA then checks.
        CHECK(folder.find('?') == std::string::npos);
        CHECK(GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES);
        // LongName maps each returned path back to its wide long name, so the names found can be
        // compared with the names made.
        found.push_back(LongName(folder));
    }
    std::sort(found.begin(), found.end());
    std::vector<std::wstring> expected(std::begin(names), std::end(names));
    std::sort(expected.begin(), expected.end());
    CHECK(found == expected);
    // A name that the code page spells is listed as it is.
    CHECK(std::count(folders.begin(), folders.end(), root / "报表") == 1);

    TextArray files;
    REQUIRE(EnumerateFiles(cafe, "*.pdf", files) == 2);
    std::vector<std::wstring> fileNames;
    for (const std::string& file : files) {
        // Each file path must start with the short folder path exactly as passed, plus one
        // separator.
        CHECK(file.compare(0, cafe.size() + 1, cafe + "\\") == 0);
        CHECK(GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES);
        fileNames.push_back(LongName(file));
    }
    std::sort(fileNames.begin(), fileNames.end());
    CHECK(fileNames == std::vector<std::wstring>{L"plain.pdf", L"ü€.pdf"});
    CHECK(std::count(files.begin(), files.end(), cafe + "\\plain.pdf") == 1);
}

TEST_CASE("a file is listed by its own name only, never because its 8.3 name matches")
{
    const struct {
        const wchar_t* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {L"一.pdf", "*.pdf", true},
        {L"扫描页2197.PDF", "*.pdf", true},
        {L"二.pdf_old", "*.pdf", false},
        {L"三.pdfx", "*.pdf", false},
        {L"报表.pdf.bak", "*.pdf", false},
        {L"报表.bak.pdf", "*.pdf", true},
        {L".pdf", "*.pdf", true},
        {L"pdf", "*.pdf", false},
        {L"无扩展名", "*.*", true},
        {L"a.b", "?.?", true},
        {L"ab.b", "?.?", false},
    };
    for (const auto& c : cases) {
        INFO(std::string(c.pattern));
        CAPTURE(c.matches);
        // Only the long name counts: 扫描页2197.PDF matches without regard to case, .pdf_old and
        // .pdfx do not, and ?.? takes one character on each side of the dot.
        CHECK(OwnNameMatches(c.name, c.pattern) == c.matches);
    }

    // A kept copy and a file of another kind beside the pages: Windows (NTFS
    // with 8.3 names), a NAS's Samba and Wine all meet them by their 8.3
    // names, which end in .PDF.
    TempFolder root;
    for (const wchar_t* name : {L"一.pdf", L"二.pdf", L"二.pdf_old", L"三.pdfx", L"四.PDF"})
        root.MakeFileW(name);
    TextArray files;
    std::vector<EntryNames> listed;
    // Three of the five: the .pdf_old and .pdfx files are dropped even though the search meets
    // them through 8.3 names.
    REQUIRE(EnumerateFiles(root.path(), "*.pdf", files, &listed) == 3);
    TextArray expected;
    // The expected order comes from the directory itself, filtered down to the three real PDFs.
    for (const std::string& name : NamesInDirectoryOrder(root.path(), "*", false)) {
        if (name == "一.pdf" || name == "二.pdf" || name == "四.PDF")
            expected.push_back(root / name);
    }
    CHECK(files == expected);
    // Each entry reported through the fourth argument is marked as a file, not a folder.
    for (const EntryNames& entry : listed)
        CHECK_FALSE(entry.folder);
}

TEST_CASE("a listing held on a slow folder lets the window answer, then lists the folder")
{
    TempFolder root;
    root.MakeFile("扫描页1.pdf");
    root.MakeFile("扫描页2.pdf");
    TestWindow window;
    HeldCall held;
    // hold is made after held, so it is destroyed first and the hook is gone before the gate
    // object ends.
    ListingsHeld hold;
    held.WhileHeld(window.handle());
    TextArray files;
    // Pump is passed so that messages can be dispatched during the listing; WindowAnswered then
    // checks that the window replied while the listing was held.
    CHECK(EnumerateFiles(root.path(), "*.pdf", files, NULL, Pump) == 2);
    CHECK(held.WindowAnswered());
    CHECK(Sorted(files) == TextArray{root / "扫描页1.pdf", root / "扫描页2.pdf"});
}
