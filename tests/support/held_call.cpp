#include "support/held_call.h"

#include <stdexcept>

#include "support/waits.h"

namespace {

HeldCall* holding = NULL;

// How long a window that answers at once is given: only a window that
// stands still reaches it.
const DWORD kAnswerDeadlineMs = 10000;

}  // namespace

HeldCall::HeldCall()
{
    arrived_ = CreateEventA(NULL, TRUE, FALSE, NULL);
    open_ = CreateEventA(NULL, TRUE, FALSE, NULL);
    if (arrived_ == NULL || open_ == NULL)
        throw std::runtime_error("cannot make the gate of a held call");
    holding = this;
}

HeldCall::~HeldCall()
{
    SetEvent(open_);
    if (asker_ != NULL) {
        WaitForSingleObject(asker_, kStepDeadlineMs);
        CloseHandle(asker_);
    }
    holding = NULL;
    CloseHandle(open_);
    CloseHandle(arrived_);
}

void HeldCall::Hold()
{
    HeldCall* self = holding;
    if (self == NULL || InterlockedIncrement(&self->calls_) != 1)
        return;
    SetEvent(self->arrived_);
    WaitForSingleObject(self->open_, kStepDeadlineMs);
}

DWORD WINAPI HeldCall::Ask(LPVOID context)
{
    HeldCall* self = static_cast<HeldCall*>(context);
    self->held_ = WaitForSingleObject(self->arrived_, kStepDeadlineMs) == WAIT_OBJECT_0;
    if (self->held_) {
        DWORD_PTR result = 0;
        self->answered_ = SendMessageTimeoutA(self->window_, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerDeadlineMs,
                                              &result) != 0;
    }
    SetEvent(self->open_);
    return 0;
}

void HeldCall::AskWindow(HWND window)
{
    window_ = window;
    asker_ = CreateThread(NULL, 0, Ask, this, 0, NULL);
    if (asker_ == NULL)
        throw std::runtime_error("cannot start the thread that asks the window");
}

bool HeldCall::WindowAnswered()
{
    if (asker_ == NULL || !WaitForSignal(asker_, "the window to be asked while a call was held"))
        return false;
    if (!held_)
        ReportGiveUp("no call came to be held");
    else if (!answered_)
        ReportGiveUp("the window did not answer WM_NULL within " + std::to_string(kAnswerDeadlineMs / 1000) +
                     " s while a call was held: it waited on the call");
    return held_ && answered_;
}
