#pragma once

#include <cstdint>

#include "KIndexNode.h"

// The position the server last placed an NPC at, applied when the NPC next stands still.
struct KNpcPendingPos
{
    int nRegionId;
    int nCellX;
    int nCellY;
    int nOffX;
    int nOffY;
    int nHurtKind;
};

enum NPCCMD
{
    NPC_CMD_NONE = 0,
    NPC_CMD_STAND = 1,
    NPC_CMD_WALK = 2,
    NPC_CMD_RUN = 3,
};

enum NPCKIND
{
    kind_normal = 0,
    kind_player = 1,
    kind_partner = 2,
    kind_dialoger = 3,
};

enum
{
    MAX_NPC = 512,   // slot 0 is never used
};

// One character of the world as the client sees it: an NPC, another player or the local player's
// own body. The records live in the static table Npc and are only reset and reused.
class KNpc
{
public:
    KNpc();

    // Clears the record for reuse: no region, standing, nothing pending.
    void Reset();
    // The per-frame step, called by the region the NPC stands in.
    void Activate();

    bool IsLocalPlayer() const;
    // Map pixels of the NPC's position; (0, 0) while it stands in no region of the window.
    void GetMapPos(int* pnX, int* pnY) const;

    bool CanMove() const;
    // Asks the NPC to move to a map point: a run, or a walk for the local player while its run
    // switch is off. False when the NPC cannot move, x or y is not positive, or it refuses.
    bool MoveTo(int nX, int nY, int nMode);
    // Leaves a command for the next step; the local player takes one only between actions.
    bool SetCommand(int nCode, int nParam1, int nParam2, int nParam3);

    std::uint32_t  m_dwServerId;
    int            m_nIndex;         // own slot 1..511; 0 while free
    int            m_nPlayerIndex;   // 1 for the local player's NPC, else 0
    std::uint8_t   m_btPlayerFlag;   // while 1 another NPC skips its step
    KIndexNode     m_Node;           // lists the NPC in its region
    int            m_nKind;
    int            m_nSubWorldIndex;
    int            m_RegionIndex;    // window slot 0..8, -1 in no region
    float          m_fWalkSpeed;
    float          m_fRunSpeed;
    int            m_nCellX;
    int            m_nCellY;
    int            m_nOffX;          // position inside the cell, 1/1024 pixel
    int            m_nOffY;
    int            m_nRegionId;
    KNpcPendingPos m_PendingPos;
    char           m_szName[32];
    int            m_bPaused;
    int            m_nLoop;
    int            m_nCommand;
    int            m_nCommandParam[3];
    int            m_bActionDone;
    int            m_bSkipFrame;
    int            m_nFightMode;     // 1 in fight mode

private:
    KNpc(const KNpc&) = delete;
    KNpc& operator=(const KNpc&) = delete;
};

extern KNpc Npc[MAX_NPC];
