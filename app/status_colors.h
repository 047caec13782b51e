#pragma once
// The 状态 cell in a colour of its own, so that a failed row stands out.
#include <windows.h>
#include <commctrl.h>

#include "sys/text.h"

// The text colour of a 状态 cell that reads status: red for 处理失败, green
// for 已处理, both dark enough to read on white; CLR_DEFAULT (the list's
// own) for every other word, and for every word under a high-contrast
// theme, which chooses the colours itself.
COLORREF StatusTextColor(const Text& status, bool highContrast);

// True while a high-contrast theme is on.
bool HighContrastOn();

// The main window's answer to the list's NM_CUSTOMDRAW.
LRESULT DrawListCell(NMLVCUSTOMDRAW& draw);
