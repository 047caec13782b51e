#include <doctest.h>

#include <windows.h>
#include <commctrl.h>

#include <stdexcept>
#include <string>

#include "app/main_window.h"
#include "app/window_layout.h"
#include "support/temp_folder.h"
#include "support/test_window.h"
#include "support/tool_process.h"

namespace {

const int kAllControls[] = {编辑框1, 按钮1, 编辑框2, 按钮3, 超级列表框1, 按钮2, 按钮4};
const struct {
    int id;
    const char* caption;
} kButtons[] = {{按钮1, "选择文件目录"}, {按钮3, "设定存放目录"}, {按钮2, "合并"}, {按钮4, "退出"}};
const char* const kColumnTitles[] = {"序号", "目录名称", "目录路径", "状态"};

std::string NameOf(int id)
{
    switch (id) {
    case 编辑框1: return "编辑框1";
    case 按钮1: return "按钮1";
    case 编辑框2: return "编辑框2";
    case 按钮3: return "按钮3";
    case 超级列表框1: return "超级列表框1";
    case 按钮2: return "按钮2";
    case 按钮4: return "按钮4";
    }
    return std::to_string(id);
}

// A control's rectangle in its window's client area.
RECT PlaceIn(HWND window, HWND control)
{
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(NULL, window, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

void CheckPlaces(HWND window, UINT dpi)
{
    const WindowLayout layout = LayoutAtDpi(dpi);
    for (int id : kAllControls) {
        INFO(NameOf(id));
        const ControlPlace* expected = PlaceOf(layout, id);
        REQUIRE(expected != NULL);
        const RECT place = PlaceIn(window, GetDlgItem(window, id));
        CHECK(place.left == expected->left);
        CHECK(place.top == expected->top);
        CHECK(place.right - place.left == expected->width);
        CHECK(place.bottom - place.top == expected->height);
    }
    HWND list = GetDlgItem(window, 超级列表框1);
    for (int column = 0; column < kColumnCount; ++column) {
        CAPTURE(column);
        CHECK(SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0) == layout.columns[column]);
    }
}

// The width of a text in the default GUI font, in this process (whose
// screens are at 100 %).
int WidthAt96(const char* text)
{
    HDC screen = GetDC(NULL);
    HGDIOBJ old = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {};
    GetTextExtentPoint32A(screen, text, lstrlenA(text), &size);
    SelectObject(screen, old);
    ReleaseDC(NULL, screen);
    return size.cx;
}

// The screen scaling that Wine gives the processes started while the holder
// lives (it reads LogPixels when a process starts), put back as it was
// whatever happens to the case.
class ScreenScaling {
public:
    explicit ScreenScaling(DWORD dpi)
    {
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, NULL, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                            NULL, &key_, NULL) != ERROR_SUCCESS)
            throw std::runtime_error("cannot open HKCU\\Control Panel\\Desktop");
        DWORD type = 0, size = sizeof(old_);
        had_ = RegQueryValueExA(key_, "LogPixels", NULL, &type, reinterpret_cast<BYTE*>(&old_), &size) ==
                   ERROR_SUCCESS &&
               type == REG_DWORD;
        Set(dpi);
    }
    ~ScreenScaling()
    {
        if (had_)
            Set(old_);
        else
            RegDeleteValueA(key_, "LogPixels");
        RegCloseKey(key_);
    }
    ScreenScaling(const ScreenScaling&) = delete;
    ScreenScaling& operator=(const ScreenScaling&) = delete;

private:
    HKEY key_ = NULL;
    bool had_ = false;
    DWORD old_ = 0;
    void Set(DWORD dpi) { RegSetValueExA(key_, "LogPixels", 0, REG_DWORD, reinterpret_cast<BYTE*>(&dpi), sizeof(dpi)); }
};

// The width of a text in the tool's controls' font, measured by its list.
int ToolTextWidth(const ToolProcess& tool, const char* text)
{
    char block[64] = "";
    lstrcpynA(block, text, sizeof(block));
    return static_cast<int>(
        tool.SendWithBlock(tool.Control(超级列表框1), LVM_GETSTRINGWIDTHA, 0, block, sizeof(block)));
}

