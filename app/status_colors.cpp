#include "app/status_colors.h"

#include "jobs/folder_list.h"
#include "jobs/row_status.h"

namespace {

// Contrast with white above 4.5:1 each.
const COLORREF kFailedColor = RGB(192, 0, 0);
const COLORREF kDoneColor = RGB(0, 128, 0);

}  // namespace

COLORREF StatusTextColor(const Text& status, bool highContrast)
{
    if (highContrast)
        return CLR_DEFAULT;
    if (status == kStatusFailed)
        return kFailedColor;
    if (status == kStatusDone)
        return kDoneColor;
    return CLR_DEFAULT;
}

bool HighContrastOn()
{
    HIGHCONTRASTA contrast = {};
    contrast.cbSize = sizeof(contrast);
    return SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

LRESULT DrawListCell(NMLVCUSTOMDRAW& draw)
{
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        break;
    default:
        return CDRF_DODEFAULT;
    }
    // The 状态 column is the last: a colour set here cannot stay for the
    // cells after it, so the others are left as the list draws them.
    if (draw.iSubItem != ColumnStatus)
        return CDRF_DODEFAULT;
    const COLORREF color = StatusTextColor(
        GetCellText(draw.nmcd.hdr.hwndFrom, static_cast<int>(draw.nmcd.dwItemSpec), ColumnStatus),
        HighContrastOn());
    if (color == CLR_DEFAULT)
        return CDRF_DODEFAULT;
    draw.clrText = color;
    return CDRF_NEWFONT;
}
