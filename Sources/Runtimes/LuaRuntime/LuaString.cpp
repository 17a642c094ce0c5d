/*
 * Keeps strings and userdata unique by chaining them, through their own gcNext field, into two
 * bucket arrays held by the state. Str_New looks a text up first and, on a miss, fills a block
 * from Str_Alloc and passes it to Str_Intern, which sets the header and links it. Udata_Intern and
 * Udata_NewBlock both end in LinkUserdata. Bucket counts must be powers of two, because a mask
 * picks the bucket, and Str_Init has to run before any lookup. The freeing functions release
 * memory only; they neither unlink an object nor lower a count.
 */
#include "LuaString.h"

#include <stdint.h>

#include "LuaDo.h"
#include "LuaMemory.h"

namespace
{
// Long strings are hashed on at most about 32 of their bytes, spread over the whole text.
unsigned int HashText(const char* s, size_t len)
{
    unsigned int h = 2166136261u ^ (unsigned int)len;
    // Up to 31 bytes the step is 1 and every byte counts; at 1000 bytes it is 32, so 32 bytes are
    // read. Texts that differ only in skipped bytes share a hash, which is why lookups also
    // compare the bytes.
    size_t step = (len >> 5) + 1;
    for (size_t i = 0; i < len; i += step)
    {
        h ^= (unsigned char)s[i];
        h *= 16777619u;
    }
    return h;
}

unsigned int HashPointer(const void* p)
{
    uintptr_t x = (uintptr_t)p;
    // Widening to 64 bits first keeps the shift by 32 valid where pointers have only 32 bits.
    unsigned int h = (unsigned int)(x >> 3) ^ (unsigned int)((unsigned long long)x >> 32);
    h ^= h >> 16;
    h *= 0x45d9f3bu;
    h ^= h >> 16;
    return h;
}

size_t StringBlockSize(size_t len)
{
    return sizeof(LuaString) + len;   // data[1] holds the terminating zero
}

// Moves the chained entries of a bucket array to one of newSize buckets. Without memory for the
// larger array the chains just get longer.
template <class T, class Hash> void RehashBuckets(lua_State* L, T**& hash, int& size, int newSize, Hash hashOf)
{
    T** buckets = static_cast<T**>(Mem_TryRealloc(L, nullptr, 0, newSize * sizeof(T*)));
    if (!buckets)
        return;
    for (int i = 0; i < newSize; i++)
        buckets[i] = nullptr;
    for (int i = 0; i < size; i++)
    {
        T* entry = hash[i];
        while (entry)
        {
            // The successor is read before relinking overwrites gcNext, or the rest of the chain
            // would be lost.
            T* next = static_cast<T*>(entry->gcNext);
            unsigned int h = hashOf(entry) & (newSize - 1);
            entry->gcNext = buckets[h];
            buckets[h] = entry;
            entry = next;
        }
    }
    Mem_FreeArray(L, hash, size);
    hash = buckets;
    size = newSize;
}

// The block of a lua_newuserdata value starts at an offset that suits any type.
const size_t UDATA_HEADER = (sizeof(LuaUserdata) + 15) & ~(size_t)15;
}

void Str_Init(lua_State* L)
{
    Str_Resize(L, 64);
    Udata_Resize(L, 16);
    // A failed resize returns quietly and leaves the array null, so the first allocation has to be
    // checked here.
    if (!L->strings.hash || !L->userdata.hash)
        Do_MemoryError(L);
}

void Str_Resize(lua_State* L, int newSize)
{
    RehashBuckets(L, L->strings.hash, L->strings.size, newSize, [](const LuaString* s) { return s->hash; });
}

LuaString* Str_Alloc(lua_State* L, size_t len)
{
    if (len >= LUA_MAXSTRLEN)
        Do_Error(L, "string too long");
    // Only len and the final zero are set. The caller fills the text, and the block is not a
    // usable string until Str_Intern has run.
    LuaString* s = static_cast<LuaString*>(Mem_Realloc(L, nullptr, 0, StringBlockSize(len)));
    s->len = len;
    s->data[len] = 0;
    return s;
}

void Str_FreeBlock(lua_State* L, LuaString* s)
{
    // The size is worked out from len, so len must not change after Str_Alloc.
    Mem_Free(L, s, StringBlockSize(s->len));
}

