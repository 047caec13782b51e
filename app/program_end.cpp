#include "app/program_end.h"

#include <windows.h>
#include <ole2.h>

#include <cstdlib>

#include "ui/folder_picker.h"

namespace {

void ReleaseOle()
{
    OleUninitialize();
}

// The routines that run when the program ends, in the order they run.
typedef void (*ExitRoutine)();
ExitRoutine exitRoutines[2] = {NULL, NULL};

}  // namespace

void RegisterExitRoutines()
{
    // ExitCleanup first, then OLE is released.
    exitRoutines[0] = ExitCleanup;
    exitRoutines[1] = ReleaseOle;
}

void EndProgram(int exitCode)
{
    for (ExitRoutine& routine : exitRoutines) {
        if (routine != NULL) {
            const ExitRoutine run = routine;
            routine = NULL;  // each runs once
            run();
        }
    }
    // Not std::exit: a thread that still looks at a slow folder for a run
    // (see RunAside) must not meet the program's objects destroyed under
    // it. The process ends with every thread at once.
    ExitProcess(static_cast<UINT>(exitCode));
}

void ExitProgram()
{
    EndProgram(0);
}

void ExitCleanup()
{
    ReleasePickerInitialFolder();
}

void EndFailedStart()
{
    MessageBoxA(NULL, "无法创建主窗口，程序将退出。", "Quorvane", MB_OK | MB_ICONERROR);
    std::_Exit(-1);
}
