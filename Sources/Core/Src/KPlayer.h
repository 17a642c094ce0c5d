#pragma once

#include "KIndexNode.h"
#include "KPlayerPK.h"

// The client's own player: entry 1 of the player table. Its body in the world is the NPC whose
// index it holds; its region node lists it in the region that NPC stands in.
class KPlayer
{
public:
    enum
    {
        FIRST_DISPLAY_OPTION = 6,
        DISPLAY_OPTIONS = 11,   // options 6..16 of the core's option operation
    };

    KPlayer() : m_nIndex(0), m_RunStatus(0), m_nSelectedNpc(0), m_nDisplayOption{} {}

    int        m_nIndex;      // the player's NPC, 1..511; 0 while it has none
    int        m_RunStatus;   // non-zero: the player runs instead of walking
    int        m_nSelectedNpc;   // the NPC under the mouse, 0 none: its name is drawn larger
    KIndexNode m_Node;
    KPlayerPK  m_cPK;
    int        m_nDisplayOption[DISPLAY_OPTIONS];   // option 6 first (CoreDisplayOptions.h)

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
