/*
 * Provides three shell and clipboard actions: opening a path with its associated program, showing
 * a file selected in its folder, and putting text on the clipboard as UTF-16. ShowInFolder opens
 * the bare folder through OpenWithShell when the file is gone. It uses explorer.exe's /select
 * switch when the shell's selection call fails.
 */
#include "sys/shell.h"

#include <shellapi.h>
#include <shlobj.h>

#include "sys/paths.h"

namespace {

std::wstring FolderOf(const std::wstring& path)
{
    // Only backslashes count as separators: "C:\a\b.pdf" gives "C:\a", and a path with none comes
    // back whole.
    const std::wstring::size_type separator = path.find_last_of(L'\\');
    return separator == std::wstring::npos ? path : path.substr(0, separator);
}

}  // namespace

bool OpenWithShell(HWND owner, const std::wstring& path)
{
    SHELLEXECUTEINFOW execute = {};
    execute.cbSize = sizeof(execute);
    // No "open with" dialog where nothing is associated: the caller then
    // shows the file in its folder.
    execute.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    execute.hwnd = owner;
    execute.lpVerb = L"open";
    execute.lpFile = path.c_str();
    execute.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&execute) != FALSE;
}

void ShowInFolder(HWND owner, const std::wstring& file)
{
    if (!FileExists(file)) {
        OpenWithShell(owner, FolderOf(file));
        return;
    }
    PIDLIST_ABSOLUTE item = NULL;
    if (SUCCEEDED(SHParseDisplayName(file.c_str(), NULL, &item, 0, NULL))) {
        const HRESULT shown = SHOpenFolderAndSelectItems(item, 0, NULL, 0);
        CoTaskMemFree(item);
        if (SUCCEEDED(shown))
            return;
    }
    // The path is quoted so that spaces in it do not split the argument.
    const std::wstring arguments = L"/select,\"" + file + L"\"";
    ShellExecuteW(owner, L"open", L"explorer.exe", arguments.c_str(), NULL, SW_SHOWNORMAL);
}

bool CopyText(HWND owner, const Text& text)
{
    const std::wstring wide = ToWide(text);
    // Room for the terminating null: a 3-character text takes (3 + 1) * 2 = 8 bytes.
    const SIZE_T bytes = (wide.size() + 1) * sizeof(wchar_t);
    // CF_UNICODETEXT takes movable global memory, and each failure before SetClipboardData frees
    // it here.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == NULL)
        return false;
    void* target = GlobalLock(memory);
    if (target == NULL) {
        GlobalFree(memory);
        return false;
    }
    CopyMemory(target, wide.c_str(), bytes);
    GlobalUnlock(memory);
    if (!OpenClipboard(owner)) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    // The clipboard owns the memory once it has taken it.
    const bool taken = SetClipboardData(CF_UNICODETEXT, memory) != NULL;
    CloseClipboard();
    if (!taken)
        GlobalFree(memory);
    return taken;
}
