/*
 * Resizes pass through Mem_TryRealloc, which keeps L->totalBytes in step with the sizes callers
 * state, so these must be the true ones. Mem_Realloc turns failure into a raised error, and
 * Mem_GrowAux builds array growth on that.
 */
#include "LuaMemory.h"

#include <stdlib.h>

#include "LuaDo.h"

void* Mem_TryRealloc(lua_State* L, void* block, size_t oldSize, size_t newSize)
{
    if (newSize == 0)
    {
        free(block);
        L->totalBytes -= oldSize;
        return nullptr;
    }
    void* result = realloc(block, newSize);
    if (!result)
        return nullptr;
    L->totalBytes = L->totalBytes - oldSize + newSize;
    return result;
}

void* Mem_Realloc(lua_State* L, void* block, size_t oldSize, size_t newSize)
{
    void* result = Mem_TryRealloc(L, block, oldSize, newSize);
    // A null for size 0 is a completed release, not a failure.
    if (!result && newSize != 0)
        Do_MemoryError(L);
    return result;
}

void Mem_Free(lua_State* L, void* block, size_t size)
{
    if (block)
        Mem_TryRealloc(L, block, size, 0);
}

void* Mem_GrowAux(lua_State* L, void* block, int count, int* capacity, size_t elemSize, int limit, const char* what)
{
    if (count < *capacity)
        return block;
    if (count >= limit)
        Do_Error(L, "too many %s (limit=%d)", what, limit);
    int newCapacity = *capacity < 4 ? 4 : *capacity * 2;
    // With a limit of 100, capacity goes 4, 8, 16, 32, 64, 100.
    if (newCapacity > limit || newCapacity < *capacity)
        newCapacity = limit;
    void* result = Mem_Realloc(L, block, (size_t)*capacity * elemSize, (size_t)newCapacity * elemSize);
    *capacity = newCapacity;
    return result;
}
