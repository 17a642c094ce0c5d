/*
 * Declares the engine's exported text helpers, which work in place or in buffers the caller
 * supplies.
 */
#pragma once

#include "EngineApi.h"

// Byte-string helpers: NUL-terminated 8-bit texts, no knowledge of encodings.
ENGINE_API int   g_StrLen(const char* text);
ENGINE_API char* g_StrEnd(char* text);
ENGINE_API void  g_StrCpy(char* dest, const char* src);
// Here size is the whole room in dest, terminator included; zero or less writes nothing.
ENGINE_API void  g_StrCpyLen(char* dest, const char* src, int size);
ENGINE_API void  g_StrCat(char* dest, const char* src);
ENGINE_API void  g_StrCatLen(char* dest, const char* src, int count);
ENGINE_API int   g_StrCmp(const char* a, const char* b);
ENGINE_API int   g_StrCmpLen(const char* a, const char* b, int n);
ENGINE_API void  g_StrLower(char* text);
ENGINE_API void  g_StrUpper(char* text);
// Replaces the first occurrence only; text needs room for any growth.
ENGINE_API void  g_StrRep(char* text, const char* find, const char* replace);
