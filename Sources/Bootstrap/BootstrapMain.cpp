/*
 * Passes the arguments and the program's folder on; the result becomes the exit code.
 */
#include <windows.h>

#include "Bootstrap.h"
#include "BootstrapFolder.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR pszArgs, int)
{
    return RunBootstrap(pszArgs, GetProgramFolder());
}
