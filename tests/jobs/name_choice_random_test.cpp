// The names that a merge passes, over thousands of generated folder
// listings: whatever the listing holds, every name passed leads to its own
// file, no file is read twice and none is left out; or else the row fails,
// and only where a file has no name that may be passed. The 8.3 names come
// from a hash with few buckets, so that many meet, as Wine's and a NAS's
// hashed 8.3 names can; no disk is involved.
//
// The seed is shown with every failure; QUORVANE_TEST_SEED=<seed> replays
// the same listings.
#include <doctest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "jobs/folder_scan.h"
#include "jobs/merge_names.h"
#include "sys/paths.h"

namespace {

typedef std::mt19937 Random;

int Pick(Random& random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

bool OneIn(Random& random, int n)
{
    return Pick(random, 1, n) == 1;
}

// A name as the file systems compare names, without regard to case: each
// character in upper case.
std::wstring Upper(std::wstring text)
{
    if (!text.empty())
        CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// Each character in upper or lower case, at random.
std::wstring MixedCase(Random& random, std::wstring text)
{
    for (wchar_t& c : text) {
        if (OneIn(random, 2))
            CharUpperBuffW(&c, 1);
        else
            CharLowerBuffW(&c, 1);
    }
    return text;
}

const wchar_t* const kWords[] = {L"报告", L"合同", L"档案", L"会议纪要", L"第一章", L"发票", L"卷宗"};
// Names of several kinds whose case varies: ASCII, Greek and pinyin, whose
// upper case (É) the code page may not spell where the lower (é) it does.
const wchar_t* const kCased[] = {L"scan", L"report", L"a", L"σελίδα", L"café", L"lǚxíng", L"документ"};
// Names that the code page cannot spell: Korean, an emoji (a surrogate
// pair), and Chinese mixed with either.
const wchar_t* const kForeign[] = {L"한글", L"한국어", L"\U0001F4C4", L"扫描页한", L"文件\U0001F600"};
// Own names that read as 8.3 names, of the forms generated below, so that
// they meet them.
const wchar_t* const kShortLooking[] = {L"___2~A0K.PDF", L"___1~B1K.pdf", L"___2~1.PDF", L"SCAN~1.PDF", L"abc~2.pdf",
                                        L"__~C2K.PDF"};

std::wstring Number(Random& random, int high)
{
    return std::to_wstring(Pick(random, 1, high));
}

// An own name of one of the kinds that users' folders hold.
std::wstring OwnName(Random& random)
{
    const std::wstring ext = OneIn(random, 6) ? L".PDF" : L".pdf";
    switch (Pick(random, 0, 9)) {
    case 0:
    case 1:
    case 2: return L"扫描页" + Number(random, 3000) + ext;
    case 3: return kWords[Pick(random, 0, 6)] + (OneIn(random, 2) ? Number(random, 99) : std::wstring()) + ext;
    case 4: {
        // Spaces and dots.
        const wchar_t* const forms[] = {L"扫描 页 ", L"合同 v2.", L"a b.", L"report.final.", L"第 一 章."};
        return forms[Pick(random, 0, 4)] + Number(random, 20) + ext;
    }
    case 5: return MixedCase(random, kCased[Pick(random, 0, 6)] + Number(random, 9) + ext);
    case 6: return kForeign[Pick(random, 0, 4)] + Number(random, 1700) + ext;
    case 7: return MixedCase(random, kShortLooking[Pick(random, 0, 5)]);
    case 8: {
        // No PDF by its own name, though its 8.3 name may end in .PDF.
        const wchar_t* const others[] = {L".pdf_old", L".txt", L".pdf.bak", L"", L".jpg"};
        return L"扫描页" + Number(random, 3000) + others[Pick(random, 0, 4)];
    }
    default: return L"扫描页" + Number(random, 40) + ext;
    }
}

// How a volume makes 8.3 names: by a hash of the name into few buckets
// (Wine, Samba), so that names meet; or numbered by their first letters,
// each number once (Windows).
struct ShortNames {
    bool none;  // a volume that makes none
    bool hashed;
    int buckets;
    std::vector<std::wstring> numbered;  // the stems numbered so far, one entry each
};

// The text with its ASCII letters in upper case.
std::wstring Ascii(std::wstring text)
{
    for (wchar_t& c : text) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return text;
}

// Up to length characters of the text as an 8.3 name spells them: upper
// case, "_" for what it cannot hold.
std::wstring Dos(const std::wstring& text, std::wstring::size_type length)
{
    std::wstring mapped;
    for (wchar_t c : text.substr(0, length)) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
        const bool kept = (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || c == L'~' || c == L'_';
        mapped += kept ? c : L'_';
    }
    return mapped;
}

std::wstring ShortNameOf(Random& random, ShortNames& volume, const std::wstring& name)
{
    const std::wstring::size_type dot = name.rfind(L'.');
    const std::wstring stem = name.substr(0, dot), ext = dot == std::wstring::npos ? L"" : name.substr(dot + 1);
    // A name that is an 8.3 name itself (in either case) gets none.
    const bool fits = !stem.empty() && stem.size() <= 8 && ext.size() <= 3 && Dos(stem, 8) == Ascii(stem) &&
                      Dos(ext, 3) == Ascii(ext);
    if (volume.none || fits || OneIn(random, 15))
        return std::wstring();
    const std::wstring tail = ext.empty() ? std::wstring() : L"." + Dos(ext, 3);
    if (volume.hashed) {
        unsigned hash = 2166136261u;
        for (wchar_t c : Ascii(name))
            hash = (hash ^ c) * 16777619u;
        const unsigned bucket = hash % static_cast<unsigned>(volume.buckets);
        const wchar_t code[] = {static_cast<wchar_t>(L'A' + bucket % 26), static_cast<wchar_t>(L'0' + bucket % 10),
                                L'K', L'\0'};
        return Dos(stem, 4) + L"~" + code + tail;
    }
    const std::wstring prefix = Dos(stem, 4);
    volume.numbered.push_back(prefix);
    return prefix + L"~" + std::to_wstring(std::count(volume.numbered.begin(), volume.numbered.end(), prefix)) +
           tail;
}

// A folder's listing as a volume gives it: no two names that are equal
// without regard to case; folders among the files.
std::vector<EntryNames> Listing(Random& random)
{
    const int buckets[] = {1, 2, 3, 6, 64};
    ShortNames volume = {OneIn(random, 10), !OneIn(random, 4), buckets[Pick(random, 0, 4)], {}};
    const int count = OneIn(random, 40) ? Pick(random, 30, 90) : Pick(random, 1, 12);
    std::vector<EntryNames> entries;
    std::set<std::wstring> taken;  // upper-cased
    while (static_cast<int>(entries.size()) < count) {
        EntryNames entry;
        entry.name = OwnName(random);
        if (!taken.insert(Upper(entry.name)).second)
            continue;
        entry.folder = OneIn(random, 8);
        entry.shortName = ShortNameOf(random, volume, entry.name);
        entries.push_back(entry);
    }
    return entries;
}

// A folder as the file systems resolve names in it: each entry's names
// upper-cased (see Upper), in the listing's order ("" for no 8.3 name).
// The names asked for are upper-cased too.
struct Folder {
    std::vector<std::wstring> own, dos;
    explicit Folder(const std::vector<EntryNames>& entries)
    {
        for (const EntryNames& entry : entries) {
            own.push_back(Upper(entry.name));
            dos.push_back(Upper(entry.shortName));
        }
    }
    // The entry that a name opens: the one whose own name it is, else the
    // first whose 8.3 name it is; -1 for none.
    int Opened(const std::wstring& upper) const
    {
        for (std::size_t i = 0; i < own.size(); ++i) {
            if (own[i] == upper)
                return static_cast<int>(i);
        }
        for (std::size_t i = 0; i < dos.size(); ++i) {
            if (!dos[i].empty() && dos[i] == upper)
                return static_cast<int>(i);
        }
        return -1;
    }
    // How many entries answer to the name, by their own or their 8.3 name.
    int Answering(const std::wstring& upper) const
    {
        int answering = 0;
        for (std::size_t i = 0; i < own.size(); ++i)
            answering += own[i] == upper || (!dos[i].empty() && dos[i] == upper) ? 1 : 0;
        return answering;
    }
};

// The listing, one entry a line, with what is not ASCII as \uXXXX.
std::string Described(const std::vector<EntryNames>& entries)
{
    std::string text;
    const auto put = [&text](const std::wstring& name) {
        for (wchar_t c : name) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04X", static_cast<unsigned>(c));
            text += c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string(escaped);
        }
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        text += "\n  " + std::to_string(i) + (entries[i].folder ? " folder " : " file ");
        put(entries[i].name);
        text += " | ";
        put(entries[i].shortName);
    }
    return text;
}

// What the names that the merge would pass for the folder's PDF files do.
struct Verdict {
    std::string fault;      // what is wrong with them; "" where nothing is
    bool failed = false;    // the row fails: an input has no name to pass
    int shortPassed = 0;    // inputs passed by their 8.3 name
    int sharedShort = 0;    // inputs whose 8.3 name other entries answer to as well
};

// What is wrong with them; the counts go into verdict.
std::string Fault(const std::vector<EntryNames>& entries, Verdict& verdict)
{
    const FolderAnswers answers = AnswersOf(entries);
    const Folder folder(entries);
    std::vector<int> inputs, opened;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const EntryNames& entry = entries[i];
        if (entry.folder || !OwnNameMatches(entry.name, "*.pdf"))
            continue;
        inputs.push_back(static_cast<int>(i));
        const std::wstring& shortName = folder.dos[i];
        const auto at = [i]() { return "entry " + std::to_string(i) + ": "; };
        Text failure, own;
        const Text passed = InputName(answers, entry, failure);
        const bool spellable = ToAnsi(entry.name, own);
        const int answering = shortName.empty() ? 0 : folder.Answering(shortName);
        const bool soleShortName = answering == 1 && folder.Opened(shortName) == static_cast<int>(i);
        verdict.sharedShort += answering > 1 ? 1 : 0;
        if (passed.empty()) {
            if (failure.empty())
                return at() + "no name passed, and no reason";
            if (spellable || soleShortName)
                return at() + "no name passed, though it has one that may be: " + failure;
            verdict.failed = true;
            continue;
        }
        if (!failure.empty())
            return at() + "a name passed with a reason: " + failure;
        // As the system takes the name from the command line.
        const std::wstring wide = Upper(ToWide(passed));
        const int reached = folder.Opened(wide);
        if (reached != static_cast<int>(i))
            return at() + "passed " + passed + ", which opens entry " + std::to_string(reached);
        if (wide != folder.own[i]) {
            if (wide != shortName)
                return at() + "passed " + passed + ", neither of its names";
            if (answering != 1)
                return at() + "passed its 8.3 name " + passed + ", which " + std::to_string(answering) +
                       " entries answer to";
            ++verdict.shortPassed;
        }
        opened.push_back(reached);
    }
    if (verdict.failed)
        return std::string();
    std::sort(opened.begin(), opened.end());
    if (opened != inputs)
        return "the files read are not the folder's PDF files, each once";
    return std::string();
}

Verdict Judged(const std::vector<EntryNames>& entries)
{
    Verdict verdict;
    verdict.fault = Fault(entries, verdict);
    return verdict;
}

unsigned SeedOfRun()
{
    char given[32] = "";
    if (GetEnvironmentVariableA("QUORVANE_TEST_SEED", given, sizeof(given)) > 0)
        return static_cast<unsigned>(std::strtoul(given, NULL, 10));
    return static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

TEST_CASE("over thousands of generated listings, each PDF file is read once by a name that leads to it, or the row fails for a file that has none")
{
    const unsigned seed = SeedOfRun();
    INFO("QUORVANE_TEST_SEED=" << seed << " replays these listings");
    Random random(seed);
    int failedRows = 0, shortPassed = 0, sharedShort = 0;
    for (int listing = 0; listing < 3000; ++listing) {
        const std::vector<EntryNames> entries = Listing(random);
        INFO("listing " << listing << ":" << Described(entries));
        const Verdict verdict = Judged(entries);
        REQUIRE(verdict.fault == "");
        failedRows += verdict.failed ? 1 : 0;
        shortPassed += verdict.shortPassed;
        sharedShort += verdict.sharedShort;
    }
    // The listings held all three, or a generator that stopped making them
    // would pass unseen.
    CHECK(failedRows > 0);
    CHECK(shortPassed > 0);
    CHECK(sharedShort > 0);
}
