#include <windows.h>
#include <ole2.h>

#include "app/main_window.h"
#include "app/program_end.h"
#include "sys/newer_calls.h"
#include "sys/paths.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // Before anything can load a DLL: users keep pdftk.exe, and whatever
    // came with it, beside the tool, often in a download folder.
    RestrictDllSearch();
    // The shell's new-style folder dialog needs OLE on this thread.
    OleInitialize(NULL);
    InitRunDirectory();
    RegisterExitRoutines();
    HWND window = CreateMainWindow(instance);
    if (window == NULL)
        EndFailedStart();
    EndProgram(RunMessageLoop(window));
}
