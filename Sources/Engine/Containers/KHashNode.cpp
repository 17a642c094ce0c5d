/*
 * Keeps the table entry of a linked node in step with its name.
 */
#include "KHashNode.h"

#include "KHashTable.h"

KHashNode::KHashNode() : m_pHashTable(nullptr) {}

KHashNode::~KHashNode() {}

void KHashNode::SetName(const char* name)
{
    if (!IsLinked() || !m_pHashTable)
    {
        KStrNode::SetName(name);
        return;
    }
    // The entry is looked up by the old name, so it must go before the rename.
    m_pHashTable->Delete(GetName());
    KStrNode::SetName(name);
    m_pHashTable->Add(this);
}
