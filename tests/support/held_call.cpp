/*
 * Holds one slow call of the tool on a gate while a second thread checks that the window's thread
 * still answers. Each holder joins a shared list under a lock and makes a message-only window on
 * the test's thread. Hold runs on the call's thread: it claims the first free holder whose folder
 * part matches, signals arrived_ and waits on open_. WhileHeld must come before the call. Its
 * asker thread waits for arrived_, pings the window, posts WM_APP so the action runs on the test's
 * thread, polls ready and then sets open_; WindowAnswered joins that thread and reports.
 */
#include "support/held_call.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "support/waits.h"

namespace {

// The holders that stand, each waiting for its call.
std::vector<HeldCall*> holding;
// Made on first use, so the lock exists before any holder or hook touches the list; the static
// initializer runs InitializeCriticalSection exactly once.
CRITICAL_SECTION* HoldingLock()
{
    static CRITICAL_SECTION lock;
    static const bool made = (InitializeCriticalSection(&lock), true);
    (void)made;
    return &lock;
}

// How long a window that answers at once is given: only a window that
// stands still reaches it.
const DWORD kAnswerDeadlineMs = 10000;

const char kRunnerClass[] = "QuorvaneTestHeldCallRunner";

}  // namespace

HeldCall::HeldCall(const std::string& folderPart) : folderPart_(folderPart)
{
    // Manual-reset events stay set once set, so a Hold that arrives before the asker starts
    // waiting is still seen.
    arrived_ = CreateEventA(NULL, TRUE, FALSE, NULL);
    open_ = CreateEventA(NULL, TRUE, FALSE, NULL);
    acted_ = CreateEventA(NULL, TRUE, FALSE, NULL);
    WNDCLASSA runnerClass = {};
    runnerClass.lpfnWndProc = RunAction;
    runnerClass.hInstance = GetModuleHandleA(NULL);
    runnerClass.lpszClassName = kRunnerClass;
    // A second holder finds the class already registered; only the window creation below is
    // checked.
    RegisterClassA(&runnerClass);
    // HWND_MESSAGE gives a window that is never shown, whose messages are handled by the thread
    // that made it; that is why the holder is made on the window's thread.
    runner_ = CreateWindowExA(0, kRunnerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, GetModuleHandleA(NULL), NULL);
    if (arrived_ == NULL || open_ == NULL || acted_ == NULL || runner_ == NULL)
        throw std::runtime_error("cannot make the gate of a held call");
    // Lets the static RunAction find this holder from the window.
    SetWindowLongPtrA(runner_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    EnterCriticalSection(HoldingLock());
    holding.push_back(this);
    LeaveCriticalSection(HoldingLock());
}

HeldCall::~HeldCall()
{
    // Releases any call still held before the asker thread is joined.
    SetEvent(open_);
    if (asker_ != NULL) {
        WaitForSignal(asker_, "the thread that asked the window while a call was held");
        CloseHandle(asker_);
    }
    // Leaves the list before its handles are closed, so a later Hold cannot reach them.
    EnterCriticalSection(HoldingLock());
    holding.erase(std::remove(holding.begin(), holding.end(), this), holding.end());
    LeaveCriticalSection(HoldingLock());
    DestroyWindow(runner_);
    CloseHandle(acted_);
    CloseHandle(open_);
    CloseHandle(arrived_);
}

void HeldCall::Hold(const std::string& folder)
{
    HeldCall* self = NULL;
    EnterCriticalSection(HoldingLock());
    for (HeldCall* held : holding) {
        // calls_ == 0 lets each holder take one call only. An empty folderPart_ matches any
        // folder; a holder made with "scans" takes the first listing of "D:\scans\2", and the next
        // one passes.
        if (held->calls_ == 0 && folder.find(held->folderPart_) != std::string::npos) {
            self = held;
            ++held->calls_;
            break;
        }
    }
    LeaveCriticalSection(HoldingLock());
    // A call that no free holder matches runs on without waiting.
    if (self == NULL)
        return;
    SetEvent(self->arrived_);
    // Bounded by the step deadline, so a gate that is never opened does not hold the call forever.
    WaitForSingleObject(self->open_, kStepDeadlineMs);
}

LRESULT CALLBACK HeldCall::RunAction(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only the WM_APP that Ask posts runs the action; every other message gets default handling.
    if (message != WM_APP)
        return DefWindowProcA(window, message, wParam, lParam);
    HeldCall* self = reinterpret_cast<HeldCall*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self != NULL && self->action_)
        self->action_();
    // Set even without an action, so Ask's wait measures only whether the thread took the posted
    // message.
    if (self != NULL)
        SetEvent(self->acted_);
    return 0;
}

DWORD WINAPI HeldCall::Ask(LPVOID context)
{
    HeldCall* self = static_cast<HeldCall*>(context);
    // If no call arrives within the step deadline, held_ stays false and the other checks are
    // skipped.
    self->held_ = WaitForSingleObject(self->arrived_, kStepDeadlineMs) == WAIT_OBJECT_0;
    if (self->held_) {
        DWORD_PTR result = 0;
        // Nonzero only if the window's thread handled WM_NULL within the deadline; a thread
        // blocked on the held call times out here.
        self->answered_ = SendMessageTimeoutA(self->window_, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerDeadlineMs,
                                              &result) != 0;
        // Posted, as a user's input comes: it runs whenever the window's
        // thread handles its queue.
        self->actedInTime_ = PostMessageA(self->runner_, WM_APP, 0, 0) &&
                             WaitForSingleObject(self->acted_, kAnswerDeadlineMs) == WAIT_OBJECT_0;
        // True unless ready is given and never holds.
        self->readyInTime_ = true;
        if (self->ready_) {
            const DWORD start = GetTickCount();
            // Polls every 10 ms; the assignment keeps the last answer, which is false if the
            // deadline came first.
            while (!(self->readyInTime_ = self->ready_()) && GetTickCount() - start < kStepDeadlineMs)
                Sleep(10);
        }
    }
    // Opens the gate on every path, also when no call arrived.
    SetEvent(self->open_);
    return 0;
}

void HeldCall::WhileHeld(HWND window, const std::function<void()>& action, const std::function<bool()>& ready)
{
    window_ = window;
    action_ = action;
    ready_ = ready;
    // The fields are set before the thread starts, so Ask reads them without a lock.
    asker_ = CreateThread(NULL, 0, Ask, this, 0, NULL);
    if (asker_ == NULL)
        throw std::runtime_error("cannot start the thread that asks the window");
}

bool HeldCall::WindowAnswered()
{
    // The results are read only after the asker has ended.
    if (asker_ == NULL || !WaitForSignal(asker_, "the window to be asked while a call was held"))
        return false;
    const std::string deadline = std::to_string(kAnswerDeadlineMs / 1000) + " s";
    // Reports only the first failing check, in the order Ask made them.
    if (!held_)
        ReportGiveUp("no call came to be held");
    else if (!answered_)
        ReportGiveUp("the window did not answer WM_NULL within " + deadline + " while a call was held: it waited on the call");
    else if (!actedInTime_)
        ReportGiveUp("the window's thread did not take a posted message within " + deadline + " while a call was held");
    else if (!readyInTime_)
        ReportGiveUp("gave up after " + std::to_string(kStepDeadlineMs / 1000) + " s waiting, while a call was held, for what the test waited for");
    return held_ && answered_ && actedInTime_ && readyInTime_;
}