// Takes over the block: when an equal string exists, built is freed and that string returned, so
// callers must go on with the result and drop their own pointer.
LuaString* Str_Intern(lua_State* L, LuaString* built)
{
    size_t len = built->len;
    unsigned int h = HashText(built->data, len);
    for (LuaString* s = L->strings.hash[h & (L->strings.size - 1)]; s; s = static_cast<LuaString*>(s->gcNext))
    {
        if (s->len == len && s->hash == h && memcmp(s->data, built->data, len) == 0)
        {
            Str_FreeBlock(L, built);
            return s;
        }
    }
    // Doubles once there is an entry per bucket on average, for example from 64 to 128 when the
    // 65th string arrives. The cap keeps the doubled int from overflowing.
    if (L->strings.count >= L->strings.size && L->strings.size < (1 << 30))
        Str_Resize(L, L->strings.size * 2);
    built->type = LUA_TSTRING;
    built->marked = 0;
    built->hashId = h;
    built->hash = h;
    built->reserved = 0;
    // The bucket is picked after the possible growth, since a new size changes the mask.
    LuaString** bucket = &L->strings.hash[h & (L->strings.size - 1)];
    built->gcNext = *bucket;
    *bucket = built;
    L->strings.count++;
    return built;
}

// An empty text may come without any bytes behind it (a null pointer): nothing is read from it.
LuaString* Str_New(lua_State* L, const char* str, size_t len)
{
    unsigned int h = HashText(str, len);
    for (LuaString* s = L->strings.hash[h & (L->strings.size - 1)]; s; s = static_cast<LuaString*>(s->gcNext))
        if (s->len == len && s->hash == h && (len == 0 || memcmp(s->data, str, len) == 0))
            return s;
    LuaString* s = Str_Alloc(L, len);
    if (len)
        memcpy(s->data, str, len);
    return Str_Intern(L, s);
}

LuaString* Str_NewZ(lua_State* L, const char* s)
{
    return Str_New(L, s, strlen(s));
}

void Str_Fix(LuaString* s)
{
    s->marked |= GC_FIXED;
}

void Udata_Resize(lua_State* L, int newSize)
{
    RehashBuckets(L, L->userdata.hash, L->userdata.size, newSize,
                  [](const LuaUserdata* u) { return HashPointer(u->value); });
}

namespace
{
LuaUserdata* LinkUserdata(lua_State* L, LuaUserdata* u)
{
    u->type = LUA_TUSERDATA;
    u->marked = 0;
    // A running number, not the address, places a userdata key in the hash part of a table.
    u->hashId = ++L->nextHashId;
    u->pendingNext = nullptr;
    LuaUserdata** bucket = &L->userdata.hash[HashPointer(u->value) & (L->userdata.size - 1)];
    u->gcNext = *bucket;
    *bucket = u;
    L->userdata.count++;
    return u;
}

void GrowUserdataTable(lua_State* L)
{
    if (L->userdata.count >= L->userdata.size && L->userdata.size < (1 << 30))
        Udata_Resize(L, L->userdata.size * 2);
}
}

LuaUserdata* Udata_Intern(lua_State* L, void* value, int tag)
{
    unsigned int h = HashPointer(value) & (L->userdata.size - 1);
    // With LUA_ANYTAG the first match in the chain wins, whatever its tag.
    for (LuaUserdata* u = L->userdata.hash[h]; u; u = static_cast<LuaUserdata*>(u->gcNext))
        if (u->value == value && (u->tag == tag || tag == LUA_ANYTAG))
            return u;
    GrowUserdataTable(L);
    LuaUserdata* u = static_cast<LuaUserdata*>(Mem_Realloc(L, nullptr, 0, sizeof(LuaUserdata)));
    u->value = value;
    u->tag = tag == LUA_ANYTAG ? LUA_TUSERDATA : tag;
    // Size 0 marks a userdata that merely wraps a pointer; Udata_Free relies on it to compute the
    // block size.
    u->size = 0;
    return LinkUserdata(L, u);
}

LuaUserdata* Udata_NewBlock(lua_State* L, size_t size)
{
    if (size >= LUA_MAXSTRLEN)
        Do_Error(L, "userdata too large");
    GrowUserdataTable(L);
    // A zero-sized block still gets a byte, so that its address is its own.
    size_t blockSize = size ? size : 1;
    LuaUserdata* u = static_cast<LuaUserdata*>(Mem_Realloc(L, nullptr, 0, UDATA_HEADER + blockSize));
    // The value points into the same allocation, behind the header. As the userdata is linked
    // under that address, Udata_Intern finds it again when given the pointer.
    u->value = reinterpret_cast<char*>(u) + UDATA_HEADER;
    u->tag = LUA_TUSERDATA;
    u->size = blockSize;
    return LinkUserdata(L, u);
}

void Udata_Free(lua_State* L, LuaUserdata* u)
{
    Mem_Free(L, u, u->size ? UDATA_HEADER + u->size : sizeof(LuaUserdata));
}
