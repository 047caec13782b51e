// The DLL that pdftk_needs_dll.exe imports, as pdftk 2.02 imports the
// libiconv2.dll that comes with it.
#include <windows.h>

extern "C" __declspec(dllexport) int CompanionPresent()
{
    return 1;
}
