#pragma once

#include "KStrList.h"

// Names in 256 buckets. The table keeps its own copy of every name it is given.
class ENGINE_API KHashTable
{
public:
    enum { BUCKET_COUNT = 256 };

    KHashTable();
    ~KHashTable();

    void      Add(KStrNode* node);
    KStrNode* Find(const char* name);
    void      Delete(const char* name);

    // Sum of each byte times its position (from 1), modulo the bucket count.
    static int HashName(const char* name);
    KStrList*  GetBucket(int bucket) { return bucket >= 0 && bucket < BUCKET_COUNT ? &m_Lists[bucket] : nullptr; }

private:
    KStrList m_Lists[BUCKET_COUNT];
};
