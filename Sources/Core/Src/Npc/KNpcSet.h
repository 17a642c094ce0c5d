#pragma once

#include <cstdint>

#include "KLinkArray.h"
#include "KNpc.h"

enum NPC_RELATION
{
    NPC_RELATION_NONE = 1,
    NPC_RELATION_SELF = 2,
    NPC_RELATION_ALLY = 4,
    NPC_RELATION_ENEMY = 8,
    NPC_RELATION_DIALOG = 16,
};

// Owns the NPC slots 1..511 of the table Npc: hands them out and takes them back, finds NPCs,
// answers how two NPCs stand to each other and drops those the server stopped reporting. It also
// keeps the player characters' base frames and speeds and the pending NPC data requests.
struct KUiNpcRef;
struct KUiTeamPlayer;

class KNpcSet
{
public:
    enum
    {
        MAX_NPC_REQUEST = 20,   // entries 1..19 are used
        REQUEST_TIMEOUT = 100,  // game loops
        PICK_HEIGHT = 120,      // map units a figure stands tall on screen
        SHOW_NAME = 1,
        SHOW_LIFE = 4,
        SHOW_OBJ_NAME = 16,
    };

    KNpcSet();

    // The relation table, the slot lists (slot 1 handed out first), the player base values and the
    // PK rates, the display flags and the request table.
    void Init();

    // A new NPC (template << 16 | level) in a region slot 0..8 of a sub-world at a cell; its slot,
    // or 0 when none is free (with an error line) or the place is not in the window.
    int  Add(int nTemplateAndLevel, int nSubWorld, int nRegion, int nCellX, int nCellY, int nOffX, int nOffY);
    // The same at a map point of sub-world 0; 0 off the window and, with bCheckBlock, on a cell
    // that blocks walking.
    int  AddAtPos(int nTemplateAndLevel, int nSubWorld, int nX, int nY, int bCheckBlock);
    // Frees a slot 1..511: the NPC leaves its region list and its cell first.
    void Remove(int nIndex);
    void RemoveOrdinaryNpcs();
    void RemoveAll(bool bIncludeLocalPlayer);

    // The used slot with the server id, first in list order; 0 for none.
    int  SearchID(std::uint32_t dwServerId) const;
    // The used slot after nIndex: 0 starts the walk, 0 ends it.
    int  GetNextIdx(int nIndex) const;
    // Clears every used NPC's skip-a-frame flag; the sub-world does it at the start of each frame.
    void ClearActiveFlags();

    // Pending NPC data requests, by server id. Adding refuses an id already pending and a full table.
    bool IsNpcRequested(std::uint32_t dwServerId) const;
    bool AddNpcRequest(std::uint32_t dwServerId);
    void RemoveNpcRequest(std::uint32_t dwServerId);

    // NPC_RELATION bits of b as a seen from a.
    int  GetRelation(int a, int b) const;
    // The table value for the kinds and current camps.
    int  GetRelationOf(int nKindA, int nKindB, int nCampA, int nCampB) const;

    // The NPC under a screen point whose relation to the local player shares a bit with the mask:
    // the nearest to the view ray within nMaxDistance, or the first dialog NPC that is nearest so
    // far; 0 for none.
    int  SearchNpcAtPoint(int nX, int nY, int nRelationMask, int nMaxDistance) const;

    // Removes the NPCs the server has stopped reporting and drops old data requests; once a frame.
    void ClearTimeoutNpcs();

    // The pixel distance of two NPCs, truncated; -1 when they are in different sub-worlds.
    int  GetDistance(int a, int b) const;

    // The other players near the local player who are not in its team (with the local player in
    // camp 0, only those of camp 0): their number, and with a buffer up to nCapacity records of them.
    int  GetNearbyPlayers(KUiTeamPlayer* pOut, int nCapacity) const;
    // Every player standing in a region: with nCount 0 or less their number, else up to nCount
    // records.
    int  GetAllNearbyPlayers(KUiNpcRef* pOut, int nCount) const;
    // The other players standing in a region who advertise for a team (special state 1), with
    // bCampOnly only those of a camp other than 0, to the user interface (notification 13).
    void SendTeamAdverts(bool bCampOnly) const;

    void SetShowNameFlag(bool bOn) { SetShowFlag(SHOW_NAME, bOn); }
    bool GetShowNameFlag() const { return (m_nShowFlags & SHOW_NAME) != 0; }
    void SetShowLifeFlag(bool bOn) { SetShowFlag(SHOW_LIFE, bOn); }
    bool GetShowLifeFlag() const { return (m_nShowFlags & SHOW_LIFE) != 0; }
    void SetShowObjNameFlag(bool bOn) { SetShowFlag(SHOW_OBJ_NAME, bOn); }
    bool GetShowObjNameFlag() const { return (m_nShowFlags & SHOW_OBJ_NAME) != 0; }

    // The player characters' base values, by gender (0 male, 1 female).
    int m_nStandFrame[2];
    int m_nWalkFrame[2];
    int m_nRunFrame[2];
    int m_nWalkSpeed;
    int m_nRunSpeed;
    int m_nAttackFrame;
    int m_nHurtFrame;
    int m_nPKSpecialRate;
    int m_nPKRate;

private:
    struct KNpcRequest
    {
        std::uint32_t dwServerId;
        std::uint32_t dwLoop;   // the game loop it was asked at
    };

    bool IsUsed(int nIndex) const;
    static void LeaveRegion(KNpc& npc);
    void InitRelation();
    void LoadBaseValues();
    void LoadPKSet();
    void SetShowFlag(int nFlag, bool bOn) { m_nShowFlags = bOn ? m_nShowFlags | nFlag : m_nShowFlags & ~nFlag; }
    static int  TableRelation(int nKindA, int nKindB, int nCampA, int nCampB);
    int  PlayerRelation(const KNpc& a, const KNpc& b, const KNpc& other, bool bLocalIsA) const;
    int  TableRelationOfPair(const KNpc& a, const KNpc& b) const;
    int  FindRequest(std::uint32_t dwServerId) const;
    void DropOldRequests(std::uint32_t dwNow);

    KLinkArray   m_FreeIdx;
    KLinkArray   m_UseIdx;
    int          m_nShowFlags;
    KNpcRequest  m_Request[MAX_NPC_REQUEST];
    KLinkArray   m_RequestFreeIdx;
    KLinkArray   m_RequestUseIdx;
    std::uint8_t m_btRelation[MAX_NPC_KIND][MAX_NPC_KIND][MAX_NPC_CAMP][MAX_NPC_CAMP];

    KNpcSet(const KNpcSet&) = delete;
    KNpcSet& operator=(const KNpcSet&) = delete;
};

extern KNpcSet NpcSet;

// KNpcSet::GetDistance squared; -1 when the NPCs are in different sub-worlds.
int g_GetDistanceSquared(int a, int b);
