// Stands in for pdftk.exe where the real one cannot run: under Wine, beside
// quorvane.exe, it hands its arguments to Debian's pdftk, with every Windows
// path (8.3 short names included, and paths from its current directory as
// .\name) turned into its Unix path, waits for it
// and ends with its exit code. What pdftk prints goes to the bridge's own
// standard error, as it would from the real pdftk.exe. A test and run tool,
// not part of the product.
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/wine_unix.h"

namespace {

std::string Text(const wchar_t* wide, UINT codePage)
{
    int n = WideCharToMultiByte(codePage, 0, wide, -1, NULL, 0, NULL, NULL);
    std::string text(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(codePage, 0, wide, -1, &text[0], n, NULL, NULL);
    return text;
}

// "X:\..." or "X:/...", or a path from the root of the current drive.
bool IsWindowsPath(const wchar_t* arg)
{
    if (arg[0] != 0 && arg[1] == L':' && (arg[2] == L'\\' || arg[2] == L'/'))
        return true;
    return arg[0] == L'\\';
}

// ".\..." or "..\...": a path from the bridge's current directory, which
// the Unix side does not share.
bool IsRelativePath(const std::wstring& arg)
{
    return arg.compare(0, 2, L".\\") == 0 || arg.compare(0, 3, L"..\\") == 0;
}

std::wstring FullPath(const wchar_t* arg)
{
    const DWORD needed = GetFullPathNameW(arg, 0, NULL, NULL);
    std::wstring full(needed, L'\0');
    const DWORD written = needed > 0 ? GetFullPathNameW(arg, needed, &full[0], NULL) : 0;
    full.resize(written < needed ? written : 0);
    return full;
}

// A path handed over as its Unix path, and the argument it came from.
struct MappedPath {
    std::string unixPath, given;
};

// pdftk prints the paths it was given: put back the arguments that the
// bridge was given, as the real pdftk.exe would print them.
std::string AsGiven(std::string printed, std::vector<MappedPath> mapped)
{
    // Longest first: a path may begin another (a.pdf, a.pdf.pdf).
    std::sort(mapped.begin(), mapped.end(),
              [](const MappedPath& a, const MappedPath& b) { return a.unixPath.size() > b.unixPath.size(); });
    for (const MappedPath& path : mapped) {
        if (path.unixPath.empty())
            continue;
        for (std::string::size_type at = printed.find(path.unixPath); at != std::string::npos;
             at = printed.find(path.unixPath, at + path.given.size()))
            printed.replace(at, path.unixPath.size(), path.given);
    }
    return printed;
}

std::wstring Upper(std::wstring name)
{
    if (!name.empty())
        CharUpperBuffW(&name[0], static_cast<DWORD>(name.size()));
    return name;
}

// The entries of one folder by the names that reach them, as Wine resolves
// a name: its own name first, else the first entry in the folder's order
// whose 8.3 name it is.
struct FolderNames {
    std::string unixFolder;
    std::map<std::wstring, std::wstring> byOwnName, byShortName;
};

// Wine looks an 8.3 name up by hashing the folder's names until one
// matches: for thousands of inputs in one folder that takes seconds, which
// pdftk.exe on Windows never pays. The bridge lists each folder once.
std::string UnixPathOf(const std::wstring& path, std::map<std::wstring, FolderNames>& folders)
{
    const std::wstring::size_type separator = path.find_last_of(L'\\');
    const std::wstring name = separator == std::wstring::npos ? path : path.substr(separator + 1);
    if (separator == std::wstring::npos || name.find(L'~') == std::wstring::npos)
        return UnixPath(Text(path.c_str(), CP_ACP));
    const std::wstring folder = path.substr(0, separator);
    std::map<std::wstring, FolderNames>::iterator known = folders.find(Upper(folder));
    if (known == folders.end()) {
        FolderNames names;
        names.unixFolder = UnixPath(Text(folder.c_str(), CP_ACP));
        WIN32_FIND_DATAW entry;
        HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                names.byOwnName.emplace(Upper(entry.cFileName), entry.cFileName);
                if (*entry.cAlternateFileName)
                    names.byShortName.emplace(Upper(entry.cAlternateFileName), entry.cFileName);
            } while (FindNextFileW(search, &entry));
            FindClose(search);
        }
        known = folders.emplace(Upper(folder), names).first;
    }
    const FolderNames& names = known->second;
    std::map<std::wstring, std::wstring>::const_iterator found = names.byOwnName.find(Upper(name));
    if (found == names.byOwnName.end())
        found = names.byShortName.find(Upper(name));
    if (names.unixFolder.empty() || found == names.byShortName.end())
        return UnixPath(Text(path.c_str(), CP_ACP));
    return names.unixFolder + "/" + Text(found->second.c_str(), CP_UTF8);
}

void CopyToStandardError(const char* path, const std::vector<MappedPath>& mapped)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    std::string printed;
    char buffer[4096];
    DWORD read = 0, written = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, NULL) && read > 0)
        printed.append(buffer, read);
    CloseHandle(file);
    printed = AsGiven(printed, mapped);
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error != NULL && error != INVALID_HANDLE_VALUE && !printed.empty())
        WriteFile(error, printed.data(), static_cast<DWORD>(printed.size()), &written, NULL);
}

}  // namespace

// wmain: the C runtime splits the wide command line by the Windows rules.
// Not CommandLineToArgvW: loading shell32 would double the start of every
// merge under Wine, which the benchmark counts against the tool.
int wmain(int count, wchar_t** args)
{
    // pdftk runs on the Unix side, whose output does not reach the Windows
    // handles: a file takes it and is copied over afterwards.
    char folder[MAX_PATH] = "", printed[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, folder);
    GetTempFileNameA(folder, "pbr", 0, printed);
    std::vector<std::string> unixArgs = {"/bin/sh", "-c", "out=$1; shift; exec \"$@\" >\"$out\" 2>&1", "sh",
                                         UnixPath(printed), "/usr/bin/pdftk"};
    std::vector<MappedPath> mapped;
    std::map<std::wstring, FolderNames> folders;
    for (int i = 1; i < count; ++i) {
        const bool relative = IsRelativePath(args[i]);
        const bool path = relative || IsWindowsPath(args[i]);
        std::string arg = path ? UnixPathOf(relative ? FullPath(args[i]) : std::wstring(args[i]), folders)
                               : Text(args[i], CP_UTF8);
        if (arg.empty() && args[i][0] != 0)
            return 3;  // a path that Wine cannot map
        if (path)
            mapped.push_back({arg, Text(args[i], CP_ACP)});
        unixArgs.push_back(arg);
    }
    int code = RunUnix(unixArgs);
    CopyToStandardError(printed, mapped);
    DeleteFileA(printed);
    return code < 0 ? 4 : code;
}
