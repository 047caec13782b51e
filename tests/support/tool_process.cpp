/*
 * Runs the tool as a separate process and drives it from the test. ToolProcess copies quorvane.exe
 * into the given folder, starts it, and waits for its main window; its methods then post or send
 * messages to the tool's controls and read their state back. A message whose parameter points at a
 * structure is given memory inside the tool's process: RemoteMemory for a single call, or one
 * block kept for the holder's life for cell text. Sync waits until the tool's thread is back in
 * its message loop, and the destructor ends a tool that is still running by force.
 */
#include "support/tool_process.h"

#include <commctrl.h>
#include <shlobj.h>

#include <stdexcept>
#include <vector>

#include "app/main_window.h"
#include "jobs/folder_list.h"
#include "support/pdftk_double.h"
#include "support/temp_folder.h"
#include "support/waits.h"

namespace {

struct Search {
    DWORD processId;
    const char* className;
    HWND found;
};

BOOL CALLBACK FindWindowOf(HWND window, LPARAM lParam)
{
    Search* search = reinterpret_cast<Search*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[64] = "";
    GetClassNameA(window, name, sizeof(name));
    // Class names compare with case here, and only visible windows of the process count.
    if (owner == search->processId && lstrcmpA(name, search->className) == 0 && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForWindow(DWORD processId, const char* className, const std::string& what)
{
    Search search = {processId, className, NULL};
    WaitUntil(
        [&] {
            EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&search));
            return search.found != NULL;
        },
        what);
    return search.found;
}

}  // namespace

RemoteMemory::RemoteMemory(HANDLE process, size_t size) : process_(process)
{
    // The block lives in the tool's address space, so its address is useful only as a parameter of
    // a message that the tool handles.
    address_ = VirtualAllocEx(process, NULL, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (address_ == NULL)
        throw std::runtime_error("VirtualAllocEx failed");
}

RemoteMemory::~RemoteMemory()
{
    VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
}

void RemoteMemory::Write(size_t offset, const void* data, size_t size)
{
    WriteProcessMemory(process_, at(offset), data, size, NULL);
}

void RemoteMemory::Read(size_t offset, void* data, size_t size) const
{
    ReadProcessMemory(process_, at(offset), data, size, NULL);
}

ToolProcess::ToolProcess(const std::string& folder) : folder_(folder)
{
    const std::string tool = folder + "\\quorvane.exe";
    // The tool runs from a copy in folder, so a double installed in that folder sits beside it.
    if (!CopyFileA((TestProgramFolder() + "\\quorvane.exe").c_str(), tool.c_str(), FALSE))
        throw std::runtime_error("cannot copy quorvane.exe to " + folder);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    // The path is quoted so that spaces in it do not split the command line.
    std::string commandLine = "\"" + tool + "\"";
    if (!CreateProcessA(NULL, &commandLine[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process_))
        throw std::runtime_error("cannot start " + tool);
    // Waits until the tool first goes idle or the deadline passes, then keeps looking for its
    // visible main window.
    WaitForInputIdle(process_.hProcess, kStepDeadlineMs);
    window_ = WaitForWindow(process_.dwProcessId, kMainWindowClass, "the main window of " + tool);
}

ToolProcess::~ToolProcess()
{
    if (cellMemory_ != NULL)
        VirtualFreeEx(process_.hProcess, cellMemory_, 0, MEM_RELEASE);
    // A zero wait that times out means the process still runs; only then is it ended, with exit
    // code 99.
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(process_.hProcess, 99);
    WaitForSignal(process_.hProcess, "the tool that the test left running to end, ended by force");
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

HWND ToolProcess::FindDialog(const std::string& what) const
{
    // #32770 is the class of standard dialog boxes, so the folder dialog and message boxes are
    // both found this way.
    return WaitForWindow(process_.dwProcessId, "#32770", what);
}

void ToolProcess::Sync() const
{
    DWORD_PTR result = 0;
    // A window that is gone (the tool has ended, as a test may have asked)
    // answers nothing, at once.
    if (!SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_NORMAL, kStepDeadlineMs, &result) && IsWindow(window_))
        ReportGiveUp("gave up after " + std::to_string(kStepDeadlineMs / 1000) +
                     " s waiting for the tool's window to answer WM_NULL (its thread back in the message loop)");
}

HWND ToolProcess::OpenFolderDialog(int button, const std::string& path)
{
    SettleAccessTimes(folder_);
    if (!path.empty())
        SettleAccessTimes(path);
    // Posted rather than sent: the click opens a modal dialog, and a send would not return until
    // that dialog closed.
    PostMessageA(window_, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(Control(button)));
    HWND dialog = FindDialog("the folder dialog of button " + std::to_string(button));
    if (dialog != NULL && !path.empty()) {
        // BFFM_SETSELECTIONA with wParam TRUE takes a pointer to a path string that the dialog
        // reads in its own process, so the text is copied there first.
        RemoteMemory text(process_.hProcess, path.size() + 1);
        text.Write(0, path.c_str(), path.size() + 1);
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(text.at(0)));
    }
    return dialog;
}

bool ToolProcess::CloseFolderDialog(HWND dialog, bool ok)
{
    const int pressed = ok ? IDOK : IDCANCEL;
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(pressed, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, pressed)));
    const bool closed = WaitUntil([&] { return !IsWindow(dialog); }, "the folder dialog to close");
    // Sync makes sure the tool has finished handling the dialog's result before the test goes on.
    Sync();
    return closed;
}

