/*
 * Defines the tint list and its count, both empty at start.
 */
#include "CoreAdjustColor.h"

std::uint32_t* g_AdjustColorList = nullptr;
int g_AdjustColorCount = 0;