// Everything the tool's window shows at dpi: the form's places and widths
// scaled, one font for all controls at that DPI, every caption and column
// title within its control.
void CheckToolAt(const ToolProcess& tool, UINT dpi)
{
    CheckPlaces(tool.window(), dpi);

    const LRESULT font = SendMessageA(tool.Control(按钮1), WM_GETFONT, 0, 0);
    for (int id : kAllControls) {
        INFO(NameOf(id));
        CHECK(SendMessageA(tool.Control(id), WM_GETFONT, 0, 0) == font);
    }
    // The font is the default GUI font's face at the window's DPI: its
    // texts are as much wider as the screen's scaling (glyph widths are
    // rounded to whole pixels, hence the pixel per character).
    const char* sample = "选择文件目录";
    const int expected = MulDiv(WidthAt96(sample), static_cast<int>(dpi), 96);
    const int width = ToolTextWidth(tool, sample);
    CAPTURE(width);
    CHECK(width >= expected - 6);
    CHECK(width <= expected + 6);

    // Each caption within its button, less the button's frame: its 3-D
    // border and the focus rectangle, three pixels a side at 100 %. The
    // button's own ideal size (BCM_GETIDEALSIZE) is no measure of the width:
    // Wine's leaves the frame out, Windows' adds the theme's margins; for
    // the height of one line both are well within.
    const int frame = MulDiv(3, static_cast<int>(dpi), 96);
    for (const auto& button : kButtons) {
        INFO(NameOf(button.id));
        const RECT place = PlaceIn(tool.window(), tool.Control(button.id));
        CHECK(ToolTextWidth(tool, button.caption) + 2 * frame <= place.right - place.left);
        SIZE ideal = {};
        REQUIRE(tool.SendWithBlock(tool.Control(button.id), BCM_GETIDEALSIZE, 0, &ideal, sizeof(ideal)));
        CHECK(ideal.cy <= place.bottom - place.top);
    }
    HWND list = tool.Control(超级列表框1);
    for (int column = 0; column < kColumnCount; ++column) {
        INFO(std::string(kColumnTitles[column]));
        // A header item keeps a margin of three edges on either side of its
        // text.
        const int needed = ToolTextWidth(tool, kColumnTitles[column]) + 2 * MulDiv(6, static_cast<int>(dpi), 96);
        CHECK(needed <= SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0));
    }
    // 状态 holds its longest word with the cell's margins, 12 pixels at
    // 100 %, and the four columns fill the list's 450 pixels, scaled.
    const int status = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, ColumnStatus, 0));
    CHECK(status >= ToolTextWidth(tool, "处理失败") + MulDiv(12, static_cast<int>(dpi), 96));
    int columns = 0;
    for (int column = 0; column < kColumnCount; ++column)
        columns += static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0));
    CHECK(columns == MulDiv(450, static_cast<int>(dpi), 96));
}

}  // namespace

TEST_CASE("the layout is the form's at 100 % and scales with the screen's DPI")
{
    struct Case {
        UINT dpi;
        int width, height;
        ControlPlace button1, list, button2;
        int columns[4];
    } cases[] = {
        {96, 500, 372, {按钮1, 408, 6, 80, 32}, {超级列表框1, 8, 86, 480, 216}, {按钮2, 312, 310, 80, 32}, {50, 150, 186, 64}},
        // Halves round away from zero, as MulDiv rounds them; 目录路径 takes
        // what the rounding of the others leaves of the 450 pixels scaled.
        {120, 625, 465, {按钮1, 510, 8, 100, 40}, {超级列表框1, 10, 108, 600, 270}, {按钮2, 390, 388, 100, 40}, {63, 188, 232, 80}},
        {144, 750, 558, {按钮1, 612, 9, 120, 48}, {超级列表框1, 12, 129, 720, 324}, {按钮2, 468, 465, 120, 48}, {75, 225, 279, 96}},
        {168, 875, 651, {按钮1, 714, 11, 140, 56}, {超级列表框1, 14, 151, 840, 378}, {按钮2, 546, 543, 140, 56}, {88, 263, 325, 112}},
        {192, 1000, 744, {按钮1, 816, 12, 160, 64}, {超级列表框1, 16, 172, 960, 432}, {按钮2, 624, 620, 160, 64}, {100, 300, 372, 128}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.dpi);
        const WindowLayout layout = LayoutAtDpi(c.dpi);
        CHECK(layout.width == c.width);
        CHECK(layout.height == c.height);
        for (const ControlPlace& expected : {c.button1, c.list, c.button2}) {
            INFO(NameOf(expected.id));
            const ControlPlace* place = PlaceOf(layout, expected.id);
            REQUIRE(place != NULL);
            CHECK(place->left == expected.left);
            CHECK(place->top == expected.top);
            CHECK(place->width == expected.width);
            CHECK(place->height == expected.height);
        }
        for (int column = 0; column < 4; ++column) {
            CAPTURE(column);
            CHECK(layout.columns[column] == c.columns[column]);
        }
        // The window still fits a screen of 1024 x 768 at 200 %.
        const POINT origin = CenteredOrigin(1024, 768, c.dpi);
        CHECK(origin.x == (1024 - c.width) / 2);
        CHECK(origin.y == (768 - c.height) / 2);
    }
    CHECK(PlaceOf(LayoutAtDpi(96), 999) == NULL);
}

