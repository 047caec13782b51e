/*
 * Drives the main window in this process through its exported helpers. CreateMainWindow builds it,
 * HandleWindowKey is fed made-up key-down messages, CenteredOrigin is checked against fixed screen
 * sizes, and RunMessageLoop runs until Esc closes the window. MainWindowFixture gives each case a
 * fresh window and tears it down. Cases still share the thread's keyboard state and message queue,
 * which SetShift and the destructor put back. RecordingProc replaces the window procedure to catch
 * button clicks, so no button's real action runs.
 */
#include <doctest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/main_window.h"

namespace {

// The main window of the tool, created in this process; its end leaves no
// request to quit behind for the next case.
struct MainWindowFixture {
    HWND window = CreateMainWindow(GetModuleHandleA(NULL));
    ~MainWindowFixture()
    {
        // Esc tests destroy the window themselves, so the handle may already be gone here.
        if (IsWindow(window))
            DestroyWindow(window);
        MSG msg;
        // Closing the window may post WM_QUIT. Left in the queue, it would end the next case's
        // message loop at once.
        while (PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    HWND Control(int id) const { return GetDlgItem(window, id); }
    // Sends a WM_KEYDOWN aimed at the focused control straight to HandleWindowKey, without
    // dispatching it. The result says whether the window took the key, and a false result means
    // the key would go on to the control.
    bool Key(WPARAM key)
    {
        MSG msg = {};
        msg.hwnd = GetFocus();
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        return HandleWindowKey(window, msg);
    }
};

void SetShift(bool down)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    // The high bit marks the key as down, so GetKeyState(VK_SHIFT) in the window's key handling
    // sees Shift held. Each case sets it back to up so that later cases are not affected.
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

std::string ClassOf(HWND window)
{
    // Starts empty, so a failed lookup gives "" and the class check fails instead of reading
    // garbage.
    char name[64] = "";
    GetClassNameA(window, name, sizeof(name));
    return name;
}

// Button clicks that reach the main window, recorded instead of run.
std::vector<int> clicked;
// The procedure that was replaced, which RecordingProc passes every other message on to.
WNDPROC mainProc = NULL;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only BN_CLICKED commands are kept, by control id, and swallowed. This keeps the buttons'
    // dialogs, merges and exit from running during the test.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        clicked.push_back(LOWORD(wParam));
        return 0;
    }
    return CallWindowProcA(mainProc, window, message, wParam, lParam);
}

void CALLBACK QuitLoop(HWND, UINT, UINT_PTR, DWORD)
{
    PostQuitMessage(99);
}

}  // namespace

TEST_CASE("the main window is centred by rounding toward zero")
{
    struct Case {
        int screenWidth, screenHeight, left, top;
    } cases[] = {
        {1024, 768, 262, 198},
        {1366, 768, 433, 198},
        {1920, 1080, 710, 354},
        {501, 373, 0, 0},
        {499, 371, 0, 0},
        {400, 300, -50, -36},
    };
    for (const Case& c : cases) {
        CAPTURE(c.screenWidth);
        CAPTURE(c.screenHeight);
        POINT origin = CenteredOrigin(c.screenWidth, c.screenHeight);
        CHECK(origin.x == c.left);
        CHECK(origin.y == c.top);
    }
}

