#pragma once

// The clocks of the texture resources and their cache; tests put stand-ins here.
#include <cstdint>

// Milliseconds, the system's tick count: frame ages and idle times.
extern unsigned (*g_pfnTextureTickCount)();
// Microseconds of the high-resolution counter: the time slice of a trim pass.
extern std::uint64_t (*g_pfnTextureMicroseconds)();
