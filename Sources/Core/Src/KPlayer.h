#pragma once

#include "Item/KItemList.h"
#include "KIndexNode.h"
#include "KPlayerPK.h"

// The client's own player: entry 1 of the player table. Its body in the world is the NPC whose
// index it holds; its region node lists it in the region that NPC stands in.
class KPlayer
{
public:
    KPlayer() : m_nIndex(0), m_RunStatus(0) {}

    int        m_nIndex;      // the player's NPC, 1..511; 0 while it has none
    int        m_RunStatus;   // non-zero: the player runs instead of walking
    KIndexNode m_Node;
    KPlayerPK  m_cPK;
    KItemList  m_ItemList;

private:
    KPlayer(const KPlayer&) = delete;
    KPlayer& operator=(const KPlayer&) = delete;
};

enum
{
    MAX_PLAYER = 2,
    CLIENT_PLAYER_INDEX = 1,
};

extern KPlayer Player[MAX_PLAYER];
