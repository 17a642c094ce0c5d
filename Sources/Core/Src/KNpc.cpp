#include "KNpc.h"

#include <cstring>

#include "KPlayer.h"
#include "KSubWorld.h"

KNpc Npc[MAX_NPC];

KNpc::KNpc() : m_btPlayerFlag(0), m_nLoop(0)
{
    Reset();
}

void KNpc::Reset()
{
    m_dwServerId = 0;
    m_nIndex = 0;
    m_nPlayerIndex = 0;
    m_nKind = kind_normal;
    m_nSubWorldIndex = 0;
    m_RegionIndex = -1;
    m_fWalkSpeed = 5.0f;
    m_fRunSpeed = 10.0f;
    m_nCellX = 0;
    m_nCellY = 0;
    m_nOffX = 0;
    m_nOffY = 0;
    m_nRegionId = 0;
    m_PendingPos = KNpcPendingPos{};
    std::memset(m_szName, 0, sizeof(m_szName));
    m_bPaused = 0;
    m_nCommand = NPC_CMD_NONE;
    m_nCommandParam[0] = m_nCommandParam[1] = m_nCommandParam[2] = 0;
    m_bActionDone = 1;
    m_bSkipFrame = 0;
    m_nFightMode = 0;
}

void KNpc::Activate()
{
    if (m_nIndex == 0)
        return;
    ++m_nLoop;
    if (m_bPaused || (m_btPlayerFlag == 1 && !IsLocalPlayer()))
        return;
    if (m_bSkipFrame)
    {
        m_bSkipFrame = 0;
        return;
    }
}

bool KNpc::IsLocalPlayer() const
{
    return m_nIndex > 0 && m_nIndex == Player[CLIENT_PLAYER_INDEX].m_nIndex;
}

void KNpc::GetMapPos(int* pnX, int* pnY) const
{
    *pnX = 0;
    *pnY = 0;
    if (m_nSubWorldIndex < 0 || m_nSubWorldIndex >= MAX_SUBWORLD)
        return;
    SubWorld[m_nSubWorldIndex].RegionCellToMapPos(m_RegionIndex, m_nCellX, m_nCellY, m_nOffX, m_nOffY, pnX, pnY);
}

bool KNpc::CanMove() const
{
    return m_nKind != kind_dialoger && m_fWalkSpeed > 0.0f && m_fRunSpeed > 0.0f;
}

bool KNpc::MoveTo(int nX, int nY, int /*nMode*/)
{
    if (!CanMove() || nX <= 0 || nY <= 0)
        return false;
    const bool bRun = !IsLocalPlayer() || Player[CLIENT_PLAYER_INDEX].m_RunStatus;
    return SetCommand(bRun ? NPC_CMD_RUN : NPC_CMD_WALK, nX, nY, 0);
}

bool KNpc::SetCommand(int nCode, int nParam1, int nParam2, int nParam3)
{
    if (IsLocalPlayer() && !m_bActionDone)
        return false;
    m_nCommand = nCode;
    m_nCommandParam[0] = nParam1;
    m_nCommandParam[1] = nParam2;
    m_nCommandParam[2] = nParam3;
    return true;
}
