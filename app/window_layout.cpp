#include "app/window_layout.h"

#include "app/control_ids.h"

namespace {

// The form at 100 %.
const WindowLayout kForm = {
    500, 372,
    {
        {编辑框1, 8, 6, 392, 32},
        {按钮1, 408, 6, 80, 32},
        {编辑框2, 8, 46, 392, 32},
        {按钮3, 408, 46, 80, 32},
        {超级列表框1, 8, 86, 480, 216},
        {按钮2, 312, 310, 80, 32},
        {按钮4, 408, 310, 80, 32},
    },
    // 状态 holds its longest word, 处理失败 (48 pixels in the default GUI
    // font of a Chinese Windows, and of Wine), with the cell's margins of 6
    // pixels a side and 4 to spare for a system font a pixel wider a
    // character; 目录路径 gives up what 状态 takes, so that the columns
    // fill 450 pixels of the list, leaving room for its frame and scroll
    // bar.
    {{50, 150, 186, 64}},
};

int ColumnsWidth(const ColumnWidths& columns)
{
    int width = 0;
    for (int column : columns)
        width += column;
    return width;
}

int Scaled(int value, UINT dpi)
{
    return MulDiv(value, static_cast<int>(dpi), kDefaultDpi);
}

}  // namespace

WindowLayout LayoutAtDpi(UINT dpi)
{
    WindowLayout layout = kForm;
    layout.width = Scaled(kForm.width, dpi);
    layout.height = Scaled(kForm.height, dpi);
    for (ControlPlace& place : layout.controls) {
        place.left = Scaled(place.left, dpi);
        place.top = Scaled(place.top, dpi);
        place.width = Scaled(place.width, dpi);
        place.height = Scaled(place.height, dpi);
    }
    for (int& width : layout.columns)
        width = Scaled(width, dpi);
    // Each column rounded on its own would fill a pixel or two more or less
    // than the whole: 目录路径 takes what is left.
    layout.columns[ColumnPath] += Scaled(ColumnsWidth(kForm.columns), dpi) - ColumnsWidth(layout.columns);
    return layout;
}

POINT CenteredOrigin(int screenWidth, int screenHeight, UINT dpi)
{
    const WindowLayout layout = LayoutAtDpi(dpi);
    POINT origin = {(screenWidth - layout.width) / 2, (screenHeight - layout.height) / 2};
    return origin;
}
