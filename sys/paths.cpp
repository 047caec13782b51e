#include "sys/paths.h"

#include <windows.h>
#include <commdlg.h>

namespace {

Text storedRunDirectory;

// Length in bytes of the ANSI character that starts at text[i].
std::string::size_type CharLength(const Text& text, std::string::size_type i)
{
    if (i + 1 < text.size() && IsDBCSLeadByte(static_cast<BYTE>(text[i])))
        return 2;
    return 1;
}

// The position just after the last "\", "/" or ":" by ANSI characters, the
// same separators that GetFileTitleA knows; 0 when there is none.
std::string::size_type LastComponentStart(const Text& path)
{
    std::string::size_type start = 0;
    for (std::string::size_type i = 0; i < path.size(); i += CharLength(path, i)) {
        char c = path[i];
        if (c == '\\' || c == '/' || c == ':')
            start = i + 1;
    }
    return start;
}

}  // namespace

std::string::size_type LastSeparator(const Text& text)
{
    std::string::size_type last = std::string::npos;
    for (std::string::size_type i = 0; i < text.size(); i += CharLength(text, i)) {
        if (text[i] == '\\')
            last = i;
    }
    return last;
}

Text RunDirectoryOf(const Text& modulePath)
{
    std::string::size_type cut = LastSeparator(modulePath);
    if (cut == std::string::npos)
        return Text();
    return modulePath.substr(0, cut);
}

void InitRunDirectory()
{
    // Wide, so that a folder whose name the code page cannot spell is still
    // found, through its short form.
    wchar_t buffer[MAX_PATH] = L"";
    DWORD n = GetModuleFileNameW(NULL, buffer, MAX_PATH);
    storedRunDirectory = RunDirectoryOf(SpellablePath(std::wstring(buffer, n < MAX_PATH ? n : 0)));
    SetCurrentDirectoryA(storedRunDirectory.c_str());
}

Text RunDirectory()
{
    return storedRunDirectory;
}

namespace {

// The short form of an existing wide path, "" when it has none.
std::wstring ShortPathOf(const std::wstring& path)
{
    DWORD needed = GetShortPathNameW(path.c_str(), NULL, 0);
    if (needed == 0)
        return std::wstring();
    std::wstring shortPath(needed, L'\0');
    DWORD written = GetShortPathNameW(path.c_str(), &shortPath[0], needed);
    // The path may have gone or grown between the two calls.
    if (written == 0 || written >= needed)
        return std::wstring();
    shortPath.resize(written);
    return shortPath;
}

// The path in the long-path form that the wide calls take past MAX_PATH;
// "" for a path that has none (relative, or already so).
std::wstring LongPathForm(const std::wstring& wide)
{
    if (wide.size() > 2 && wide[1] == L':' && wide[2] == L'\\')
        return L"\\\\?\\" + wide;
    if (wide.compare(0, 2, L"\\\\") == 0 && wide.compare(0, 4, L"\\\\?\\") != 0)
        return L"\\\\?\\UNC" + wide.substr(1);
    return std::wstring();
}

// The short form of a path of MAX_PATH characters or more, which only the
// wide call reaches, through the long-path prefix.
Text LongShortPath(const Text& path)
{
    const std::wstring prefixed = LongPathForm(ToWide(path));
    if (prefixed.empty())
        return Text();
    std::wstring shortPath = ShortPathOf(prefixed);
    if (shortPath.empty())
        return Text();
    // Back without the prefix, as the callers name paths.
    shortPath = shortPath.compare(0, 8, L"\\\\?\\UNC\\") == 0 ? L"\\" + shortPath.substr(7)
                : shortPath.compare(0, 4, L"\\\\?\\") == 0  ? shortPath.substr(4)
                                                             : shortPath;
    Text spelled;
    return ToAnsi(shortPath, spelled) ? spelled : Text();
}

}  // namespace

Text ShortPath(const Text& path)
{
    if (path.size() >= MAX_PATH && ToWide(path).size() >= MAX_PATH)
        return LongShortPath(path);
    // One call where the short form fits the usual buffer: each call looks
    // every component up on the disk again, which a merge run of thousands
    // of files feels.
    char fitting[MAX_PATH] = "";
    DWORD needed = GetShortPathNameA(path.c_str(), fitting, MAX_PATH);
    if (needed == 0)
        return Text();
    if (needed < MAX_PATH)
        return Text(fitting);
    std::string buffer(needed, ' ');
    DWORD written = GetShortPathNameA(path.c_str(), &buffer[0], needed);
    // The path may have gone or grown between the two calls: then nothing
    // trustworthy was written.
    if (written == 0 || written >= needed)
        return Text();
    return Text(buffer.c_str());
}

Text FileTitle(const Text& path)
{
    char buffer[256] = "";
    // GetFileTitleA still decides which paths the system rejects, but its
    // title drops the part from the last dot when Explorer hides extensions,
    // which would give folders "2020.01" and "2020.02" the same title.
    if (GetFileTitleA(path.c_str(), buffer, 256) != 0)
        return Text();
    Text title = path.substr(LastComponentStart(path));
    if (title.size() > 255)
        return Text();
    return title;
}

