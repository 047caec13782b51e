#include "sys/pdftk_search.h"

#include <windows.h>

#include "sys/paths.h"

namespace {

void (*probeHook)(const std::wstring& folder) = NULL;

const wchar_t kPdftk[] = L"\\pdftk.exe";
// Where the PDFtk Server installer puts pdftk.exe and its libiconv2.dll.
const wchar_t kServerBin[] = L"\\PDFtk Server\\bin";

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

bool IsDriveLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// "X:\..." or "\\server\share...": the same place whatever the current
// folder and drive are. "\dir" and "X:dir" hang on the current drive and
// folder; the device forms "\\?\" and "\\.\" are no folder of a PATH.
bool IsAbsolutePath(const std::wstring& path)
{
    if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && IsSeparator(path[2]))
        return true;
    return path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2]) &&
           path[2] != L'?' && path[2] != L'.';
}

// The entries of a PATH value; a ";" inside double quotes belongs to its
// entry.
std::vector<std::wstring> PathEntries(const std::wstring& path)
{
    std::vector<std::wstring> entries(1);
    bool quoted = false;
    for (wchar_t c : path) {
        if (c == L'"')
            quoted = !quoted;
        if (c == L';' && !quoted)
            entries.push_back(std::wstring());
        else
            entries.back() += c;
    }
    return entries;
}

// The folder that a PATH entry or a Program Files value names, without its
// quotes, surrounding blanks and trailing separators ("C:\" gives "C:",
// which the program's name then follows); "" when it is not absolute.
std::wstring FolderOf(const std::wstring& given)
{
    std::wstring folder;
    for (wchar_t c : given) {
        if (c != L'"')
            folder += c;
    }
    const std::wstring::size_type first = folder.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return std::wstring();
    folder = folder.substr(first, folder.find_last_not_of(L" \t") - first + 1);
    if (!IsAbsolutePath(folder))
        return std::wstring();
    while (IsSeparator(folder.back()))
        folder.pop_back();
    return folder;
}

void AddOnce(std::vector<std::wstring>& folders, const std::wstring& folder)
{
    for (const std::wstring& known : folders) {
        if (SameName(known, folder))
            return;
    }
    folders.push_back(folder);
}

std::wstring EnvironmentValue(const wchar_t* name)
{
    const DWORD needed = GetEnvironmentVariableW(name, NULL, 0);
    if (needed == 0)
        return std::wstring();
    std::wstring value(needed, L'\0');
    const DWORD written = GetEnvironmentVariableW(name, &value[0], needed);
    // The value may have changed between the two calls.
    if (written == 0 || written >= needed)
        return std::wstring();
    value.resize(written);
    return value;
}

// The folder as the ANSI calls reach it: its own spelling, else its short
// form, but only where that leads back to this very folder (short names,
// Wine's as a NAS's, may be shared by two entries of a folder); "" when it
// cannot be reached.
Text SpelledFolder(const std::wstring& folder)
{
    Text spelled;
    if (ToAnsi(folder, spelled))
        return spelled;
    spelled = SpellablePath(folder);
    if (!SameName(LongPathOf(ToWide(spelled)), LongPathOf(folder)))
        return Text();
    return spelled;
}

}  // namespace

std::vector<std::wstring> PdftkFolders(const std::wstring& toolFolder, const std::wstring& path,
                                       const std::vector<std::wstring>& programFilesFolders)
{
    std::vector<std::wstring> folders;
    if (!toolFolder.empty())
        folders.push_back(toolFolder);
    for (const std::wstring& entry : PathEntries(path)) {
        const std::wstring folder = FolderOf(entry);
        if (!folder.empty())
            AddOnce(folders, folder);
    }
    for (const std::wstring& programFiles : programFilesFolders) {
        const std::wstring folder = FolderOf(programFiles);
        if (!folder.empty())
            AddOnce(folders, folder + kServerBin);
    }
    return folders;
}

Text FindPdftkFolder()
{
    const Text tool = RunDirectory();
    const std::wstring toolWide = ToWide(tool);
    const std::vector<std::wstring> folders =
        PdftkFolders(toolWide, EnvironmentValue(L"PATH"),
                     {EnvironmentValue(L"ProgramFiles"), EnvironmentValue(L"ProgramFiles(x86)"),
                      EnvironmentValue(L"ProgramW6432")});
    for (const std::wstring& folder : folders) {
        if (probeHook != NULL)
            probeHook(folder);
        if (!FileExists(folder + kPdftk))
            continue;
        // Beside the tool it is named as it always was.
        if (!tool.empty() && folder == toolWide)
            return tool;
        const Text spelled = SpelledFolder(folder);
        if (!spelled.empty())
            return spelled;
    }
    return Text();
}

void SetProbeHook(void (*hook)(const std::wstring& folder))
{
    probeHook = hook;
}
