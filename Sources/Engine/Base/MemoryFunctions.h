#pragma once

#include "EngineApi.h"

// Block allocation and copying; lengths in bytes, counts in units of the value's width.
ENGINE_API void* g_MemAlloc(unsigned long size);
ENGINE_API void  g_MemFree(void* block);
ENGINE_API void  g_MemCopy(void* dest, const void* src, unsigned long length);
ENGINE_API void  g_MemCopyMmx(void* dest, const void* src, unsigned long length);
ENGINE_API void  g_MemFill(void* buffer, unsigned long count, unsigned char value);
ENGINE_API void  g_MemFill(void* buffer, unsigned long count, unsigned short value);
ENGINE_API void  g_MemFill(void* buffer, unsigned long count, unsigned long value);
ENGINE_API void  g_MemZero(void* buffer, unsigned long length);
ENGINE_API int   g_MemComp(const void* a, const void* b, unsigned long length);
ENGINE_API void  g_MemXore(void* buffer, unsigned long length, unsigned long key);
ENGINE_API void  g_MemInfo();

// The largest block g_MemAlloc hands out.
constexpr unsigned long KMEM_MAX_ALLOC = 0x4000000;
