// The server's orders about the local player's timed states.
#include <cstdint>

#include "Item/KMagicAttrib.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "Npc/KStateNode.h"
#include "KCoreProtocol.h"
#include "KProtocolReader.h"

namespace
{
enum
{
    STATE_HEADER = 19,        // id, length, skill, level, time, keep
    STATE_RECORD_SIZE = 16,
};

KNpc* LocalNpc()
{
    const int nIndex = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    return nIndex > 0 && nIndex < MAX_NPC ? &Npc[nIndex] : nullptr;
}

// 132: a state on the local player, with the records it applies.
void s2cAddState(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    KNpc* pNpc = LocalNpc();
    if (!pNpc || !msg.Has(0, STATE_HEADER))
        return;
    KMagicAttrib aAttribs[KStateNode::MAX_ATTRIBS] = {};
    int nCount = 0;
    for (unsigned uAt = STATE_HEADER; nCount < KStateNode::MAX_ATTRIBS && msg.Has(uAt, STATE_RECORD_SIZE);
         uAt += STATE_RECORD_SIZE, ++nCount)
    {
        KMagicAttrib& attrib = aAttribs[nCount];
        attrib.nAttribType = msg.I32(uAt);
        for (int i = 0; i < 3; ++i)
            attrib.nValue[i] = msg.I32(uAt + 4 + 4 * i);
    }
    // The server's records are what the state does now: a renewed state takes them.
    pNpc->AddState(msg.I32(3), msg.I32(7), aAttribs, nCount, msg.I32(11), msg.I32(15), 1);
}

// 133: the local player's states end, the permanent ones excepted; with the flag only hostile ones.
void s2cClearStates(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    if (KNpc* pNpc = LocalNpc())
        pNpc->ClearStatesBySkill(msg.I32(1) != 0, false);
}
}

TQ_PROTOCOL_HANDLER(132, PROTOCOL_VARIABLE, s2cAddState);
TQ_PROTOCOL_HANDLER(133, 5, s2cClearStates);
