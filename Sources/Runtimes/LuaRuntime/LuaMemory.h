#pragma once

// Every block of the runtime goes through here, so that the collector knows how much is in use.

#include "LuaState.h"

// Reallocates, or raises a memory error (the block is then unchanged).
void* Mem_Realloc(lua_State* L, void* block, size_t oldSize, size_t newSize);
// Reallocates, or returns null and leaves the block unchanged.
void* Mem_TryRealloc(lua_State* L, void* block, size_t oldSize, size_t newSize);
void  Mem_Free(lua_State* L, void* block, size_t size);

// Grows an array of `count` used elements to hold one more: doubles its capacity, up to `limit`
// elements; past that raises the error "too many <what> (limit=<limit>)".
void* Mem_GrowAux(lua_State* L, void* block, int count, int* capacity, size_t elemSize, int limit, const char* what);

template <class T> inline T* Mem_NewArray(lua_State* L, size_t n)
{
    return static_cast<T*>(Mem_Realloc(L, nullptr, 0, n * sizeof(T)));
}

template <class T> inline void Mem_FreeArray(lua_State* L, T* block, size_t n)
{
    Mem_Free(L, block, n * sizeof(T));
}

template <class T> inline void Mem_Grow(lua_State* L, T*& block, int count, int& capacity, int limit, const char* what)
{
    if (count >= capacity)
        block = static_cast<T*>(Mem_GrowAux(L, block, count, &capacity, sizeof(T), limit, what));
}
