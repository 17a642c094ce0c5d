#pragma once

// The client's own player, its NPC and the sub-world that NPC stands in, as the core shell's
// operations reach them.
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "World/KSubWorld.h"

inline KPlayer& g_ClientPlayer()
{
    return Player[CLIENT_PLAYER_INDEX];
}

// Null while the player has no NPC.
inline KNpc* g_ClientPlayerNpc()
{
    const int nIndex = g_ClientPlayer().m_nIndex;
    return nIndex > 0 && nIndex < MAX_NPC ? &Npc[nIndex] : nullptr;
}

// The sub-world of the player's NPC; the first one while it has none.
inline KSubWorld& g_ClientSubWorld()
{
    const KNpc* pNpc = g_ClientPlayerNpc();
    const bool bOwn = pNpc && pNpc->m_nSubWorldIndex >= 0 && pNpc->m_nSubWorldIndex < MAX_SUBWORLD;
    return SubWorld[bOwn ? pNpc->m_nSubWorldIndex : 0];
}
