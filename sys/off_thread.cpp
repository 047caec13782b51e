#include "sys/off_thread.h"

#include <windows.h>

namespace {

// No "no disk in drive" box from an empty card reader or a mapped drive
// that is gone: the call fails instead, and says why.
const DWORD kQuietErrors = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;

class QuietErrors {
public:
    QuietErrors() { SetThreadErrorMode(kQuietErrors, &before_); }
    ~QuietErrors() { SetThreadErrorMode(before_, NULL); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    DWORD before_ = 0;
};

DWORD WINAPI RunWork(LPVOID context)
{
    QuietErrors quiet;
    (*static_cast<const std::function<void()>*>(context))();
    return 0;
}

}  // namespace

void RunAside(const std::function<void()>& work, MessagePump pump)
{
    HANDLE thread = pump != NULL ? CreateThread(NULL, 0, RunWork, const_cast<std::function<void()>*>(&work), 0, NULL)
                                 : NULL;
    if (thread == NULL) {
        QuietErrors quiet;
        work();
        return;
    }
    // MWMO_INPUTAVAILABLE: messages that came before the wait began count
    // too, so none waits unhandled while the work goes on.
    for (;;) {
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &thread, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0 + 1) {
            pump();
            continue;
        }
        // Done; or the wait itself failed, and then only the thread's end
        // can be waited for: work must not be left running with its context.
        if (woke != WAIT_OBJECT_0)
            WaitForSingleObject(thread, INFINITE);
        break;
    }
    CloseHandle(thread);
}
