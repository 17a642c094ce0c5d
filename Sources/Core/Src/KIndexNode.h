#pragma once

#include "KNodeList.h"

// A list node that names the record it stands for (an NPC, object, missile or player index) and
// counts its links: 0 while in no list, 1 while in one. Linking a linked node or unlinking an
// unlinked one does nothing, so a record can never sit in two region lists at once.
class KIndexNode : public KNode
{
public:
    explicit KIndexNode(int nIndex = 0) : m_nIndex(nIndex), m_Ref(0) {}

    void LinkTo(KNodeList& list)
    {
        if (m_Ref > 0)
            return;
        list.AddTail(this);
        m_Ref = 1;
    }

    void Unlink()
    {
        if (m_Ref <= 0)
            return;
        Remove();
        m_Ref = 0;
    }

    int m_nIndex;
    int m_Ref;
};
