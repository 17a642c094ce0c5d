#pragma once

#include "EngineApi.h"

// A cursor parser for comma lists ("12, -3, \"7\""): each call reads at *cursor and moves it.
ENGINE_API int  ZNT_StringGetInt(const char** cursor, int defaultValue);
ENGINE_API bool ZNT_StringSkipSymbol(const char** cursor, char symbol);

// Decimal fields packed into one value: the value reads as 9 digits ("000001234"), field k (from 1)
// of a width is the k-th run of that many digits from the left.
ENGINE_API int ZNT_StringGetValue(int width, int value, int k);
ENGINE_API int ZNT_StringSetValue(int width, int value, int k, int field);
