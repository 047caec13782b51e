/*
 * Carries out the waits declared in waits.h. Each wait polls or blocks until its condition, handle
 * or program holds, and meanwhile dispatches this thread's messages so that windows of the thread
 * keep working. At the deadline it hands one "gave up after N s waiting for …" line to the give-up
 * report. That report is a single function pointer shared by every wait; SetGiveUpReport swaps it,
 * and by default it goes to standard error. WaitForProgramToEnd finds processes by the volume
 * serial number and file index of their image file, not by path text, so a process started through
 * another spelling of the path still counts.
 */
#include "support/waits.h"

#include <tlhelp32.h>

#include <cstdio>

namespace {

// The default report writes one line per give-up, adding the newline that the texts do not carry.
void ToStandardError(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

// Shared by every wait in the process; SetGiveUpReport never leaves it NULL.
void (*giveUpReport)(const std::string&) = ToStandardError;

std::string GaveUp(DWORD deadlineMs, const std::string& what)
{
    // Gives whole seconds, rounded down: the default 60000 ms reads "gave up after 60 s", and a
    // deadline under 1000 ms reads "0 s".
    return "gave up after " + std::to_string(deadlineMs / 1000) + " s waiting for " + what;
}

// Dispatches everything queued for this thread without blocking, so a window of this thread that
// brings the condition about gets its messages during a wait.
void HandleMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// A file as the file system knows it, whatever path leads to it.
struct FileIdentity {
    DWORD volume = 0, high = 0, low = 0;
    bool known = false;
    // Two identities are equal only when both were read, so an unreadable file matches nothing,
    // not even another unreadable one.
    bool operator==(const FileIdentity& other) const
    {
        return known && other.known && volume == other.volume && high == other.high && low == other.low;
    }
};

FileIdentity IdentityOf(const wchar_t* path)
{
    FileIdentity identity;
    // Asks only for attributes and allows every sharing mode, so a running program's image can
    // still be opened here.
    HANDLE file = CreateFileW(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return identity;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(file, &info)) {
        identity.volume = info.dwVolumeSerialNumber;
        identity.high = info.nFileIndexHigh;
        identity.low = info.nFileIndexLow;
        identity.known = true;
    }
    CloseHandle(file);
    return identity;
}

// Handles of the processes whose image is that file, and their ids.
std::vector<HANDLE> ProcessesOf(const FileIdentity& program, std::string& ids)
{
    std::vector<HANDLE> found;
    ids.clear();
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return found;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == GetCurrentProcessId())
            continue;
        // Processes that cannot be opened with these rights are passed over as if unseen.
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (process == NULL)
            continue;
        wchar_t image[MAX_PATH * 4] = L"";
        // The size is given in characters; on success the call sets it to the path's length.
        DWORD size = MAX_PATH * 4;
        // Path texts may differ, for example a short name against a long one, so the comparison is
        // made on file identity.
        if (QueryFullProcessImageNameW(process, 0, image, &size) && IdentityOf(image) == program) {
            // The handle stays open for the caller to wait on and close.
            found.push_back(process);
            ids += " " + std::to_string(entry.th32ProcessID);
        } else {
            CloseHandle(process);
        }
    }
    CloseHandle(snapshot);
    return found;
}

}  // namespace

void SetGiveUpReport(void (*report)(const std::string& text))
{
    // Passing NULL restores the standard-error default, so giveUpReport is never NULL when it is
    // called.
    giveUpReport = report != NULL ? report : ToStandardError;
}

void ReportGiveUp(const std::string& text)
{
    giveUpReport(text);
}

bool WaitUntil(const std::function<bool()>& done, const std::string& what, DWORD deadlineMs,
               const std::function<std::string()>& state)
{
    const DWORD start = GetTickCount();
    for (;;) {
        // Messages are handled before each test of done(), so a condition brought about by this
        // thread's own windows is seen at once.
        HandleMessages();
        if (done())
            return true;
        // Unsigned subtraction keeps spent correct across the wrap of GetTickCount.
        const DWORD spent = GetTickCount() - start;
        if (spent >= deadlineMs) {
            // state() is called only here, once, at give-up.
            ReportGiveUp(GaveUp(deadlineMs, what) + (state ? "; then: " + state() : std::string()));
            return false;
        }
        // Back at once for a message; else look again soon, since the
        // condition may come about in another process.
        MsgWaitForMultipleObjects(0, NULL, FALSE, spent + 20 < deadlineMs ? 20 : deadlineMs - spent, QS_ALLINPUT);
    }
}

bool WaitForSignal(HANDLE handle, const std::string& what, DWORD deadlineMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD spent = GetTickCount() - start;
        // Once the deadline has passed, left is 0, so the last wait only polls.
        const DWORD left = spent < deadlineMs ? deadlineMs - spent : 0;
        const DWORD result = MsgWaitForMultipleObjects(1, &handle, FALSE, left, QS_ALLINPUT);
        if (result == WAIT_OBJECT_0)
            return true;
        // Input that arrives before the deadline is dispatched and the wait resumes with the time
        // left; input seen with left at 0 ends the wait like a timeout.
        if (result == WAIT_OBJECT_0 + 1 && left > 0) {
            HandleMessages();
            continue;
        }
        // Reached on timeout and on WAIT_FAILED.
        ReportGiveUp(GaveUp(deadlineMs, what) + (result == WAIT_FAILED ? " (the handle cannot be waited on)" : ""));
        return false;
    }
}

bool WaitForProgramToEnd(const std::string& path, DWORD deadlineMs)
{
    wchar_t wide[MAX_PATH * 4] = L"";
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH * 4);
    const FileIdentity program = IdentityOf(wide);
    if (!program.known)
        return true;  // no such file: nothing runs it
    const DWORD start = GetTickCount();
    std::string ids;
    for (;;) {
        // Those that run now; the next look finds any that they started.
        std::vector<HANDLE> running = ProcessesOf(program, ids);
        if (running.empty())
            return true;
        bool ended = true;
        // Every process shares the one deadline, so several processes together cannot stretch the
        // wait past deadlineMs. Once one has not ended, the rest are closed without a wait.
        for (HANDLE process : running) {
            const DWORD spent = GetTickCount() - start;
            const DWORD left = spent < deadlineMs ? deadlineMs - spent : 0;
            ended = ended && WaitForSingleObject(process, left) == WAIT_OBJECT_0;
            CloseHandle(process);
        }
        // When all have ended, the loop takes a fresh snapshot to catch processes they started
        // before ending.
        if (!ended) {
            ReportGiveUp(GaveUp(deadlineMs, path + " to end") + "; processes still running:" + ids);
            return false;
        }
    }
}
