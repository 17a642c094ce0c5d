/*
 * Wraps the C runtime's heap and block operations behind the engine's own functions. Zero lengths
 * return before the runtime is called, so the pointers are not touched then. The fills differ only
 * in the width of the unit they write, which the type of the value selects.
 */
#include "MemoryFunctions.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Diagnostics.h"

void* g_MemAlloc(unsigned long size)
{
    if (size == 0)
        return nullptr;
    // A block of exactly KMEM_MAX_ALLOC bytes is still allowed; callers must expect null above it,
    // for size 0 and when malloc fails.
    if (size > KMEM_MAX_ALLOC)
    {
        g_DebugLog("[MEM][ERROR] huge alloc size=%u", static_cast<unsigned>(size));
        return nullptr;
    }
    return malloc(size);
}

void g_MemFree(void* block)
{
    free(block);
}

void g_MemCopy(void* dest, const void* src, unsigned long length)
{
    // memmove, unlike memcpy, allows the two blocks to overlap.
    if (length)
        memmove(dest, src, length);
}

void g_MemCopyMmx(void* dest, const void* src, unsigned long length)
{
    g_MemCopy(dest, src, length);
}

void g_MemFill(void* buffer, unsigned long count, unsigned char value)
{
    if (count)
        memset(buffer, value, count);
}

void g_MemFill(void* buffer, unsigned long count, unsigned short value)
{
    unsigned short* units = static_cast<unsigned short*>(buffer);
    // The count is in units: 3 fills 6 bytes.
    for (unsigned long i = 0; i < count; ++i)
        units[i] = value;
}

void g_MemFill(void* buffer, unsigned long count, unsigned long value)
{
    // 32-bit units on every build (long is 32 bits on Windows, wider on the build machine).
    uint32_t* units = static_cast<uint32_t*>(buffer);
    for (unsigned long i = 0; i < count; ++i)
        units[i] = static_cast<uint32_t>(value);
}

void g_MemZero(void* buffer, unsigned long length)
{
    if (length)
        memset(buffer, 0, length);
}

int g_MemComp(const void* a, const void* b, unsigned long length)
{
    // Returns 1 for equal blocks, the reverse of memcmp's zero; empty blocks are equal.
    return length == 0 || memcmp(a, b, length) == 0;
}

void g_MemXore(void* buffer, unsigned long length, unsigned long key)
{
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    // Only whole 4-byte units change: with length 10, bytes 0 to 7 are combined with the key and
    // bytes 8 and 9 stay. A second pass with the same key restores the data.
    for (unsigned long i = 0; i + 4 <= length; i += 4)
    {
        uint32_t unit;
        // Copying through a local lets the buffer start at any alignment.
        memcpy(&unit, bytes + i, 4);
        unit ^= static_cast<uint32_t>(key);
        memcpy(bytes + i, &unit, 4);
    }
}

void g_MemInfo() {}
