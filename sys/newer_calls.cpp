/*
 * Reaches calls that older Windows lacks through GetProcAddress at run time, each with a fallback.
 * Lookup searches only modules already loaded, so it loads and frees nothing. WindowDpi falls back
 * to SystemDpi, and SystemDpi to 96; RestrictDllSearch falls back to SetDllDirectoryW.
 */
#include "sys/newer_calls.h"

namespace {

// Not in every SDK's headers for Windows 7.
const DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

typedef UINT(WINAPI* GetDpiForWindowCall)(HWND);
typedef BOOL(WINAPI* SetDefaultDllDirectoriesCall)(DWORD);

// A system DLL that every Win32 program has loaded already.
FARPROC Lookup(const char* module, const char* name)
{
    HMODULE loaded = GetModuleHandleA(module);
    return loaded != NULL ? GetProcAddress(loaded, name) : NULL;
}

template <typename Call>
Call LookupCall(const char* module, const char* name)
{
    return reinterpret_cast<Call>(reinterpret_cast<void*>(Lookup(module, name)));
}

}  // namespace

UINT SystemDpi()
{
    HDC screen = GetDC(NULL);
    const int dpi = screen != NULL ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != NULL)
        ReleaseDC(NULL, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

UINT WindowDpi(HWND window)
{
    // Looked up once, at the first call; if the export is missing the pointer stays NULL and each
    // call goes to SystemDpi.
    static const GetDpiForWindowCall getDpiForWindow =
        LookupCall<GetDpiForWindowCall>("user32.dll", "GetDpiForWindow");
    const UINT dpi = getDpiForWindow != NULL ? getDpiForWindow(window) : 0;
    return dpi != 0 ? dpi : SystemDpi();
}

bool RestrictDllSearch()
{
    // Looked up anew on each call; if it is missing or fails, SetDllDirectoryW is tried.
    const SetDefaultDllDirectoriesCall setDefaultDllDirectories =
        LookupCall<SetDefaultDllDirectoriesCall>("kernel32.dll", "SetDefaultDllDirectories");
    if (setDefaultDllDirectories != NULL && setDefaultDllDirectories(kSearchSystem32))
        return true;
    return SetDllDirectoryW(L"") != FALSE;
}
