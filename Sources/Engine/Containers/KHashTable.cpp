/*
 * Stores copies of names in bucket lists: the hash picks the list, and a linear search there finds
 * the entry.
 */
#include "KHashTable.h"

KHashTable::KHashTable() {}

KHashTable::~KHashTable()
{
    // The copies were made by Add; nobody else can free them.
    for (KStrList& list : m_Lists)
        while (KNode* node = list.RemoveHead())
            delete node;
}

int KHashTable::HashName(const char* name)
{
    // "ab" gives 97 * 1 + 98 * 2 = 293, so bucket 37; a null name gives 0.
    unsigned int sum = 0;
    for (unsigned int position = 1; name && name[position - 1]; ++position)
        sum += static_cast<unsigned char>(name[position - 1]) * position;
    return static_cast<int>(sum % BUCKET_COUNT);
}

void KHashTable::Add(KStrNode* node)
{
    if (!node)
        return;
    KStrNode* copy = new KStrNode;
    copy->SetName(node->GetName());
    // A name added twice gets two entries, and Find and Delete meet the newer one first.
    m_Lists[HashName(copy->GetName())].AddHead(copy);
}

KStrNode* KHashTable::Find(const char* name)
{
    if (!name)
        return nullptr;
    return m_Lists[HashName(name)].Find(name);
}

void KHashTable::Delete(const char* name)
{
    KStrNode* node = Find(name);
    if (!node)
        return;
    node->Remove();
    delete node;
}
