#include "support/temp_folder.h"

#include <windows.h>

#include <stdexcept>

#include "sys/paths.h"

TempFolder::TempFolder()
{
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, temp);
    // n is 0 on failure and the needed size when temp is too small; in either case temp cannot be
    // used.
    if (n == 0 || n >= MAX_PATH)
        throw std::runtime_error("no temporary folder");
    // The counter is shared by every TempFolder in the process, so names differ within one run; a
    // name left by an earlier process with the same id is passed over by trying the next number.
    static unsigned counter = 0;
    for (;;) {
        path_ = std::string(temp) + "qv" + std::to_string(GetCurrentProcessId()) + "_" +
                std::to_string(++counter);
        if (CreateDirectoryA(path_.c_str(), NULL))
            return;
        // Only an existing name retries; any other failure throws.
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot create " + path_);
    }
}

TempFolder::~TempFolder()
{
    RemoveTree(path_);
}

std::string TempFolder::MakeFolder(const std::string& name) const
{
    std::string full = *this / name;
    // Fails when a parent folder is missing or the name already exists; no parents are made.
    if (!CreateDirectoryA(full.c_str(), NULL))
        throw std::runtime_error("cannot create folder " + full);
    return full;
}

std::string TempFolder::MakeFile(const std::string& name) const
{
    std::string full = *this / name;
    // CREATE_NEW fails on an existing file rather than emptying it.
    HANDLE file = CreateFileA(full.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create file " + full);
    CloseHandle(file);
    return full;
}

std::string ShortForm(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH] = L"";
    // n is the length on success, 0 on failure (also for a path that does not exist), or the
    // needed size when the buffer is too small, which also counts as failure here.
    DWORD n = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return "";
    char ansi[MAX_PATH * 2] = "";
    WideCharToMultiByte(CP_ACP, 0, buffer, -1, ansi, sizeof(ansi), NULL, NULL);
    return ansi;
}

std::string TempFolder::MakeFolderW(const std::wstring& name) const
{
    const std::wstring full = ToWide(path_) + L"\\" + name;
    if (!CreateDirectoryW(full.c_str(), NULL))
        throw std::runtime_error("cannot create a folder in " + path_);
    return ShortForm(full);
}

std::string TempFolder::MakeFileW(const std::wstring& name) const
{
    const std::wstring full = ToWide(path_) + L"\\" + name;
    HANDLE file = CreateFileW(full.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create a file in " + path_);
    CloseHandle(file);
    return ShortForm(full);
}

namespace {

// The long-path form of a full path, which the wide calls take past MAX_PATH.
std::wstring AnyLength(const std::wstring& path)
{
    // A path that already has the prefix is kept as it is, so the call can be applied twice.
    return path.compare(0, 4, L"\\\\?\\") == 0 ? path : L"\\\\?\\" + path;
}

}  // namespace

std::string TempFolder::MakeDeepFolder(const std::string& component, size_t length) const
{
    std::string deep = path_;
    // Each pass adds and creates one component, so the result is the first depth at or past
    // length: a 20-character path_, component "abcd" and length 30 go 20 → 25 → 30 and stop.
    while (deep.size() < length) {
        deep += "\\" + component;
        if (!CreateDirectoryW(AnyLength(ToWide(deep)).c_str(), NULL))
            throw std::runtime_error("cannot create folder " + deep);
    }
    return deep;
}

void MakeFileAnyLength(const std::string& path)
{
    HANDLE file = CreateFileW(AnyLength(ToWide(path)).c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create file " + path);
    CloseHandle(file);
}

namespace {

// Wide, so that names the code page cannot spell go too; through the
// long-path form, so that deep folders go too.
void RemoveTreeW(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    // Attributes are reset before deleting, so read-only files and folders go too.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(path.c_str());
        return;
    }
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = entry.cFileName;
            // Skipping . and .. keeps the recursion from walking back into the folder itself or
            // its parent.
            if (name != L"." && name != L"..")
                RemoveTreeW(path + L"\\" + name);
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    // The folder is removed after its entries; failures along the way are not checked, so the rest
    // of the tree is still tried.
    RemoveDirectoryW(path.c_str());
}

}  // namespace

void RemoveTree(const std::string& path)
{
    RemoveTreeW(AnyLength(ToWide(path)));
}

std::vector<std::string> NamesInDirectoryOrder(const std::string& folder, const char* pattern, bool folders)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "\\" + pattern).c_str(), &entry);
    // A missing folder or no match gives an empty list.
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = entry.cFileName;
        bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder == folders && name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return names;
}

void SettleAccessTimes(const std::string& path)
{
    // Lists each prefix that ends before a backslash, then the whole path: C:\a\b lists C:, C:\a
    // and C:\a\b. Only the act of listing matters; the names are discarded.
    for (std::string::size_type end = path.find('\\'); ; end = path.find('\\', end + 1)) {
        NamesInDirectoryOrder(end == std::string::npos ? path : path.substr(0, end), "*", true);
        if (end == std::string::npos)
            return;
    }
}

std::string TestProgramFolder()
{
    char module[MAX_PATH] = "";
    GetModuleFileNameA(NULL, module, MAX_PATH);
    std::string path(module);
    // Cuts at the last backslash, dropping the program's file name.
    return path.substr(0, path.rfind('\\'));
}
