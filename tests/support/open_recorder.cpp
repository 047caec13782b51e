/*
 * Points the shell's open command for the given file classes at a recorder program in the test
 * folder, which logs each path it is asked to open, and puts the earlier registry values back
 * afterwards. The constructor writes one ProgID whose command passes the log path and %1. It then
 * saves each class's default value and redirects it. The destructor restores or removes those
 * values and deletes the ProgID. Opened and Clear first wait for running recorders to end, so the
 * log is complete when it is read or deleted.
 */
#include "support/open_recorder.h"

#include <windows.h>

#include <fstream>

#include "support/temp_folder.h"
#include "support/waits.h"

namespace {

const wchar_t kProgId[] = L"QuorvaneTest.Recorder";
const wchar_t kClasses[] = L"Software\\Classes\\";

std::wstring Wide(const std::string& text, UINT codePage)
{
    // With -1 the count includes the terminating null, so n - 1 characters are kept; a failed
    // conversion (n == 0) gives an empty string.
    const int n = MultiByteToWideChar(codePage, 0, text.c_str(), -1, NULL, 0);
    std::wstring wide(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1)
        MultiByteToWideChar(codePage, 0, text.c_str(), -1, &wide[0], n);
    return wide;
}

bool ReadDefault(const std::wstring& key, std::wstring& value)
{
    wchar_t buffer[1024] = L"";
    // RegGetValueW takes the size in bytes, not characters.
    DWORD size = sizeof(buffer);
    // A null value name reads the key's default value; when it is missing, value stays as it was
    // and the result is false.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), NULL, RRF_RT_REG_SZ, NULL, buffer, &size) != ERROR_SUCCESS)
        return false;
    value = buffer;
    return true;
}

void WriteDefault(const std::wstring& key, const std::wstring& value)
{
    HKEY handle = NULL;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &handle, NULL) !=
        ERROR_SUCCESS)
        return;
    // The byte count includes the terminating null that REG_SZ data carries.
    RegSetValueExW(handle, NULL, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
}

}  // namespace

RecordingAssociation::RecordingAssociation(const std::vector<std::wstring>& classes)
{
    const std::wstring folder = Wide(TestProgramFolder(), CP_ACP);
    log_ = folder + L"\\open-recorder.log";
    // Starts from an empty log, so Opened shows only what this holder caused.
    DeleteFileW(log_.c_str());
    // Quotes both paths and %1 so paths with spaces arrive as single arguments; folder C:\t gives
    // "C:\t\open_recorder.exe" "C:\t\open-recorder.log" "%1".
    const std::wstring command = L"\"" + folder + L"\\open_recorder.exe\" \"" + log_ + L"\" \"%1\"";
    WriteDefault(std::wstring(kClasses) + kProgId + L"\\shell\\open\\command", command);
    for (const std::wstring& name : classes) {
        // An extension names the class that opens it; a class such as
        // Folder has the command itself.
        const bool extension = !name.empty() && name[0] == L'.';
        Saved saved;
        saved.key = std::wstring(kClasses) + name + (extension ? L"" : L"\\shell\\open\\command");
        // existed decides whether the destructor writes the old value back or removes the one
        // written here.
        saved.existed = ReadDefault(saved.key, saved.value);
        saved_.push_back(saved);
        WriteDefault(saved.key, extension ? std::wstring(kProgId) : command);
    }
}

RecordingAssociation::~RecordingAssociation()
{
    // Waits for recorders still running, so none writes to the log after it is deleted.
    WaitForProgramToEnd(TestProgramFolder() + "\\open_recorder.exe");
    for (const Saved& saved : saved_) {
        if (saved.existed) {
            WriteDefault(saved.key, saved.value);
        } else {
            HKEY handle = NULL;
            // Only the default value is removed; the key itself stays.
            if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, saved.key.c_str(), 0, KEY_SET_VALUE, &handle) == ERROR_SUCCESS) {
                RegDeleteValueW(handle, NULL);
                RegCloseKey(handle);
            }
        }
    }
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(kClasses) + kProgId).c_str());
    DeleteFileW(log_.c_str());
}

std::vector<std::wstring> RecordingAssociation::Opened() const
{
    WaitForProgramToEnd(TestProgramFolder() + "\\open_recorder.exe");
    std::vector<std::wstring> opened;
    std::ifstream log(log_.c_str(), std::ios::binary);
    std::string line;
    // Each line is one opened path, read as UTF-8.
    while (std::getline(log, line))
        opened.push_back(Wide(line, CP_UTF8));
    return opened;
}

void RecordingAssociation::Clear() const
{
    WaitForProgramToEnd(TestProgramFolder() + "\\open_recorder.exe");
    DeleteFileW(log_.c_str());
}

std::wstring FullLongPath(const std::wstring& path)
{
    wchar_t full[MAX_PATH * 2] = L"";
    // When a step fails, the function returns the best spelling it has so far.
    if (GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, NULL) == 0)
        return path;
    wchar_t longPath[MAX_PATH * 2] = L"";
    if (GetLongPathNameW(full, longPath, MAX_PATH * 2) == 0)
        return full;
    // Lowercased so that two spellings of one file compare equal.
    CharLowerW(longPath);
    return longPath;
}
