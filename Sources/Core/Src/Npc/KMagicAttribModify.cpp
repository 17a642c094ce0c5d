#include "Npc/KMagicAttribModify.h"

#include <climits>

#include "Item/KMagicAttrib.h"
#include "Item/MagicAttribName.h"
#include "KNpc.h"

namespace
{
// The replenish and shield values that may fall below 0; every other value stops at 0.
const int kSignedAttribs[] = {magic_lifereplenish_v, magic_manareplenish_v, magic_staminareplenish_v,
                              magic_manashield_p,    magic_lifereplenish_p, magic_manareplenish_p};

bool MayBeNegative(int nId)
{
    for (int nSigned : kSignedAttribs)
        if (nSigned == nId)
            return true;
    return false;
}
}

void KMagicAttribModify::Dispatch(KNpc* pNpc, const KMagicAttrib* pAttrib, int p1, int p2)
{
    if (!pNpc || !pAttrib || pAttrib->nAttribType < 1 || pAttrib->nAttribType >= MAX_NPC_ATTRIB)
        return;
    Default(pNpc, pAttrib, p1, p2);
}

void KMagicAttribModify::Default(KNpc* pNpc, const KMagicAttrib* pAttrib, int, int)
{
    if (!pNpc || !pAttrib || pNpc->m_nKind != kind_player || pNpc->m_nPlayerIndex <= 0)
        return;
    const int nId = pAttrib->nAttribType;
    const long long nValue = static_cast<long long>(pNpc->GetMagicAttribValue(nId)) + pAttrib->nValue[0];
    if (nValue < 0 && !MayBeNegative(nId))
        pNpc->SetMagicAttribValue(nId, 0);
    else
        pNpc->SetMagicAttribValue(nId, nValue > INT_MAX ? INT_MAX : nValue < INT_MIN ? INT_MIN : static_cast<int>(nValue));
}
