#pragma once

// The colours an NPC's parts can be tinted with (ARGB), selected by a 1-based index; null and 0
// until the list is read.
#include <cstdint>

extern std::uint32_t* g_AdjustColorList;
extern int g_AdjustColorCount;
