#pragma once

#include <cstdint>

// The machine's available and total physical memory in bytes, as the caches size themselves by it;
// 1 and 1 when the system cannot tell.
void g_ReadPhysicalMemory(std::uint64_t& uAvailable, std::uint64_t& uTotal);
