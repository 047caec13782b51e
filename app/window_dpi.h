#pragma once
#include <windows.h>

// The main window at the scaling of its screen: the form's places and the
// default GUI font, both at the window's DPI.

// The controls' font at one DPI: the default GUI font itself at the
// system's DPI, else a font of its face made for that DPI and deleted with
// the holder.
class WindowFont {
public:
    WindowFont() = default;
    explicit WindowFont(UINT dpi);
    ~WindowFont();
    WindowFont(const WindowFont&) = delete;
    WindowFont& operator=(const WindowFont&) = delete;
    void Swap(WindowFont& other);
    HFONT handle() const;

private:
    HFONT made_ = NULL;
};

// Places every control, sizes the list's columns and gives all of them the
// font, for dpi; font then holds the font they use.
void LayOutControls(HWND window, UINT dpi, WindowFont& font);

// A window sized for sizedAt whose screen turns out to have another DPI
// (the primary screen's scaling changed since the user signed in): sized
// for its own, centred again, its controls laid out again.
void MatchWindowDpi(HWND window, UINT sizedAt, WindowFont& font);

// WM_DPICHANGED: the window has moved to a screen of another scaling, or
// the scaling changed. It takes the rectangle that Windows suggests, and
// its controls are laid out for the new DPI.
LRESULT OnDpiChanged(HWND window, WindowFont& font, WPARAM wParam, LPARAM lParam);