TEST_CASE_FIXTURE(MainWindowFixture, "the main window: caption, size, place and frame")
{
    REQUIRE(window != NULL);
    CHECK(WindowText(window) == "Quorvane");
    CHECK(IsWindowVisible(window));
    CHECK(GetParent(window) == NULL);
    CHECK(GetWindow(window, GW_OWNER) == NULL);
    CHECK(GetMenu(window) == NULL);
    // The first thing to do is to choose the root folder.
    CHECK(GetForegroundWindow() == window);
    // The focus starts on 按钮1, not on the first control in Tab order.
    CHECK(GetFocus() == Control(按钮1));

    RECT frame;
    GetWindowRect(window, &frame);
    CHECK(frame.right - frame.left == 500);
    CHECK(frame.bottom - frame.top == 372);
    POINT origin = CenteredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    CHECK(frame.left == origin.x);
    CHECK(frame.top == origin.y);

    LONG style = GetWindowLongA(window, GWL_STYLE);
    CHECK((style & WS_CAPTION) == WS_CAPTION);
    CHECK((style & WS_SYSMENU) != 0);
    CHECK((style & WS_MINIMIZEBOX) != 0);
    CHECK((style & WS_CLIPCHILDREN) != 0);
    CHECK((style & (WS_MAXIMIZEBOX | WS_THICKFRAME)) == 0);
    CHECK((GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) == 0);
    // A class brush given as a system colour index plus one, as Win32 expects.
    CHECK(GetClassLongPtrA(window, GCLP_HBRBACKGROUND) == COLOR_BTNFACE + 1);
}

TEST_CASE_FIXTURE(MainWindowFixture, "the seven controls stand where the form puts them")
{
    REQUIRE(window != NULL);
    struct Case {
        const char* name;
        int id;
        const char* className;
        const char* text;
        int left, top, width, height;
    } cases[] = {
        {"编辑框1", 编辑框1, "Edit", "", 8, 6, 392, 32},
        {"按钮1", 按钮1, "Button", "选择文件目录", 408, 6, 80, 32},
        {"编辑框2", 编辑框2, "Edit", "", 8, 46, 392, 32},
        {"按钮3", 按钮3, "Button", "设定存放目录", 408, 46, 80, 32},
        {"超级列表框1", 超级列表框1, WC_LISTVIEWA, "", 8, 86, 480, 216},
        {"按钮2", 按钮2, "Button", "合并", 312, 310, 80, 32},
        {"按钮4", 按钮4, "Button", "退出", 408, 310, 80, 32},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        HWND control = Control(c.id);
        REQUIRE(control != NULL);
        CHECK(lstrcmpiA(ClassOf(control).c_str(), c.className) == 0);
        CHECK(WindowText(control) == c.text);
        RECT place;
        GetWindowRect(control, &place);
        // Turns the screen rectangle, read as two POINTs, into the main window's client
        // coordinates, which the expected places use.
        MapWindowPoints(NULL, window, reinterpret_cast<POINT*>(&place), 2);
        CHECK(place.left == c.left);
        CHECK(place.top == c.top);
        CHECK(place.right - place.left == c.width);
        CHECK(place.bottom - place.top == c.height);
        LONG style = GetWindowLongA(control, GWL_STYLE);
        CHECK((style & (WS_VISIBLE | WS_TABSTOP)) == (WS_VISIBLE | WS_TABSTOP));
        CHECK((style & WS_DISABLED) == 0);
        CHECK(reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)) == GetStockObject(DEFAULT_GUI_FONT));

        LONG exStyle = GetWindowLongA(control, GWL_EXSTYLE);
        if (lstrcmpiA(c.className, "Edit") == 0) {
            CHECK((style & ES_AUTOHSCROLL) != 0);
            CHECK((style & (ES_READONLY | ES_PASSWORD | ES_NOHIDESEL | ES_MULTILINE | ES_CENTER | ES_RIGHT)) == 0);
            CHECK((exStyle & WS_EX_CLIENTEDGE) != 0);
            // At this limit or above, typing or pasting long paths is not cut short.
            CHECK(SendMessageA(control, EM_GETLIMITTEXT, 0, 0) >= 0x7FFFFFFE);
        } else if (lstrcmpiA(c.className, "Button") == 0) {
            CHECK((style & BS_TYPEMASK) == BS_PUSHBUTTON);
            // No button is the default one, which the Enter test below relies on.
            CHECK((SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) == 0);
        }
    }
}

