#pragma once

#include "KStrNode.h"

class KHashTable;

// A named node whose name is mirrored in a hash table: renaming a linked node moves its entry.
class ENGINE_API KHashNode : public KStrNode
{
public:
    KHashNode();
    virtual ~KHashNode();
    virtual void SetName(const char* name);

    void SetHashTable(KHashTable* table) { m_pHashTable = table; }

private:
    KHashTable* m_pHashTable;
};
