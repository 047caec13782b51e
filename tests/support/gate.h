#pragma once
// A gate that holds merges of the pdftk double in the middle of a run, so
// that a test sees that moment without hoping that no merge ends first:
// the double, told so by its orders ("wait <name>"), signals that it has
// arrived and waits until the test opens the gate.
#include <windows.h>

#include <string>

class Gate {
public:
    Gate();
    // Opens the gate, so that no double outlives the test waiting.
    ~Gate();
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    // The line of the double's orders that holds its merges here.
    std::string Orders() const { return "wait " + name_; }
    // Waits until n more doubles have arrived at the gate (each counts
    // once); false, and says so, at the deadline.
    bool WaitForArrivals(int n);
    // Lets every double through, those waiting and those to come.
    void Open();

private:
    std::string name_;
    HANDLE open_ = NULL;     // manual-reset event, set when open
    HANDLE arrived_ = NULL;  // semaphore, one count per arrival
};
