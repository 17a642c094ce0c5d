#pragma once

#include "EngineApi.h"

// The one pseudo-random generator of the system. Item generation reseeds it per item, so the
// order of draws must stay as it is for the client's items to match the server's.
ENGINE_API unsigned int g_Random(unsigned int range);
ENGINE_API void         g_RandomSeed(unsigned int seed);
ENGINE_API unsigned int g_GetRandomSeed();
