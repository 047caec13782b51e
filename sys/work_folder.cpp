#include "sys/work_folder.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "sys/paths.h"

namespace {

const wchar_t kRootName[] = L"Quorvane";
const wchar_t kLockSuffix[] = L".lock";

Text workFolder;
bool workFolderMade = false;
unsigned long workFiles = 0;
Text (*workFolderNaming)(const Text& folder) = ShortPath;

std::wstring WideRoot()
{
    wchar_t temp[MAX_PATH + 1] = L"";
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH)
        return std::wstring();
    return std::wstring(temp, n) + kRootName;
}

// Wide, so that folders named in any script go too.
void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring full = path + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(full.c_str());
            }
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

// Opens this tool's lock, which no other program can open or delete while a
// handle to it is open, and which goes with the last one. Inheritable: a
// pdftk that the tool started holds the folder too, after the tool's end.
HANDLE CreateLock(const std::wstring& path)
{
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), NULL, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, 0, &inherit, CREATE_NEW,
                       FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, NULL);
}

Text MakeWorkFolder()
{
    const std::wstring root = WideRoot();
    if (root.empty())
        return Text();
    CreateDirectoryW(root.c_str(), NULL);
    // The process id names it; a name that an ended tool of the same id left
    // is passed over.
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t name[32];
        std::swprintf(name, 32, attempt == 0 ? L"%lx" : L"%lx-%d", GetCurrentProcessId(), attempt);
        const std::wstring folder = root + L"\\" + name;
        // The lock first: another tool's start that sees the folder finds
        // it held.
        HANDLE lock = CreateLock(folder + kLockSuffix);
        if (lock == INVALID_HANDLE_VALUE)
            continue;
        // A folder of that name left by an ended tool may be going at this
        // moment: a new one only.
        if (!CreateDirectoryW(folder.c_str(), NULL)) {
            CloseHandle(lock);
            continue;
        }
        // Kept open until the process ends.
        return SpellablePath(folder);
    }
    return Text();
}

}  // namespace

Text WorkRoot()
{
    const std::wstring root = WideRoot();
    return root.empty() ? Text() : SpellablePath(root);
}

Text WorkFolder()
{
    // Made once: a folder made again for each part would each keep a lock
    // until the tool ends. Where it was made but has no name the ANSI calls
    // take, the merges in steps fail with their reason.
    if (!workFolderMade) {
        const Text made = MakeWorkFolder();
        workFolderMade = !made.empty();
        workFolder = workFolderMade ? workFolderNaming(made) : Text();
    }
    return workFolder;
}

void SetWorkFolderNaming(Text (*naming)(const Text& folder))
{
    workFolderNaming = naming != NULL ? naming : ShortPath;
    workFolderMade = false;
    workFolder.clear();
}

Text NewWorkFile()
{
    const Text folder = WorkFolder();
    if (folder.empty())
        return Text();
    char name[16];
    std::snprintf(name, sizeof(name), "%08lx.pdf", ++workFiles);
    return folder + "\\" + name;
}

void RemoveLeftoverWork()
{
    const std::wstring root = WideRoot();
    if (root.empty())
        return;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((root + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = entry.cFileName;
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == L"." || name == L"..")
            continue;
        // A lock that cannot be deleted is held: its tool, or a merge that
        // tool started, still runs.
        const std::wstring lock = root + L"\\" + name + kLockSuffix;
        if (GetFileAttributesW(lock.c_str()) != INVALID_FILE_ATTRIBUTES && !DeleteFileW(lock.c_str()))
            continue;
        RemoveTree(root + L"\\" + name);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}
