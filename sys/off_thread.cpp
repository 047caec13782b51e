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

// Waits for the handle, running pump whenever messages arrive.
void WaitPumping(HANDLE handle, MessagePump pump)
{
    for (;;) {
        // MWMO_INPUTAVAILABLE: messages that came before the wait began count
        // too, so none waits unhandled while the work goes on.
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0 + 1) {
            pump();
            continue;
        }
        // Done; or the wait itself failed, and then only the end can be
        // waited for: work must not be left running with its context.
        if (woke != WAIT_OBJECT_0)
            WaitForSingleObject(handle, INFINITE);
        return;
    }
}

// One thread that stays for the calls, started at the first: starting a
// thread for each costs milliseconds under Wine, and a run makes a few
// calls a row.
struct Worker {
    HANDLE thread = NULL;
    HANDLE ready = NULL;  // a call is there to run
    HANDLE done = NULL;   // it has run
    const std::function<void()>* work = NULL;
    bool busy = false;    // a call runs: one made meanwhile (from a message the caller handles) gets a thread of its own
};
Worker worker;

DWORD WINAPI WorkerLoop(LPVOID)
{
    QuietErrors quiet;
    for (;;) {
        if (WaitForSingleObject(worker.ready, INFINITE) != WAIT_OBJECT_0)
            return 0;
        (*worker.work)();
        SetEvent(worker.done);
    }
}

bool WorkerStarted()
{
    if (worker.thread != NULL)
        return true;
    worker.ready = CreateEventA(NULL, FALSE, FALSE, NULL);
    worker.done = CreateEventA(NULL, FALSE, FALSE, NULL);
    if (worker.ready != NULL && worker.done != NULL)
        worker.thread = CreateThread(NULL, 0, WorkerLoop, NULL, 0, NULL);
    if (worker.thread != NULL)
        return true;
    if (worker.ready != NULL)
        CloseHandle(worker.ready);
    if (worker.done != NULL)
        CloseHandle(worker.done);
    worker.ready = worker.done = NULL;
    return false;
}

}  // namespace

void RunAside(const std::function<void()>& work, MessagePump pump)
{
    if (pump == NULL) {
        QuietErrors quiet;
        work();
        return;
    }
    if (!worker.busy && WorkerStarted()) {
        worker.busy = true;
        worker.work = &work;
        SetEvent(worker.ready);
        WaitPumping(worker.done, pump);
        worker.busy = false;
        return;
    }
    HANDLE thread = CreateThread(NULL, 0, RunWork, const_cast<std::function<void()>*>(&work), 0, NULL);
    if (thread == NULL) {
        QuietErrors quiet;
        work();
        return;
    }
    WaitPumping(thread, pump);
    CloseHandle(thread);
}
