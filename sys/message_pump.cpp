#include "sys/message_pump.h"

void DispatchWaitingMessages(MessageFilter filter)
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        // The request to end the message loop belongs to the main loop: put
        // it back, or the program would never end.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (filter != NULL && filter(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
