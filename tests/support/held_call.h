#pragma once
// Holds a slow call of the tool (a listing of a folder, a look at a PATH
// entry) on a gate that the test opens, as a folder on a NAS that went
// offline holds it; meanwhile the test asks the main window whether it
// answers, and may act on it as a user does at that moment. The tool's hook
// for the call (SetListingHook, SetProbeHook) is pointed at Hold while the
// holder stands.
#include <windows.h>

#include <functional>
#include <string>

class HeldCall {
public:
    // Holds the first call whose folder holds folderPart ("" for any) that
    // no other holder holds; made on the thread of the window that the
    // test asks.
    explicit HeldCall(const std::string& folderPart = "");
    // Opens the gate, so that no call outlives the test waiting.
    ~HeldCall();
    HeldCall(const HeldCall&) = delete;
    HeldCall& operator=(const HeldCall&) = delete;

    // For the tool's hooks, on the call's own thread: the call to be held
    // counts itself in and waits until the gate opens; the others pass.
    static void Hold(const std::string& folder);

    // Call before the action that makes the call. From another thread, once
    // the call is held: sends the window WM_NULL and notes whether it
    // answered while the call was held; then has action, if any, run on
    // this thread from its message queue, as a user's click or key reaches
    // the window at that moment, and waits until it has run; then waits
    // until ready(), if given, holds; then opens the gate.
    void WhileHeld(HWND window, const std::function<void()>& action = nullptr,
                   const std::function<bool()>& ready = nullptr);
    // After the action that made the call: whether it was held, the window
    // answered and the action ran meanwhile; says why not where not.
    bool WindowAnswered();

private:
    static DWORD WINAPI Ask(LPVOID self);
    static LRESULT CALLBACK RunAction(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    std::string folderPart_;
    HWND window_ = NULL;
    HWND runner_ = NULL;  // a message window of the test's thread that runs the action
    std::function<void()> action_;
    std::function<bool()> ready_;
    HANDLE arrived_ = NULL, open_ = NULL, acted_ = NULL;
    HANDLE asker_ = NULL;
    bool held_ = false, answered_ = false, actedInTime_ = false, readyInTime_ = false;
    LONG calls_ = 0;
};
