/*
 * Captures what the screen currently shows of a window, and optionally of its tip, and writes it
 * as a BMP file. The capture goes into a 24-bit DIB section sized to the union of the two
 * rectangles. Pixels come from the screen DC, so anything covering the window at that moment is
 * captured too. Parts of the union that neither rectangle covers stay white.
 */
#include "support/window_picture.h"

#include <cstdio>

namespace {

// Copies a rectangle of the screen into the picture, which covers frame.
void CopyFromScreen(HDC picture, HDC screen, const RECT& frame, const RECT& part)
{
    // The destination is offset by frame's corner: a part at screen point (150,220) with frame at
    // (100,200) lands at (50,20) in the picture.
    BitBlt(picture, part.left - frame.left, part.top - frame.top, part.right - part.left, part.bottom - part.top,
           screen, part.left, part.top, SRCCOPY);
}

}  // namespace

bool SaveWindowPicture(HWND window, HWND tip, const std::string& path)
{
    RECT windowFrame, frame;
    GetWindowRect(window, &windowFrame);
    frame = windowFrame;
    RECT tipFrame = {};
    if (tip != NULL) {
        GetWindowRect(tip, &tipFrame);
        // The frame grows to cover both rectangles; for example, a tip hanging below the window
        // makes the picture taller.
        UnionRect(&frame, &frame, &tipFrame);
    }
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    HDC screen = GetDC(NULL);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A positive height makes the bitmap bottom-up, the row order a BMP file stores, so the bits
    // can be written out as they are.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = NULL;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Only the window and its tip: the desktop around them is no part of
    // the picture.
    const RECT all = {0, 0, width, height};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    CopyFromScreen(memory, screen, frame, windowFrame);
    if (tip != NULL)
        CopyFromScreen(memory, screen, frame, tipFrame);
    // Lets GDI finish drawing into the DIB section before its bits are read straight from memory.
    GdiFlush();
    // Rows are padded to 4 bytes: a width of 101 gives 303 bytes, rounded up to 304 per row.
    const DWORD rowBytes = ((width * 3 + 3) / 4) * 4, imageBytes = rowBytes * height;
    BITMAPFILEHEADER header = {};
    header.bfType = 0x4D42;
    // Pixels follow the two headers directly, because no color table is written at 24 bits.
    header.bfOffBits = sizeof(header) + sizeof(info.bmiHeader);
    header.bfSize = header.bfOffBits + imageBytes;
    bool saved = false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file != NULL) {
        saved = std::fwrite(&header, sizeof(header), 1, file) == 1 &&
                std::fwrite(&info.bmiHeader, sizeof(info.bmiHeader), 1, file) == 1 &&
                std::fwrite(bits, imageBytes, 1, file) == 1;
        // The close is checked as well, since buffered bytes are written out there; a failed close
        // makes the save false.
        saved = std::fclose(file) == 0 && saved;
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(NULL, screen);
    return saved;
}