Text TrimSpaces(const Text& text)
{
    const unsigned char kIdeographic = 0xA1;
    const std::string::size_type n = text.size();
    auto byteAt = [&text](std::string::size_type i) { return static_cast<unsigned char>(text[i]); };

    std::string::size_type begin = 0;
    while (begin < n) {
        if (byteAt(begin) == ' ')
            begin += 1;
        else if (byteAt(begin) == kIdeographic && begin + 1 < n && byteAt(begin + 1) == kIdeographic)
            begin += 2;
        else
            break;
    }

    // Walk the rest by characters: a byte of 0x80 or above starts a
    // double-byte character, whatever the active code page.
    std::string::size_type end = n;
    std::string::size_type runStart = std::string::npos;
    std::string::size_type i = begin;
    while (i < n) {
        if (byteAt(i) < 0x80) {
            if (byteAt(i) == ' ') {
                if (runStart == std::string::npos)
                    runStart = i;
            } else {
                runStart = std::string::npos;
            }
            i += 1;
        } else if (i + 1 < n) {
            bool blank = byteAt(i) == kIdeographic && byteAt(i + 1) == kIdeographic;
            if (!blank)
                runStart = std::string::npos;
            else if (runStart == std::string::npos)
                runStart = i;
            i += 2;
        } else {
            // A first byte without its second: dropped, the blanks before it kept.
            end = i;
            runStart = std::string::npos;
            i += 1;
        }
    }
    if (runStart != std::string::npos)
        end = runStart;
    return text.substr(begin, end - begin);
}

std::wstring ToWide(const Text& text)
{
    int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), NULL, 0);
    std::wstring wide(n, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return wide;
}

bool ToAnsi(const std::wstring& wide, Text& text)
{
    text.clear();
    if (wide.empty())
        return true;
    BOOL usedDefault = FALSE;
    const int size = static_cast<int>(wide.size());
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, NULL, 0, NULL, NULL);
    if (n <= 0)
        return false;
    text.assign(static_cast<Text::size_type>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, &text[0], n, NULL, &usedDefault);
    // A character that maps to a byte sequence but not back (best fit left
    // aside) is no spelling either.
    return !usedDefault && ToWide(text) == wide;
}

Text SpellableName(const std::wstring& name, const std::wstring& shortName)
{
    Text spelled, shortSpelled;
    if (ToAnsi(name, spelled))
        return spelled;
    if (!shortName.empty() && ToAnsi(shortName, shortSpelled))
        return shortSpelled;
    return spelled;
}

Text SpellablePath(const std::wstring& path)
{
    Text spelled;
    if (ToAnsi(path, spelled))
        return spelled;
    const std::wstring shortPath = ShortPathOf(path);
    if (shortPath.empty())
        return spelled;
    Text shortSpelled;
    return ToAnsi(shortPath, shortSpelled) ? shortSpelled : spelled;
}

std::wstring LongPathOf(const std::wstring& path)
{
    DWORD needed = GetLongPathNameW(path.c_str(), NULL, 0);
    if (needed == 0)
        return path;
    std::wstring longPath(needed, L'\0');
    DWORD written = GetLongPathNameW(path.c_str(), &longPath[0], needed);
    // The path may have gone or grown between the two calls.
    if (written == 0 || written >= needed)
        return path;
    longPath.resize(written);
    return longPath;
}

Text LongPath(const Text& path)
{
    const std::wstring wide = ToWide(path);
    const std::wstring longPath = LongPathOf(wide);
    return longPath == wide ? path : SpellablePath(longPath);
}

std::wstring LongName(const Text& path)
{
    const std::wstring wide = ToWide(path);
    if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES)
        return std::wstring();
    const std::wstring longPath = LongPathOf(wide);
    const std::wstring::size_type cut = longPath.find_last_of(L"\\/");
    return cut == std::wstring::npos ? longPath : longPath.substr(cut + 1);
}

bool SamePath(const Text& a, const Text& b)
{
    // By UTF-16 characters, not ANSI bytes: the case of a GBK character's
    // trail byte must not count.
    return SameName(ToWide(a), ToWide(b));
}

bool SameName(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

bool FolderExists(const std::wstring& path)
{
    const std::wstring longForm = path.size() >= MAX_PATH ? LongPathForm(path) : std::wstring();
    const DWORD attributes = GetFileAttributesW((longForm.empty() ? path : longForm).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring UpperName(const std::wstring& name)
{
    std::wstring upper = name;
    if (!upper.empty())
        CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
    return upper;
}

bool FileExists(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// The folder's identity on its volume, held while its handle is open.
struct FolderIdentity {
    bool known = false;
    DWORD volume = 0, high = 0, low = 0;
};

FolderIdentity IdentityOf(const Text& folder)
{
    FolderIdentity identity;
    // Only its attributes: a folder that others hold open is still known.
    HANDLE handle = CreateFileW(ToWide(folder).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return identity;
    BY_HANDLE_FILE_INFORMATION information;
    // A share whose server tells no identity gives 0 for every folder:
    // that is no identity.
    if (GetFileInformationByHandle(handle, &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        (information.nFileIndexHigh != 0 || information.nFileIndexLow != 0)) {
        identity.known = true;
        identity.volume = information.dwVolumeSerialNumber;
        identity.high = information.nFileIndexHigh;
        identity.low = information.nFileIndexLow;
    }
    CloseHandle(handle);
    return identity;
}

std::wstring WithoutTrailingSeparators(std::wstring path)
{
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

}  // namespace

bool SameFolder(const Text& a, const Text& b)
{
    const FolderIdentity first = IdentityOf(a), second = IdentityOf(b);
    if (first.known && second.known)
        return first.volume == second.volume && first.high == second.high && first.low == second.low;
    // Where a volume tells no identity: the long forms of the two paths.
    return SameName(WithoutTrailingSeparators(LongPathOf(ToWide(a))), WithoutTrailingSeparators(LongPathOf(ToWide(b))));
}
