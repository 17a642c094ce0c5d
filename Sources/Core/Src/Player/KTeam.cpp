/*
 * Keeps the client's picture of a team and turns it into the list the interface shows. The captain
 * lives apart from the member slots, while the per-person arrays hold both, so member slot n
 * belongs to person n + 1. AddMember fills the first free slot, and DeleteMember clears one and
 * lets Compact close the gap, because GetInfo reads the first m_nMemNum slots without looking for
 * holes. Only the open, close and mode setters refresh the interface themselves; after the other
 * changes that is left to the caller.
 */
#include "KTeam.h"

#include <cstring>
#include <utility>

#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "KPlayer.h"
#include "TeamRecords.h"

KTeam g_Team[2];

void KTeam::Release()
{
    m_nOpen = 0;
    m_nMode = 1;
    m_nCaptain = -1;
    for (int& nMember : m_nMember)
        nMember = -1;
    m_nMemNum = 0;
    m_nCaptainCamp = 0;
    for (int i = 0; i < MAX_PERSON; ++i)
    {
        m_nSkill[i] = -1;
        m_nFaction[i] = -1;
        m_nMap[i] = 0;
        m_nLevel[i] = 0;
    }
    std::memset(m_szName, 0, sizeof(m_szName));
    m_nTeamId = -1;
}

int KTeam::FindMemberNo(int nServerId) const
{
    // Free slots hold -1, so without this test a search for -1 would report a free slot as a
    // member.
    if (nServerId <= 0)
        return -1;
    for (int i = 0; i < MAX_MEMBER; ++i)
        if (m_nMember[i] == nServerId)
            return i;
    return -1;
}

namespace
{
void CopyName(char* pszTo, const char* pszFrom)
{
    std::memset(pszTo, 0, 32);
    // At most 31 of the 32 zeroed bytes are written, so a longer name is cut and still terminated.
    // A null name gives an empty one.
    if (pszFrom)
        std::strncpy(pszTo, pszFrom, 31);
}
}

void KTeam::CreateTeam(int nCaptain, const char* pszName, int nLevel, int nTeamId, int nMap, int nFaction, int nCamp,
                       int nSkill)
{
    // Clears members of an earlier team and also resets the open flag and the mode, so a new team
    // starts closed and in mode 1.
    Release();
    m_nCaptain = nCaptain;
    CopyName(m_szName[0], pszName);
    m_nLevel[0] = nLevel;
    m_nTeamId = nTeamId;
    m_nMap[0] = nMap;
    m_nFaction[0] = nFaction;
    m_nCaptainCamp = nCamp;
    m_nSkill[0] = nSkill;
}

void KTeam::DeleteMember(int nServerId)
{
    // The captain has no entry in m_nMember, so this case must be settled before the slot search,
    // which would not find the id.
    if (nServerId == m_nCaptain)
    {
        Release();
        return;
    }
    const int nSlot = FindMemberNo(nServerId);
    if (nSlot < 0)
        return;
    m_nMember[nSlot] = -1;
    // The person index is one above the slot: for slot 2 the data of person 3 is cleared.
    m_nLevel[nSlot + 1] = 0;
    m_nMap[nSlot + 1] = 0;
    m_nFaction[nSlot + 1] = -1;
    m_nSkill[nSlot + 1] = -1;
    std::memset(m_szName[nSlot + 1], 0, sizeof(m_szName[0]));
    if (m_nMemNum > 0)
        --m_nMemNum;
    Compact();
}

// The valid member slots first, in their order, each with its level, map, faction, skill and name.
void KTeam::Compact()
{
    int nTo = 0;
    for (int nFrom = 0; nFrom < MAX_MEMBER; ++nFrom)
    {
        if (m_nMember[nFrom] < 0)
            continue;
        // With ids 5, -1, 9 the 9 moves from slot 2 to slot 1, slot 2 becomes -1 and persons 2 and
        // 3 trade places. Swapping carries the cleared record to the freed place, so no stale data
        // stays behind the last member.
        if (nTo != nFrom)
        {
            m_nMember[nTo] = m_nMember[nFrom];
            m_nMember[nFrom] = -1;
            SwapPersons(nTo + 1, nFrom + 1);
        }
        ++nTo;
    }
}

void KTeam::SetTeamOpen()
{
    m_nOpen = 1;
    Player[CLIENT_PLAYER_INDEX].m_cTeam.UpdateInterface();
}

