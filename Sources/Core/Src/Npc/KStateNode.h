#pragma once

#include "Item/KMagicAttrib.h"
#include "KNode.h"

// One timed state on an NPC: the skill that put it there and what undoes it. Each undo record is
// the negation of an attribute record that was applied when the state began.
class KStateNode : public KNode
{
public:
    enum
    {
        MAX_ATTRIBS = 18,
        PERMANENT = -1,
    };

    int          m_nSkillId = 0;
    int          m_nLevel = 0;
    int          m_nTime = 0;       // remaining frames; -1 permanent; 0 ends at the next countdown
    int          m_bKeep = 0;       // survives KNpc::ClearStatesBySkill
    KMagicAttrib m_Undo[MAX_ATTRIBS] = {};   // id 0: empty
    int          m_nSpecialEffect = 0;       // the skill's state-special id
};
