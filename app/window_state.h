#pragma once
// What the main window keeps besides its controls. The window owns it and
// hands it to its parts, which share these types and nothing of each other.
#include <windows.h>

#include <memory>
#include <vector>

#include "jobs/folder_list.h"
#include "jobs/folder_scan.h"
#include "jobs/merge_queue.h"
#include "jobs/merge_run.h"

// Where a control stands, in pixels at one DPI, in the window's client area.
struct ControlPlace {
    int id;
    int left, top, width, height;
};

const int kLayoutControls = 7;

// The window and its controls at one DPI.
struct WindowLayout {
    int width, height;  // outer size, frame and title bar included
    ControlPlace controls[kLayoutControls];
    ColumnWidths columns;  // the folder list's, left to right
};

// The place of one control in a layout; NULL for an id it does not hold.
inline const ControlPlace* PlaceOf(const WindowLayout& layout, int id)
{
    for (const ControlPlace& place : layout.controls) {
        if (place.id == id)
            return &place;
    }
    return NULL;
}

// The controls' font: the default GUI font itself, or a font of its face
// made for the window's DPI, deleted with the holder.
class ControlFont {
public:
    explicit ControlFont(HFONT made = NULL) : made_(made) {}
    ~ControlFont()
    {
        if (made_ != NULL)
            DeleteObject(made_);
    }
    ControlFont(const ControlFont&) = delete;
    ControlFont& operator=(const ControlFont&) = delete;
    void Swap(ControlFont& other)
    {
        HFONT made = made_;
        made_ = other.made_;
        other.made_ = made;
    }
    HFONT handle() const { return made_ != NULL ? made_ : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

private:
    HFONT made_;
};

// One run over rows asked for: over every row, or every row that reads
// 处理失败, as the list stands when the run starts; or over rows chosen.
struct MergeRequest {
    enum Rows { EveryRow, FailedRows, ChosenRows } over = EveryRow;
    std::vector<ChosenRow> rows;  // the rows chosen
};

// The window's runs over its rows: while one reaches its rows, the window
// handles its messages, and a merge command given meanwhile waits its turn.
struct MergeRuns {
    bool reachingRows = false;
    std::vector<MergeRequest> next;  // asked for meanwhile, in order
};

struct WindowState {
    HWND window = NULL;
    std::unique_ptr<MergeQueue> merges;
    MergeRuns runs;
    HWND focus = NULL;  // the control that had the focus when the window lost it
    ControlFont font;   // the controls' font at the window's DPI
    // Lets the window handle its messages, its keys included, from inside a
    // run that reaches the rows.
    MessagePump pump = NULL;
};
