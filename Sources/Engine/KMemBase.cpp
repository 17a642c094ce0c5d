/*
 * Gives the engine its heap blocks and its raw copy, fill, compare and xor operations. Blocks from
 * g_MemAlloc come from the C heap and must go back through g_MemFree.
 */
#include "KMemBase.h"

#include <cstdlib>
#include <cstring>

#include "KDebug.h"

void* g_MemAlloc(unsigned long size)
{
    // A zero size gives null, where malloc might return a pointer; callers see it as a failed
    // allocation.
    if (size == 0)
        return nullptr;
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
    // memmove allows source and destination to overlap.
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
    // count is in units, not bytes: 3 fills 6 bytes.
    unsigned short* units = static_cast<unsigned short*>(buffer);
    for (unsigned long i = 0; i < count; ++i)
        units[i] = value;
}

void g_MemFill(void* buffer, unsigned long count, unsigned long value)
{
    // 32-bit units also on the 64-bit build, where long is 32 bits as well.
    static_assert(sizeof(unsigned long) == 4, "32-bit fill unit");
    unsigned long* units = static_cast<unsigned long*>(buffer);
    for (unsigned long i = 0; i < count; ++i)
        units[i] = value;
}

void g_MemZero(void* buffer, unsigned long length)
{
    if (length)
        memset(buffer, 0, length);
}

int g_MemComp(const void* a, const void* b, unsigned long length)
{
    // Nonzero means equal, the reverse of memcmp; empty ranges are equal.
    return length == 0 || memcmp(a, b, length) == 0;
}

void g_MemXore(void* buffer, unsigned long length, unsigned long key)
{
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    // Only whole 4-byte units change: of 10 bytes the last 2 stay as they are. A second pass with
    // the same key restores the data.
    for (unsigned long i = 0; i + 4 <= length; i += 4)
    {
        unsigned long unit;
        memcpy(&unit, bytes + i, 4);
        unit ^= key;
        memcpy(bytes + i, &unit, 4);
    }
}

void g_MemInfo() {}