bool ToolProcess::ChooseFolder(int button, const std::string& path)
{
    HWND dialog = OpenFolderDialog(button, path);
    // An empty path cancels the dialog; otherwise OK is pressed after the selection is set.
    // Returns false when the dialog never showed or never closed.
    return dialog != NULL && CloseFolderDialog(dialog, !path.empty());
}

void ToolProcess::Click(int id)
{
    SendMessageA(Control(id), BM_CLICK, 0, 0);
    Sync();
}

LRESULT ToolProcess::SendWithBlock(HWND target, UINT message, WPARAM wParam, void* block, size_t size) const
{
    // The block is copied in, passed, copied back, and freed when memory goes out of scope on
    // return.
    RemoteMemory memory(process_.hProcess, size);
    memory.Write(0, block, size);
    const LRESULT result = SendMessageA(target, message, wParam, reinterpret_cast<LPARAM>(memory.at(0)));
    memory.Read(0, block, size);
    return result;
}

bool ToolProcess::WaitForMerges(DWORD timeoutMs) const
{
    return WaitUntil(
        [&] {
            for (int row = 0; row < RowCount(); ++row) {
                const std::string status = CellText(row, ColumnStatus);
                // Only 等待中 and 处理中 mean not finished; any other text counts as ended. The row
                // count is read again on every poll.
                if (status == "等待中" || status == "处理中")
                    return false;
            }
            return true;
        },
        "the tool's merges to end", timeoutMs, [&] {
            // Only what the list shows: the tool may hang.
            RowStatuses rows;
            for (int row = 0; row < RowCount(); ++row)
                rows.statuses.push_back(CellText(row, ColumnStatus));
            return "the rows read " + Describe(rows);
        });
}

RowStatuses ToolProcess::Statuses() const
{
    RowStatuses rows;
    for (int row = 0; row < RowCount(); ++row) {
        rows.statuses.push_back(CellText(row, ColumnStatus));
        // Only failed rows are opened for their message, since each one means a message box to
        // open and close.
        rows.reasons.push_back(rows.statuses.back() == "处理失败" ? FailureMessage(row) : "");
    }
    return rows;
}

std::string ToolProcess::FailureMessage(int row) const
{
    // A double-click on the row, as a user asks why it failed.
    RECT cell = CellRect(row, ColumnTitle);
    // The centre of the title cell in screen coordinates, turned into the list's client
    // coordinates because mouse messages carry those.
    POINT point = {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    ScreenToClient(Control(超级列表框1), &point);
    // Posted because the double-click makes the tool show a modal message box, which FindDialog
    // then waits for.
    PostMessageA(Control(超级列表框1), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    PostMessageA(Control(超级列表框1), WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    const HWND box = FindDialog("the message box that says why row " + std::to_string(row) + " failed");
    if (box == NULL)
        return "(no message box)";
    char text[2048] = "";
    // 0xFFFF is the id of the static control that holds a message box's text.
    SendMessageA(GetDlgItem(box, 0xFFFF), WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    WaitUntil([&] { return !IsWindow(box); }, "the message box of row " + std::to_string(row) + " to close");
    Sync();
    return text;
}

int ToolProcess::RowCount() const
{
    return static_cast<int>(SendMessageA(Control(超级列表框1), LVM_GETITEMCOUNT, 0, 0));
}

std::string ToolProcess::CellText(int row, int column) const
{
    const size_t size = 4096;
    // The block is allocated on first use and kept until the destructor frees it, which is why
    // this const method sets it through const_cast.
    char*& memory = const_cast<char*&>(cellMemory_);
    if (memory == NULL) {
        memory = static_cast<char*>(
            VirtualAllocEx(process_.hProcess, NULL, sizeof(LVITEMA) + size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        if (memory == NULL)
            throw std::runtime_error("VirtualAllocEx failed");
    }
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = memory + sizeof(LVITEMA);
    item.cchTextMax = static_cast<int>(size);
    WriteProcessMemory(process_.hProcess, memory, &item, sizeof(item), NULL);
    const char empty = '\0';
    // The text area is cleared first, so a failed LVM_GETITEMTEXTA reads as empty instead of as
    // the previous cell's text.
    WriteProcessMemory(process_.hProcess, memory + sizeof(LVITEMA), &empty, 1, NULL);
    SendMessageA(Control(超级列表框1), LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(memory));
    // size + 1 zeros leave a terminator even when all 4096 bytes come back filled.
    std::vector<char> text(size + 1, '\0');
    ReadProcessMemory(process_.hProcess, memory + sizeof(LVITEMA), text.data(), size, NULL);
    return text.data();
}

RECT ToolProcess::CellRect(int row, int column) const
{
    // LVM_GETSUBITEMRECT takes the kind of rectangle in left and the column in top, and writes
    // back the rectangle in the list's client coordinates, which are mapped to the screen below.
    RECT cell = {LVIR_BOUNDS, column, 0, 0};
    RemoteMemory memory(process_.hProcess, sizeof(cell));
    memory.Write(0, &cell, sizeof(cell));
    SendMessageA(Control(超级列表框1), LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(memory.at(0)));
    memory.Read(0, &cell, sizeof(cell));
    MapWindowPoints(Control(超级列表框1), NULL, reinterpret_cast<POINT*>(&cell), 2);
    return cell;
}

std::string ToolProcess::ControlText(int id) const
{
    char text[2048] = "";
    // WM_GETTEXT is one of the messages the system carries between processes.
    SendMessageA(Control(id), WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
    return text;
}

DWORD ToolProcess::ExitCode()
{
    // Waits first, so GetExitCodeProcess reads the code of a process that has ended.
    WaitForSignal(process_.hProcess, "the tool to end");
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}
