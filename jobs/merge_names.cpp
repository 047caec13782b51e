#include "jobs/merge_names.h"

#include <windows.h>

#include <algorithm>

#include "jobs/reason_texts.h"
#include "sys/paths.h"

namespace {

// The entries that answer to a name, each once.
std::vector<std::size_t> Answering(const FolderAnswers& folder, const std::wstring& name)
{
    std::vector<std::size_t> found;
    const auto range = folder.byName.equal_range(UpperName(name));
    for (auto it = range.first; it != range.second; ++it) {
        if (std::find(found.begin(), found.end(), it->second) == found.end())
            found.push_back(it->second);
    }
    return found;
}

std::wstring FolderKey(const Text& folder)
{
    return UpperName(ToWide(FolderBase(folder)));
}

// Where each name of a path stands, after its root (a drive, or the server
// and share of a network path), walking by characters of the code page.
struct Span {
    Text::size_type begin, end;
};

std::vector<Span> NamesOf(const Text& path)
{
    Text::size_type start = 0;
    if (path.size() >= 2 && path[1] == ':') {
        start = 2;
    } else if (path.compare(0, 2, "\\\\") == 0) {
        const Text::size_type server = path.find('\\', 2);
        const Text::size_type share = server == Text::npos ? Text::npos : path.find('\\', server + 1);
        start = share == Text::npos ? path.size() : share;
    }
    std::vector<Span> names;
    Text::size_type begin = start;
    for (Text::size_type i = start; i <= path.size();) {
        if (i == path.size() || path[i] == '\\') {
            if (i > begin)
                names.push_back({begin, i});
            begin = ++i;
            continue;
        }
        i += IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < path.size() ? 2 : 1;
    }
    return names;
}

// Every 8.3 name holds "~", whoever made it (Windows, Wine, Samba): a name
// without one is its entry's own.
bool MayBeShortName(const Text& name)
{
    return name.find('~') != Text::npos;
}

}  // namespace

FolderAnswers AnswersOf(const std::vector<EntryNames>& entries)
{
    FolderAnswers answers;
    answers.entries = entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        answers.byName.emplace(UpperName(entries[i].name), i);
        if (!entries[i].shortName.empty() && !SameName(entries[i].shortName, entries[i].name))
            answers.byName.emplace(UpperName(entries[i].shortName), i);
    }
    return answers;
}

NameFacts ShortNameFacts(const FolderAnswers& folder, const EntryNames& entry)
{
    Text spelled;
    NameFacts facts = {!entry.shortName.empty(), 0, false, ToAnsi(entry.name, spelled)};
    if (!facts.hasShortName)
        return facts;
    const std::vector<std::size_t> answering = Answering(folder, entry.shortName);
    facts.answering = static_cast<int>(answering.size());
    facts.leadsBack = answering.size() == 1 && SameName(folder.entries[answering[0]].name, entry.name);
    return facts;
}

Text InputName(const FolderAnswers& folder, const EntryNames& entry, Text& failure)
{
    // Its own name, with "?" for what the code page lacks, where it cannot
    // spell it.
    Text own;
    const bool spellable = ToAnsi(entry.name, own);
    if (entry.shortName.empty()) {
        if (!spellable)
            failure = NoNameReason(own, Text(), {false, 0, false, false}, false);
        return spellable ? own : Text();
    }
    const NameFacts facts = ShortNameFacts(folder, entry);
    Text shortName;
    ToAnsi(entry.shortName, shortName);
    switch (ChooseName(facts)) {
    case PassShortName: return shortName;
    case PassLongName: return own;
    case NoNameToPass: break;
    }
    failure = NoNameReason(own, shortName, facts, false);
    return Text();
}

const FolderAnswers& AnswersIn(NameCheck& check, const Text& folder)
{
    const std::wstring key = FolderKey(folder);
    std::map<std::wstring, FolderAnswers>::iterator found = check.folders.find(key);
    if (found == check.folders.end())
        found = check.folders.emplace(key, AnswersOf(ListFolder(folder).entries)).first;
    return found->second;
}

void KnowListing(NameCheck& check, const Text& folder, const std::vector<EntryNames>& entries)
{
    check.folders[FolderKey(folder)] = AnswersOf(entries);
}

namespace {

Text WorkOutSoundShortPath(NameCheck& check, const Text& path, Text& failure)
{
    const Text shortPath = ShortPath(path);
    if (shortPath.empty())
        return Text();
    const std::vector<Span> shortNames = NamesOf(shortPath), givenNames = NamesOf(path);
    // The path as given names the entries; where it has another shape
    // (".." in it), its short form does.
    const bool paired = shortNames.size() == givenNames.size();
    Text sound = shortPath;
    long shift = 0;
    for (std::size_t i = 0; i < shortNames.size(); ++i) {
        const Span at = shortNames[i];
        const Text shortName = shortPath.substr(at.begin, at.end - at.begin);
        const Text given = paired ? path.substr(givenNames[i].begin, givenNames[i].end - givenNames[i].begin)
                                  : shortName;
        if (!MayBeShortName(shortName) && !MayBeShortName(given))
            continue;
        const Text::size_type begin = static_cast<Text::size_type>(static_cast<long>(at.begin) + shift);
        const FolderAnswers& folder = AnswersIn(check, sound.substr(0, begin));
        const std::vector<std::size_t> named = Answering(folder, ToWide(given));
        if (named.empty())
            return Text();
        if (named.size() > 1) {
            // A row that a scan reached through an 8.3 name that another
            // entry has too: which of them it found, nothing tells.
            failure = AmbiguousNameReason(given);
            return Text();
        }
        // The name the short form gives it, as if the listing had.
        const EntryNames& entry = folder.entries[named[0]];
        const NameFacts facts = ShortNameFacts(folder, {entry.name, ToWide(shortName)});
        Text spelled;
        ToAnsi(entry.name, spelled);
        switch (ChooseName(facts)) {
        case PassShortName:
            break;
        case PassLongName:
            sound.replace(begin, shortName.size(), spelled);
            shift += static_cast<long>(spelled.size()) - static_cast<long>(shortName.size());
            break;
        case NoNameToPass:
            failure = NoNameReason(spelled, shortName, facts, true);
            return Text();
        }
    }
    return sound;
}

}  // namespace

Text SoundShortPath(NameCheck& check, const Text& path, Text& failure)
{
    const std::wstring key = UpperName(ToWide(path));
    std::map<std::wstring, NameCheck::Named>::const_iterator known = check.paths.find(key);
    if (known != check.paths.end()) {
        failure = known->second.failure;
        return known->second.sound;
    }
    failure.clear();
    const Text sound = WorkOutSoundShortPath(check, path, failure);
    // A path that does not exist (yet) is asked again: an output folder may
    // be made while the run goes on.
    if (!sound.empty() || !failure.empty())
        check.paths[key] = {sound, failure};
    return sound;
}

bool OpensAnother(NameCheck& check, const Text& folder, const Text& name, const std::wstring& realName)
{
    if (!MayBeShortName(name))
        return false;
    const FolderAnswers& answers = AnswersIn(check, folder);
    const std::wstring wide = ToWide(name);
    for (std::size_t entry : Answering(answers, wide)) {
        const std::wstring& own = answers.entries[entry].name;
        if (!SameName(own, wide) && (realName.empty() || !SameName(own, realName)))
            return true;
    }
    return false;
}
