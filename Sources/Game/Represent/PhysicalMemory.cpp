/*
 * Asks Windows for the memory figures; the structure's length must be set before the call.
 */
#include "PhysicalMemory.h"

#include <windows.h>

void g_ReadPhysicalMemory(std::uint64_t& uAvailable, std::uint64_t& uTotal)
{
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof(status);
    uAvailable = uTotal = 1;
    if (GlobalMemoryStatusEx(&status))
    {
        uAvailable = status.ullAvailPhys;
        uTotal = status.ullTotalPhys;
    }
}
