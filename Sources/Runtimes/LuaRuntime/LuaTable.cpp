/*
 * Stores each table as an array for small positive integer keys plus a hash part whose colliding
 * nodes are chained inside one block. Reads return a pointer to the value, or the address of
 * g_LuaNilValue for an absent key; the setters test for that address and call NewKey on a miss.
 * When NewKey finds no free node, Rehash counts the live keys, picks new sizes and has Resize
 * reinsert the entries through the setters. A null lastFree means the table has no hash part of
 * its own. Pointers to slots last only until a new key is inserted, since that may replace both
 * blocks.
 */
#include "LuaTable.h"

#include <stdint.h>

#include "LuaDo.h"
#include "LuaGc.h"
#include "LuaMemory.h"

namespace
{
// Largest parts: 2^22 array slots and 2^20 nodes, far past what a script needs.
const int MAX_ARRAY_BITS = 22;
const int MAX_HASH_BITS = 20;

// The hash part of every table without one; it is never written.
LuaNode s_emptyNode = { { { 0 }, LUA_TNIL }, { { 0 }, LUA_TNIL }, nullptr };

// Spreads the input over all bits, because NodeAt keeps only the low ones.
unsigned int Mix(unsigned int h)
{
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

unsigned int HashNumber(double n)
{
    if (n == 0)
        return 0;   // 0 and -0 are one key
    unsigned long long bits;
    memcpy(&bits, &n, sizeof bits);
    return Mix((unsigned int)bits ^ (unsigned int)(bits >> 32));
}

inline LuaNode* NodeAt(const LuaTable* t, unsigned int h)
{
    // With logSizeNode 0 the mask is 0, so a table without a hash part lands on s_emptyNode, whose
    // nil key matches no lookup.
    return t->node + (h & ((1u << t->logSizeNode) - 1));
}

LuaNode* MainPosition(const LuaTable* t, const LuaValue* key)
{
    switch (key->type)
    {
    case LUA_TNUMBER:
        return NodeAt(t, HashNumber(key->v.n));
    case LUA_TSTRING:
        return NodeAt(t, key->v.s->hash);
    default:
        // Other keys are placed by hashId, so this must not be reached with a nil key.
        return NodeAt(t, Mix(key->v.gc->hashId));
    }
}

// k when n is an integer in 1..2^MAX_ARRAY_BITS, else 0.
int ArrayIndex(double n)
{
    // The range test comes before the cast, which would be undefined for huge values; NaN fails it
    // too.
    if (n >= 1 && n <= (double)(1 << MAX_ARRAY_BITS))
    {
        int k = (int)n;
        if ((double)k == n)
            return k;
    }
    return 0;
}

int CeilLog2(unsigned int x)
{
    // Rounds up: 1 gives 0, 4 gives 2 and 5 gives 3.
    int log = 0;
    while ((1u << log) < x)
        log++;
    return log;
}

// lastFree only moves down, and a cleared entry keeps its key, so its node is not handed out here
// again. Such nodes are reclaimed by the next Rehash.
LuaNode* FreePosition(LuaTable* t)
{
    if (t->lastFree)
        while (t->lastFree > t->node)
        {
            t->lastFree--;
            if (t->lastFree->key.type == LUA_TNIL)
                return t->lastFree;
        }
    return nullptr;
}

size_t NodeBytes(int logSize) { return ((size_t)1 << logSize) * sizeof(LuaNode); }

void CountArrayIndex(double n, int* counts, int* arrayKeys)
{
    int k = ArrayIndex(n);
    if (k)
    {
        // counts[b] holds the keys above 2^(b-1) up to 2^b, so key 5 goes into counts[3]; key 1
        // goes into counts[0].
        counts[CeilLog2(k)]++;
        (*arrayKeys)++;
    }
}

// The array size that keeps more than half of its slots used, and how many keys would go there.
int ComputeArraySize(const int* counts, int* arrayKeys)
{
    int best = 0;
    int bestKeys = 0;
    int keysBelow = 0;
    // For keys 1, 2, 3 and 5, size 4 holds three keys, more than 2, and is taken. Size 8 would
    // need more than 4 keys, so the loop stops; the result is size 4 with 3 array keys, and key 5
    // goes to the hash part.
    for (int log = 0; log <= MAX_ARRAY_BITS; log++)
    {
        int size = 1 << log;
        if (size / 2 >= *arrayKeys)
            break;
        keysBelow += counts[log];
        if (keysBelow > size / 2)
        {
            best = size;
            bestKeys = keysBelow;
        }
    }
    *arrayKeys = bestKeys;
    return best;
}

// Everything that can fail for lack of memory or excess size happens before the table's fields
// change. hashCount must cover every live entry that will not fit the array, so that the
// reinserting below finds enough nodes.
void Resize(lua_State* L, LuaTable* t, int arraySize, int hashCount)
{
    int logSize = 0;
    LuaNode* nodes = &s_emptyNode;
    if (hashCount > 0)
    {
        logSize = CeilLog2(hashCount);
        if (logSize > MAX_HASH_BITS)
            Do_Error(L, "table overflow");
        nodes = static_cast<LuaNode*>(Mem_Realloc(L, nullptr, 0, NodeBytes(logSize)));
        for (int i = 0; i < (1 << logSize); i++)
        {
            SetNil(&nodes[i].key);
            SetNil(&nodes[i].val);
            nodes[i].next = nullptr;
        }
    }
    int oldArraySize = t->sizeArray;
    LuaValue* oldArray = t->array;
    LuaValue* array = oldArray;
    if (arraySize != oldArraySize)
    {
        // A shrinking array keeps its old block until the values past the new end have moved.
        void* old = arraySize > oldArraySize ? oldArray : nullptr;
        array = static_cast<LuaValue*>(Mem_TryRealloc(L, old, old ? oldArraySize * sizeof(LuaValue) : 0,
                                                      arraySize * sizeof(LuaValue)));
        // Null is a valid result for size 0. On a real failure the new nodes are released first,
        // as nothing else refers to them yet.
        if (!array && arraySize > 0)
        {
            if (nodes != &s_emptyNode)
                Mem_Free(L, nodes, NodeBytes(logSize));
            Do_MemoryError(L);
        }
        if (!old)
            for (int i = 0; i < arraySize && i < oldArraySize; i++)
                array[i] = oldArray[i];
        for (int i = oldArraySize; i < arraySize; i++)
            SetNil(&array[i]);
    }
    LuaNode* oldNodes = t->node;
    // Has to be read before lastFree is replaced, because Table_SizeNode depends on it.
    int oldNodeCount = Table_SizeNode(t);
    int oldLogSize = t->logSizeNode;
    t->array = array;
    t->sizeArray = arraySize;
    t->node = nodes;
    t->logSizeNode = (unsigned char)logSize;
    // Starts one past the last node, since FreePosition steps down before it looks. Even a single
    // node thus gives a non-null lastFree, unlike s_emptyNode.
    t->lastFree = nodes == &s_emptyNode ? nullptr : nodes + (1 << logSize);
    if (arraySize < oldArraySize)
    {
        // The table already has its new size, so these keys lie past the array and Table_SetInt
        // puts them into the new nodes.
        for (int i = arraySize; i < oldArraySize; i++)
            if (!IsNil(&oldArray[i]))
                *Table_SetInt(L, t, i + 1) = oldArray[i];
        Mem_FreeArray(L, oldArray, oldArraySize);
    }
    for (int i = oldNodeCount - 1; i >= 0; i--)
    {
        LuaNode* old = &oldNodes[i];
        // Entries with a nil value are dropped here. Integer keys that the grown array now covers
        // move into it, because Table_Set tries the array first.
        if (!IsNil(&old->val))
            *Table_Set(L, t, &old->key) = old->val;
    }
    // A count of 0 means the old node was the static s_emptyNode, which must not be freed.
    if (oldNodeCount)
        Mem_Free(L, oldNodes, NodeBytes(oldLogSize));
}

void Rehash(lua_State* L, LuaTable* t, const LuaValue* extraKey)
{
    int counts[MAX_ARRAY_BITS + 1] = { 0 };
    int arrayKeys = 0;
    int total = 0;
    for (int i = 0; i < t->sizeArray; i++)
        if (!IsNil(&t->array[i]))
        {
            // Slot i holds key i + 1, hence the shift when counting.
            counts[CeilLog2(i + 1)]++;
            arrayKeys++;
            total++;
        }
    for (int i = 0; i < Table_SizeNode(t); i++)
    {
        const LuaNode* n = &t->node[i];
        if (!IsNil(&n->val))
        {
            if (n->key.type == LUA_TNUMBER)
                CountArrayIndex(n->key.v.n, counts, &arrayKeys);
            total++;
        }
    }
    if (extraKey->type == LUA_TNUMBER)
        CountArrayIndex(extraKey->v.n, counts, &arrayKeys);
    // The key about to be inserted is counted as well, so that it has a place after resizing. With
    // 1, 2 and 3 present and 5 arriving, the total is 4, the array takes 3 and one node remains
    // for 5.
    total++;
    int arraySize = ComputeArraySize(counts, &arrayKeys);
    Resize(L, t, arraySize, total - arrayKeys);
}

// Puts a key that is not in the table into its main position, moving a node that sits there
// without belonging there.
LuaValue* NewKey(lua_State* L, LuaTable* t, const LuaValue* key)
{
    LuaNode* mp = MainPosition(t, key);
    // A table without its own nodes must take this branch even though the value is nil, or the
    // shared node would be written.
    if (!IsNil(&mp->val) || !t->lastFree)
    {
        LuaNode* free = FreePosition(t);
        if (!free)
        {
            Rehash(L, t, key);
            // Starts over, since both parts were replaced; the key may now have an array slot,
            // which Table_Set finds without coming back here.
            return Table_Set(L, t, key);
        }
        LuaNode* other = MainPosition(t, &mp->key);
        if (other != mp)
        {
            // The sitting node belongs to another chain. Its predecessor is found from that
            // chain's start and pointed at the copy, leaving mp to start a chain for the new key.
            while (other->next != mp)
                other = other->next;
            other->next = free;
            *free = *mp;
            mp->next = nullptr;
            SetNil(&mp->val);
        }
        else
        {
            // Both keys share this main position, so the new one goes into the free node, linked
            // right behind the first.
            free->next = mp->next;
            mp->next = free;
            mp = free;
        }
    }
    // A cleared node being reused keeps its next link, because later nodes of a chain may be
    // reachable only through it.
    mp->key = *key;
    return &mp->val;
}

const LuaValue* GetGeneric(const LuaTable* t, const LuaValue* key)
{
    // Compares type and object identity, so a key marked LUA_TDEADKEY does not match.
    for (const LuaNode* n = MainPosition(t, key); n; n = n->next)
        if (n->key.type == key->type && n->key.v.gc == key->v.gc)
            return &n->val;
    return &g_LuaNilValue;
}

const LuaValue* GetHashNumber(const LuaTable* t, double key)
{
    for (const LuaNode* n = NodeAt(t, HashNumber(key)); n; n = n->next)
        if (n->key.type == LUA_TNUMBER && n->key.v.n == key)
            return &n->val;
    return &g_LuaNilValue;
}
}

LuaTable* Table_New(lua_State* L, int numArray, int numHash)
{
    LuaTable* t = static_cast<LuaTable*>(Mem_Realloc(L, nullptr, 0, sizeof(LuaTable)));
    // The fields describe a valid empty table before Resize runs, as it reads the old array and
    // nodes.
    t->tag = LUA_TTABLE;
    t->sizeArray = 0;
    t->array = nullptr;
    t->node = &s_emptyNode;
    t->logSizeNode = 0;
    t->lastFree = nullptr;
    t->grayNext = nullptr;
    Gc_Link(L, t, LUA_TTABLE);
    if (numArray > 0 || numHash > 0)
    {
        // An oversized array request is cut down, while an oversized hash request raises an error
        // in Resize.
        if (numArray > (1 << MAX_ARRAY_BITS))
            numArray = 1 << MAX_ARRAY_BITS;
        Resize(L, t, numArray > 0 ? numArray : 0, numHash > 0 ? numHash : 0);
    }
    return t;
}

void Table_Free(lua_State* L, LuaTable* t)
{
    // Without lastFree the node is the shared static one and stays.
    if (t->lastFree)
        Mem_Free(L, t->node, NodeBytes(t->logSizeNode));
    Mem_FreeArray(L, t->array, t->sizeArray);
    Mem_Free(L, t, sizeof(LuaTable));
}

const LuaValue* Table_GetInt(LuaTable* t, int key)
{
    // The unsigned subtraction turns 0 and negative keys into huge numbers, so one comparison
    // checks both ends.
    if ((unsigned int)key - 1u < (unsigned int)t->sizeArray)
        return &t->array[key - 1];
    return GetHashNumber(t, key);
}

const LuaValue* Table_GetNum(LuaTable* t, double key)
{
    if (key >= 1 && key <= (double)t->sizeArray)
    {
        // A fractional key such as 2.5 becomes 2, fails the comparison below and is looked up in
        // the hash part.
        int k = (int)key;
        if ((double)k == key)
            return &t->array[k - 1];
    }
    return GetHashNumber(t, key);
}

const LuaValue* Table_GetStr(LuaTable* t, LuaString* key)
{
    // Comparing pointers is enough because equal texts are one interned string.
    for (const LuaNode* n = NodeAt(t, key->hash); n; n = n->next)
        if (n->key.type == LUA_TSTRING && n->key.v.s == key)
            return &n->val;
    return &g_LuaNilValue;
}

const LuaValue* Table_Get(LuaTable* t, const LuaValue* key)
{
    switch (key->type)
    {
    case LUA_TNIL:
        return &g_LuaNilValue;
    case LUA_TNUMBER:
        return Table_GetNum(t, key->v.n);
    case LUA_TSTRING:
        return Table_GetStr(t, key->v.s);
    default:
        return GetGeneric(t, key);
    }
}

LuaValue* Table_Set(lua_State* L, LuaTable* t, const LuaValue* key)
{
    const LuaValue* slot = Table_Get(t, key);
    // The test is on the address, not on nil: an existing slot with a nil value is reused.
    if (slot != &g_LuaNilValue)
        return const_cast<LuaValue*>(slot);
    if (key->type == LUA_TNIL)
        Do_Error(L, "table index is nil");
    // NaN differs from itself, so once stored it could never be found again.
    if (key->type == LUA_TNUMBER && key->v.n != key->v.n)
        Do_Error(L, "table index is NaN");
    return NewKey(L, t, key);
}

LuaValue* Table_SetInt(lua_State* L, LuaTable* t, int key)
{
    const LuaValue* slot = Table_GetInt(t, key);
    if (slot != &g_LuaNilValue)
        return const_cast<LuaValue*>(slot);
    LuaValue k;
    SetNumber(&k, key);
    // The key lives on the stack only for this call; NewKey copies it into the node.
    return NewKey(L, t, &k);
}

LuaValue* Table_SetStr(lua_State* L, LuaTable* t, LuaString* key)
{
    const LuaValue* slot = Table_GetStr(t, key);
    if (slot != &g_LuaNilValue)
        return const_cast<LuaValue*>(slot);
    LuaValue k;
    SetString(&k, key);
    return NewKey(L, t, &k);
}

int Table_NextAt(LuaTable* t, int position, LuaValue* key, LuaValue* value)
{
    if (position < 0)
        return 0;
    for (; position < t->sizeArray; position++)
        if (!IsNil(&t->array[position]))
        {
            SetNumber(key, position + 1);
            *value = t->array[position];
            return position + 1;
        }
    int nodeCount = Table_SizeNode(t);
    // Positions past the array count nodes: with 4 array slots, node 2 returns 7, and the next
    // call resumes at node 3.
    for (int i = position - t->sizeArray; i < nodeCount; i++)
        if (!IsNil(&t->node[i].val))
        {
            *key = t->node[i].key;
            *value = t->node[i].val;
            return t->sizeArray + i + 1;
        }
    return 0;
}

int Table_PositionAfter(lua_State* L, LuaTable* t, const LuaValue* key)
{
    if (IsNil(key))
        return 0;
    // Key k sits in slot k - 1, so k is already the position of the next slot. The value is not
    // checked, which lets a traversal go on after clearing the current entry.
    if (key->type == LUA_TNUMBER && key->v.n >= 1 && key->v.n <= (double)t->sizeArray)
    {
        int k = (int)key->v.n;
        if ((double)k == key->v.n)
            return k;
    }
    if (t->lastFree)
    {
        bool collectable = IsCollectable(key);
        for (const LuaNode* n = MainPosition(t, key); n; n = n->next)
        {
            // A key cleared while the traversal runs may have been turned into a dead key since.
            bool dead = collectable && n->key.type == LUA_TDEADKEY && n->key.v.gc == key->v.gc;
            if (dead || Obj_RawEqual(&n->key, key))
                return t->sizeArray + (int)(n - t->node) + 1;
        }
    }
    Do_Error(L, "invalid key for `next'");
}

double Table_GetN(lua_State* L, LuaTable* t)
{
    const LuaValue* n = Table_GetStr(t, L->nameN);
    if (IsNumber(n))
        return n->v.n;
    // Starting at 0 means negative keys never count, and a table without positive number keys
    // gives 0.
    double largest = 0;
    for (int i = t->sizeArray - 1; i >= 0; i--)
        if (!IsNil(&t->array[i]))
        {
            largest = i + 1;
            break;
        }
    for (int i = 0; i < Table_SizeNode(t); i++)
    {
        const LuaNode* node = &t->node[i];
        // Fractional keys count too: with array keys 1 and 2 and a node for 7.5, the result is
        // 7.5.
        if (node->key.type == LUA_TNUMBER && !IsNil(&node->val) && node->key.v.n > largest)
            largest = node->key.v.n;
    }
    return largest;
}
