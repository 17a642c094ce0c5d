/*
 * Chooses one step at a time for an NPC walking to a map target, straight ahead where it can and
 * along the obstacle where it cannot. Step tests the direct direction first; when that is blocked
 * it goes on with FollowWall or begins a detour with StartWall, and a free direct step ends the
 * detour. The members carry the detour from call to call, so one object must serve the successive
 * steps of a walk. The output direction is written only with a result of 1.
 */
#include "KNpcPathStep.h"

#include <cstdint>

#include "CoreMath.h"
#include "KNpc.h"
#include "World/KSubWorld.h"

namespace
{
enum
{
    NEAR_TARGET_SQUARE = 4096,   // a blocked target nearer than 64 pixels is not walked around
};

// The base direction of the eight-way sector a direction falls in.
int SectorBase(int nDir)
{
    // The added 4 centres the sector on its base: 12 to 19 give 16, and 61 gives 65 >> 3 = 8,
    // which wraps to 0.
    return (((nDir + 4) >> 3) & 7) * 8;
}

// 1..3 directions past its sector's base.
bool IsPastBase(int nDir, int nBase)
{
    const int nPast = (nDir - nBase) & 63;
    return nPast >= 1 && nPast <= 3;
}
}

void KNpcPathStep::Forget()
{
    m_bWallMode = 0;
    m_nWallSteps = 0;
    m_nTries = 0;
}

int KNpcPathStep::TestMove(int nDir, int nStep) const
{
    if (m_nNpcIndex <= 0 || m_nNpcIndex >= MAX_NPC)
        return 255;
    const KNpc& npc = Npc[m_nNpcIndex];
    if (npc.m_nSubWorldIndex < 0 || npc.m_nSubWorldIndex >= MAX_SUBWORLD)
        return 255;
    return SubWorld[npc.m_nSubWorldIndex].TestBarrierMove(npc.m_RegionIndex, npc.m_nCellX, npc.m_nCellY,
                                                          npc.m_nOffX, npc.m_nOffY, nStep * g_DirX[nDir & 63],
                                                          nStep * g_DirY[nDir & 63]);
}

int KNpcPathStep::Step(int nFineX, int nFineY, int /*nDir*/, int nTargetX, int nTargetY, int nStep, int* pnOutDir)
{
    const int nX = nFineX >> 10;
    const int nY = nFineY >> 10;
    const std::int64_t dx = std::int64_t(nTargetX) - nX, dy = std::int64_t(nTargetY) - nY;
    const std::int64_t nSquare = dx * dx + dy * dy;
    // 1.
    if (nSquare < std::int64_t(nStep) * nStep)
    {
        Forget();
        return 0;
    }
    // 2.
    if (nTargetX != m_nTargetX || nTargetY != m_nTargetY)
    {
        Forget();
        m_nTargetX = nTargetX;
        m_nTargetY = nTargetY;
    }
    // 3.
    const int nToward = g_GetDirection64(nX, nY, nTargetX, nTargetY);
    if (nToward < 0)
        return 0;
    const int nStraight = TestMove(nToward, nStep);
    if (nStraight == 0)
    {
        m_bWallMode = 0;
        *pnOutDir = nToward;
        return 1;
    }
    if (nStraight == 255)
        return -1;
    // 4.
    if (m_bWallMode)
        return FollowWall(nToward, nStep, pnOutDir);
    // 5. A blocked target close by is where the walk ends; anything else is walked around once.
    const KNpc& npc = Npc[m_nNpcIndex];
    // Npc and SubWorld can be indexed here because TestMove gives 255 for an index out of range,
    // and Step has already returned on that.
    const bool bTargetFree = npc.m_RegionIndex >= 0 && SubWorld[npc.m_nSubWorldIndex].GetBarrier(nTargetX, nTargetY) == 0;
    if (!bTargetFree && nSquare < NEAR_TARGET_SQUARE)
    {
        m_nTries = 0;
        return 0;
    }
    // The count outlives a detour that ended in a free direct step, so a second blocked start
    // toward the same target stops the walk.
    if (++m_nTries >= 2)
    {
        m_nTries = 0;
        return 0;
    }
    return StartWall(nToward, nStep, pnOutDir);
}

int KNpcPathStep::FollowWall(int nDir, int nStep, int* pnOutDir)
{
    if (m_nWallSteps >= m_nWallStepLimit)
    {
        m_bWallMode = 0;
        return 0;
    }
    ++m_nWallSteps;
    const int nBase = SectorBase(nDir);
    const bool bPast = IsPastBase(nDir, nBase);
    // Turning toward the side the wall was first taken on, from the sector's base outward.
    static const int s_anHigher[] = {0, 8, 16, 24};
    static const int s_anLower[] = {0, -8, -16, -24};
    const int* pTurns = m_nTurnSide ? s_anHigher : s_anLower;
    // The turn must not go back over the direction itself: with side 1, direction 18 is past base
    // 16 and begins at 24, while 13 begins at 16.
    const bool bFromBase = m_nTurnSide ? !bPast : bPast;
    for (int i = bFromBase ? 0 : 1; i < 4; ++i)
    {
        const int nTry = (nBase + pTurns[i]) & 63;
        if (TestMove(nTry, nStep) == 0)
        {
            *pnOutDir = nTry;
            return 1;
        }
    }
    m_bWallMode = 0;
    m_nWallSteps = 0;
    return 0;
}

int KNpcPathStep::StartWall(int nDir, int nStep, int* pnOutDir)
{
    const int nBase = SectorBase(nDir);
    if (TestMove(nBase, nStep) == 0)
    {
        m_bWallMode = 1;
        m_nWallSteps = 0;
        m_nTurnSide = IsPastBase(nDir, nBase) ? 0 : 1;
        *pnOutDir = nBase;
        return 1;
    }
    // The nearest free sector, looking up before down at each distance.
    for (int nTurn = 8; nTurn <= 24; nTurn += 8)
        for (int nSide = 1; nSide >= 0; --nSide)
        {
            // From base 16 the order is 24, 8, 32, 0, 40, 56; straight back, 48, is not tried.
            const int nTry = (nBase + (nSide ? nTurn : -nTurn)) & 63;
            if (TestMove(nTry, nStep) == 0)
            {
                m_bWallMode = 1;
                m_nWallSteps = 0;
                m_nTurnSide = nSide;
                *pnOutDir = nTry;
                return 1;
            }
        }
    return 0;
}
