#include "support/gate.h"

#include <stdexcept>

#include "support/waits.h"

namespace {
int gatesMade = 0;
}

// Named objects of the Wine session (the tool starts the doubles, so they
// inherit no handle of the test); the name is the test process's own.
Gate::Gate()
    : name_("quorvane-test-gate-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++gatesMade))
{
    open_ = CreateEventA(NULL, TRUE, FALSE, name_.c_str());
    arrived_ = CreateSemaphoreA(NULL, 0, 0x7fffffff, (name_ + "-arrived").c_str());
    if (open_ == NULL || arrived_ == NULL)
        throw std::runtime_error("cannot make the gate " + name_);
}

Gate::~Gate()
{
    Open();
    CloseHandle(arrived_);
    CloseHandle(open_);
}

bool Gate::WaitForArrivals(int n)
{
    for (int i = 0; i < n; ++i) {
        if (!WaitForSignal(arrived_, std::to_string(n) + " merges of the pdftk double to arrive at " + name_ +
                                         " (" + std::to_string(i) + " arrived)"))
            return false;
    }
    return true;
}

void Gate::Open()
{
    SetEvent(open_);
}