void KTeam::SetTeamClose()
{
    m_nOpen = 0;
    Player[CLIENT_PLAYER_INDEX].m_cTeam.UpdateInterface();
}

int KTeam::SetMode(int nMode)
{
    // Asking for the current mode also returns 0, and the interface is not refreshed.
    if (nMode < 0 || nMode > 3 || nMode == m_nMode)
        return 0;
    m_nMode = nMode;
    Player[CLIENT_PLAYER_INDEX].m_cTeam.UpdateInterface();
    return 1;
}

int KTeam::FindFreeMemberNo() const
{
    for (int i = 0; i < MAX_MEMBER; ++i)
        if (m_nMember[i] < 0)
            return i;
    return -1;
}

int KTeam::AddMember(int nServerId, const char* pszName, int nLevel, int nMap, int nFaction, int nSkill)
{
    // The first free slot is taken. As long as the slots are compact, that is the one right behind
    // the last member, which keeps the order of arrival.
    const int nSlot = FindFreeMemberNo();
    if (nSlot < 0)
        return -1;
    m_nMember[nSlot] = nServerId;
    CopyName(m_szName[nSlot + 1], pszName);
    m_nLevel[nSlot + 1] = nLevel;
    m_nMap[nSlot + 1] = nMap;
    m_nFaction[nSlot + 1] = nFaction;
    m_nSkill[nSlot + 1] = nSkill;
    ++m_nMemNum;
    return nSlot;
}

void KTeam::SwapPersons(int i, int j)
{
    if (i < 0 || i >= MAX_PERSON || j < 0 || j >= MAX_PERSON || i == j)
        return;
    std::swap(m_nLevel[i], m_nLevel[j]);
    std::swap(m_nMap[i], m_nMap[j]);
    std::swap(m_nFaction[i], m_nFaction[j]);
    std::swap(m_nSkill[i], m_nSkill[j]);
    char szName[32];
    std::memcpy(szName, m_szName[i], sizeof(szName));
    std::memcpy(m_szName[i], m_szName[j], sizeof(szName));
    std::memcpy(m_szName[j], szName, sizeof(szName));
}

int KTeam::GetInfo(KUiTeamPlayer* pList, int nCount) const
{
    if (m_nCaptain <= 0)
        return 0;
    // The captain needs an entry too: with 3 members a buffer of 3 is too small and the answer is
    // 4.
    if (!pList || nCount <= m_nMemNum)
        return m_nMemNum + 1;
    const int nLocal = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    // The camp of the local player's own NPC, or 0 without one, goes into the name colour of every
    // entry.
    const int nLocalCamp = nLocal > 0 && nLocal < MAX_NPC ? Npc[nLocal].m_nCurCamp : 0;
    for (int i = 0; i <= m_nMemNum; ++i)
    {
        KUiTeamPlayer& entry = pList[i];
        const int nId = i == 0 ? m_nCaptain : m_nMember[i - 1];
        std::memcpy(entry.szName, m_szName[i], sizeof(entry.szName));
        entry.szName[sizeof(entry.szName) - 1] = 0;
        entry.uPlayerId = static_cast<unsigned>(nId);
        const int nNpc = nId > 0 ? NpcSet.SearchID(static_cast<std::uint32_t>(nId)) : 0;
        entry.nNpcIndex = nNpc;
        entry.nLevel = m_nLevel[i];
        entry.nMapId = m_nMap[i];
        entry.nFaction = m_nFaction[i];
        entry.nNameColour = nLocalCamp;
        entry.nSkillId = m_nSkill[i];
        // Life, mana and experience come from the NPC when the client has one for this person.
        // Otherwise the entry shows full bars of 100 and no experience, which also keeps the
        // maxima from being zero.
        if (nNpc > 0 && nNpc < MAX_NPC)
        {
            const KNpc& npc = Npc[nNpc];
            entry.nLife = npc.m_nCurLife;
            entry.nLifeMax = npc.m_nCurLifeMax;
            entry.nMana = npc.m_nCurMana;
            entry.nManaMax = npc.m_nCurManaMax;
            entry.nExp = npc.m_nPlayerValue1;
            entry.nExpNeeded = npc.m_nPlayerValue2;
        }
        else
        {
            entry.nLife = entry.nLifeMax = entry.nMana = entry.nManaMax = 100;
            entry.nExp = 0;
            entry.nExpNeeded = 100;
        }
    }
    return m_nMemNum + 1;
}