// Wine treats every program as DPI aware and takes the DPI from LogPixels
// when a process starts; Windows takes it from the screen the window is on.
// Both give the window its DPI when it is created, which is what the tool
// lays itself out by.
TEST_CASE("at 100, 125, 150 and 200 % the tool is the form scaled, and every caption fits")
{
    struct Case {
        UINT dpi;
        int width, height;  // the window's outer size
        UINT movedTo;       // the DPI of the screen it is then moved to
        RECT suggested;     // the rectangle Windows suggests there
    } cases[] = {
        {96, 500, 372, 192, {5, 10, 1005, 754}},
        {120, 625, 465, 96, {300, 200, 800, 572}},
        {144, 750, 558, 120, {40, 30, 665, 495}},
        {192, 1000, 744, 144, {100, 50, 850, 608}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.dpi);
        TempFolder folder;
        ScreenScaling scaling(c.dpi);
        ToolProcess tool(folder.path());
        REQUIRE(tool.window() != NULL);

        RECT frame;
        GetWindowRect(tool.window(), &frame);
        CHECK(frame.right - frame.left == c.width);
        CHECK(frame.bottom - frame.top == c.height);
        CHECK(frame.left == (GetSystemMetrics(SM_CXSCREEN) - c.width) / 2);
        CHECK(frame.top == (GetSystemMetrics(SM_CYSCREEN) - c.height) / 2);
        CheckToolAt(tool, c.dpi);

        // Windows sends this when the window is moved to another screen;
        // Wine never does, so the test sends it as Windows would.
        INFO("moved to a screen at " << c.movedTo << " DPI");
        RECT suggested = c.suggested;
        tool.SendWithBlock(tool.window(), WM_DPICHANGED, MAKEWPARAM(c.movedTo, c.movedTo), &suggested,
                           sizeof(suggested));
        GetWindowRect(tool.window(), &frame);
        CHECK(frame.left == c.suggested.left);
        CHECK(frame.top == c.suggested.top);
        CHECK(frame.right == c.suggested.right);
        CHECK(frame.bottom == c.suggested.bottom);
        CheckToolAt(tool, c.movedTo);
    }
}

namespace {

struct DpiFixture {
    HWND window = CreateMainWindow(GetModuleHandleA(NULL));
    ~DpiFixture() { DestroyAndDrain(window); }
};

}  // namespace

TEST_CASE_FIXTURE(DpiFixture, "WM_DPICHANGED moves the window into the suggested rectangle and scales it, font included")
{
    REQUIRE(window != NULL);
    HGDIOBJ stock = GetStockObject(DEFAULT_GUI_FONT);
    LOGFONTA stockFace = {};
    REQUIRE(GetObjectA(stock, sizeof(stockFace), &stockFace) != 0);

    struct Case {
        UINT dpi;
        RECT suggested;
    } cases[] = {
        {144, {40, 30, 790, 588}},
        {192, {0, 0, 1000, 744}},
        {120, {200, 100, 825, 565}},
        // Back at 100 %: the form and the default GUI font as they were.
        {96, {10, 20, 510, 392}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.dpi);
        RECT suggested = c.suggested;
        CHECK(SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), reinterpret_cast<LPARAM>(&suggested)) == 0);
        RECT frame;
        GetWindowRect(window, &frame);
        CHECK(frame.left == c.suggested.left);
        CHECK(frame.top == c.suggested.top);
        CHECK(frame.right == c.suggested.right);
        CHECK(frame.bottom == c.suggested.bottom);
        CheckPlaces(window, c.dpi);

        const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(GetDlgItem(window, 按钮1), WM_GETFONT, 0, 0));
        for (int id : kAllControls) {
            INFO(NameOf(id));
            CHECK(reinterpret_cast<HGDIOBJ>(SendMessageA(GetDlgItem(window, id), WM_GETFONT, 0, 0)) == font);
        }
        LOGFONTA face = {};
        REQUIRE(GetObjectA(font, sizeof(face), &face) != 0);
        CHECK(std::string(face.lfFaceName) == stockFace.lfFaceName);
        CHECK(face.lfHeight == MulDiv(stockFace.lfHeight, static_cast<int>(c.dpi), 96));
        CHECK(face.lfWeight == stockFace.lfWeight);
        CHECK(face.lfCharSet == stockFace.lfCharSet);
        if (c.dpi == 96)
            CHECK(font == stock);
    }
}
