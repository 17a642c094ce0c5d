#include "TextureClock.h"

#include <windows.h>

namespace
{
unsigned ReadTickCount()
{
    return GetTickCount();
}

std::uint64_t ReadMicroseconds()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    const std::uint64_t uCount = static_cast<std::uint64_t>(count.QuadPart);
    const std::uint64_t uFrequency = static_cast<std::uint64_t>(frequency.QuadPart);
    // In two parts, so that a long uptime does not overflow the product.
    return uCount / uFrequency * 1000000 + uCount % uFrequency * 1000000 / uFrequency;
}
}

unsigned (*g_pfnTextureTickCount)() = &ReadTickCount;
std::uint64_t (*g_pfnTextureMicroseconds)() = &ReadMicroseconds;
