#pragma once

// The colours an NPC's parts can be tinted with (ARGB), selected by a 1-based index; null and 0
// until the list is read.
#include <cstdint>

extern std::uint32_t* g_AdjustColorList;
extern int g_AdjustColorCount;

// Reads the list from "\settings\AdjustColor.txt": one colour per data row from its columns
// ALPHA (255 when missing), RED, GREEN and BLUE, each cut to 8 bits. Empty (null, 0) when the
// file does not load ("Can't load ..." is printed) or has no data rows; false when it did not load.
bool g_LoadAdjustColorList();
// Frees the list and leaves it empty.
void g_FreeAdjustColorList();
