/*
 * Resets a team to its empty state and finds a member's slot by server id. The constructor runs
 * the same reset, so new and released teams start alike.
 */
#include "KTeam.h"

#include <cstring>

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
    // Free slots hold -1, so a search for -1 would otherwise return a free slot as a member.
    if (nServerId <= 0)
        return -1;
    for (int i = 0; i < MAX_MEMBER; ++i)
        if (m_nMember[i] == nServerId)
            return i;
    return -1;
}
