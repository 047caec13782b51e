#pragma once
// Holds a slow call of the tool (a listing of a folder, a look at a PATH
// entry) on a gate that the test opens, as a folder on a NAS that went
// offline holds it, and meanwhile asks the main window whether it answers.
// The tool's hook for the call (SetListingHook, SetProbeHook) is pointed at
// Hold while the holder stands.
#include <windows.h>

#include <string>

class HeldCall {
public:
    HeldCall();
    // Opens the gate, so that no call outlives the test waiting.
    ~HeldCall();
    HeldCall(const HeldCall&) = delete;
    HeldCall& operator=(const HeldCall&) = delete;

    // For the tool's hook: the first call that comes counts itself in and
    // waits until the gate opens; the ones after it pass.
    static void Hold();

    // From another thread: once a call is held, sends the window WM_NULL and
    // notes whether it answered while the call was held; then opens the
    // gate. Call before the action that makes the call.
    void AskWindow(HWND window);
    // After the action: whether a call was held and the window answered
    // meanwhile; says why not where it did not.
    bool WindowAnswered();

private:
    static DWORD WINAPI Ask(LPVOID self);
    HWND window_ = NULL;
    HANDLE arrived_ = NULL;  // set when the first call is held
    HANDLE open_ = NULL;     // set when the gate opens
    HANDLE asker_ = NULL;
    bool held_ = false, answered_ = false;
    LONG calls_ = 0;
};
