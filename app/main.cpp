#include <windows.h>
#include <ole2.h>

#include "app/main_window.h"
#include "app/program_end.h"
#include "sys/newer_calls.h"
#include "sys/paths.h"
#include "sys/work_folder.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // Before anything can load a DLL: users keep pdftk.exe, and whatever
    // came with it, beside the tool, often in a download folder.
    RestrictDllSearch();
    // The shell's new-style folder dialog needs OLE on this thread.
    OleInitialize(NULL);
    InitRunDirectory();
    // What a tool that was closed in the middle of a merge in steps left.
    RemoveLeftoverWork();
    RegisterExitRoutines();
    HWND window = CreateMainWindow(instance);
    if (window == NULL)
        EndFailedStart();
    EndProgram(RunMessageLoop(window));
}