TEST_CASE_FIXTURE(MainWindowFixture, "Tab and Shift+Tab move through the seven controls")
{
    REQUIRE(window != NULL);
    const int order[] = {编辑框1, 按钮1, 编辑框2, 按钮3, 超级列表框1, 按钮2, 按钮4};
    const int n = sizeof(order) / sizeof(order[0]);

    SetForegroundWindow(window);
    SetFocus(Control(编辑框1));
    SetShift(false);
    for (int step = 1; step <= n; ++step) {
        CAPTURE(step);
        CHECK(Key(VK_TAB));
        // step % n wraps around. Step 1 from 编辑框1 lands on 按钮1, and step 7 comes back to 编辑框1.
        CHECK(GetFocus() == Control(order[step % n]));
    }
    SetShift(true);
    for (int step = 1; step <= n; ++step) {
        CAPTURE(step);
        CHECK(Key(VK_TAB));
        // Backwards, step 1 goes from 编辑框1 to order[6], 按钮4, and step 7 reaches order[0] again.
        CHECK(GetFocus() == Control(order[(n - step) % n]));
    }
    SetShift(false);
}

TEST_CASE_FIXTURE(MainWindowFixture, "Tab into an edit box selects its text")
{
    REQUIRE(window != NULL);
    SetWindowTextA(Control(编辑框2), "D:\\out");
    SetForegroundWindow(window);
    SetFocus(Control(按钮1));
    SetShift(false);
    Key(VK_TAB);
    REQUIRE(GetFocus() == Control(编辑框2));
    DWORD start = 0, end = 0;
    SendMessageA(Control(编辑框2), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    CHECK(start == 0);
    // "D:\\out" is six characters, so 0 to 6 means the whole text is selected.
    CHECK(end == 6);
}

TEST_CASE_FIXTURE(MainWindowFixture, "Enter and F1 click no button; Space still does")
{
    REQUIRE(window != NULL);
    mainProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingProc)));
    SetForegroundWindow(window);
    for (int id : {按钮1, 按钮2, 按钮4, 编辑框1}) {
        CAPTURE(id);
        clicked.clear();
        SetFocus(Control(id));
        CHECK(Key(VK_RETURN));
        CHECK(Key(VK_F1));
        CHECK(clicked.empty());
        CHECK(GetFocus() == Control(id));
        CHECK(IsWindow(window));
    }

    // The recorder sees a real click: Space on the focused button.
    clicked.clear();
    SetFocus(Control(按钮2));
    // The window does not take Space, so it reaches the button. The two sends below then act out a
    // real press and release.
    CHECK_FALSE(Key(VK_SPACE));
    SendMessageA(Control(按钮2), WM_KEYDOWN, VK_SPACE, 0);
    // Bits 30 and 31 of lParam mark a key that was down and is now released, with a repeat count
    // of 1.
    SendMessageA(Control(按钮2), WM_KEYUP, VK_SPACE, 0xC0000001);
    CHECK(clicked == std::vector<int>{按钮2});
}

TEST_CASE("Esc closes the main window from any control")
{
    for (int id : {编辑框1, 按钮1, 编辑框2, 超级列表框1, 按钮4}) {
        CAPTURE(id);
        // A new window each time, since Esc destroys the last one.
        MainWindowFixture main;
        REQUIRE(main.window != NULL);
        SetForegroundWindow(main.window);
        SetFocus(main.Control(id));
        CHECK(main.Key(VK_ESCAPE));
        CHECK_FALSE(IsWindow(main.window));
        MSG msg;
        // Esc must post WM_QUIT with code 0. Removing it here leaves the queue empty for the
        // fixture's destructor.
        REQUIRE(PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
        CHECK(msg.wParam == 0);
    }
}

TEST_CASE_FIXTURE(MainWindowFixture, "the message loop ends with code 0 once the window is closed")
{
    REQUIRE(window != NULL);
    // Posted, not sent, so the loop under test is the one that delivers the key.
    PostMessageA(Control(编辑框1), WM_KEYDOWN, VK_ESCAPE, 0);
    // Should the key be lost, the timer ends the loop with another code.
    UINT_PTR timer = SetTimer(NULL, 0, 10000, QuitLoop);
    int code = RunMessageLoop(window);
    KillTimer(NULL, timer);
    CHECK(code == 0);
    CHECK_FALSE(IsWindow(window));
}
