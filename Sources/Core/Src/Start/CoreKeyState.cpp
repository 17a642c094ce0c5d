/*
 * Reads key state through a replaceable function pointer that starts out at the Windows call.
 */
#include "CoreKeyState.h"

#include <windows.h>

namespace
{
short ReadAsyncKeyState(int nVirtualKey)
{
    return GetAsyncKeyState(nVirtualKey);
}
}

short (*g_pfnAsyncKeyState)(int) = &ReadAsyncKeyState;

bool g_IsKeyDown(int nVirtualKey)
{
    return (g_pfnAsyncKeyState(nVirtualKey) & 0x8000) != 0;
}
