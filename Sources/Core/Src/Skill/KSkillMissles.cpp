// The missiles of a skill: the cast's origin and aim, the patterns of the missile forms, and what
// each new missile takes from the skill.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "CoreMath.h"
#include "Missile/KMissle.h"
#include "Missile/KMissleSet.h"
#include "Npc/KNpc.h"
#include "World/KSubWorld.h"
#include "Random.h"
#include "KSkill.h"
#include "KSkillManager.h"

namespace
{
enum
{
    LAUNCHER_NPC = 0,
    LAUNCHER_MISSLE = 2,
    AIM_DIRECTION = -2,   // param1: param2 is an aim direction
    AIM_NPC = -1,         // param1: param2 is the target NPC
};

// The skills whose child casts are running, outermost first.
int s_nChildChain[KSkill::MAX_CHILD_DEPTH];
// Number of entries of s_nChildChain in use. CastChild raises it before a nested cast and lowers
// it after.
int s_nChildDepth = 0;

// Any direction into 0..63: the tables have 64 entries, and sums of steps and spreads may run
// round more than once or below 0.
int Dir64(int nDir)
{
    // The remainder keeps the sign of nDir in C++, hence the second step: -5 gives -5 + 64 = 59,
    // and 70 gives 6.
    return ((nDir % 64) + 64) % 64;
}

bool IsNpc(int nIndex)
{
    // Slot 0 does not count as an NPC, so 0 and -1 both serve as "no NPC".
    return nIndex >= 1 && nIndex < MAX_NPC;
}

bool NpcInWorld(int nIndex)
{
    return IsNpc(nIndex) && Npc[nIndex].m_nIndex > 0 && Npc[nIndex].m_nSubWorldIndex >= 0;
}

int StepX(int nDistance, int nDir)
{
    // Table entries act as fractions of 1024, which the shift divides out: distance 100 with an
    // entry of 724 gives 72400 >> 10 = 70.
    return nDistance * g_DirX[Dir64(nDir)] >> 10;
}

int StepY(int nDistance, int nDir)
{
    return nDistance * g_DirY[Dir64(nDir)] >> 10;
}
}

// Works in three steps: settle who casts and from where, settle the aim, then let the form pick a
// pattern method. The result is 0 when launcher, target or direction is unusable. It is 1 once a
// pattern has run, even if that pattern made no missile, and also for an unknown launcher kind or
// form.
int KSkill::CastMissles(int nLauncher, int nParam1, int nParam2, int nDelay, int nLauncherKind, int nExtra)
{
    if (nLauncher <= 0)
        return 0;
    if (nLauncherKind != LAUNCHER_NPC && nLauncherKind != LAUNCHER_MISSLE)
        return 1;
    const int nForm = m_eMisslesForm;
    // A bare direction has no target point, so only the line and the spread accept it.
    if (nParam1 == AIM_DIRECTION && nForm != 1 && nForm != 2)
        return 0;
    KMissleCast cast{};
    cast.nDelay = nDelay;
    int nLx, nLy, nTx, nTy, nAim;
    if (nLauncherKind == LAUNCHER_NPC)
    {
        if (!NpcInWorld(nLauncher))
            return 0;
        cast.nLauncher = nLauncher;
        cast.nTarget = -1;
        Npc[nLauncher].GetMapPos(&nLx, &nLy);
        nTx = nLx;
        nTy = nLy;
        if (nParam1 == AIM_DIRECTION)
        {
            // Only 0..63 index the direction tables.
            if (nParam2 < 0 || nParam2 >= 64)
                return 0;
            nAim = nParam2;
        }
        else
        {
            if (nParam1 == AIM_NPC)
            {
                if (!NpcInWorld(nParam2))
                    return 0;
                Npc[nParam2].GetMapPos(&nTx, &nTy);
                cast.nTarget = nParam2;
            }
            else
            {
                nTx = nParam1;
                nTy = nParam2;
            }
            if (nTx < 0 || nTy < 0)
                printf("[Error!] Param2PCoordinate error nParam1 ,nParam2 [%d,%d,%d,%d], nPX,nPY\n", nParam1, nParam2,
                       nTx, nTy);
            nAim = g_GetDirection64(nLx, nLy, nTx, nTy);
            // A target on the launcher's own point gives no direction: the launcher's facing then.
            if (nAim < 0)
                nAim = Dir64(Npc[nLauncher].m_nDir);
        }
    }
    else
    {
        if (nLauncher >= MAX_MISSLE || Missle[nLauncher].m_nIndex != nLauncher)
            return 0;
        const KMissle& parent = Missle[nLauncher];
        // An NPC slot can be taken by another NPC while the missile flies. The server id stored at
        // launch shows whether the slot still holds the same launcher.
        if (!NpcInWorld(parent.m_nLauncher) || Npc[parent.m_nLauncher].m_dwServerId != parent.m_dwLauncherId)
            return 0;
        cast.nLauncher = parent.m_nLauncher;
        cast.nTarget = parent.m_nTarget;
        cast.nParentMissle = nLauncher;
        cast.nLauncherKind = LAUNCHER_MISSLE;
        // A valid nExtra moves the origin from the parent missile to that NPC; the aim stays the
        // parent's direction.
        if (nExtra && NpcInWorld(nExtra))
            Npc[nExtra].GetMapPos(&nLx, &nLy);
        else
            parent.GetMapPos(&nLx, &nLy);
        nTx = nLx;
        nTy = nLy;
        nAim = Dir64(parent.m_nDir);
    }
    cast.nAimX = nTx;
    cast.nAimY = nTy;
    // True only when nTx and nTy are a point of their own. In the other cases they equal the
    // launcher's position.
    const bool bFromNpcAtTarget = nLauncherKind == LAUNCHER_NPC && nParam1 != AIM_DIRECTION;
    switch (nForm)
    {
    case 0:
        // The wall stands at the target unless both values are set; then it starts at the
        // launcher.
        if (bFromNpcAtTarget && !(m_nValue1 && m_nValue2))
            cast.nX = nTx, cast.nY = nTy;
        else
            cast.nX = nLx, cast.nY = nLy;
        // A quarter turn (16 of 64) lays the wall across the aim: aim 10 gives a wall along
        // direction 26.
        CastWall(cast, Dir64(nAim + 16));
        return 1;
    case 1:
    case 2:
        cast.nX = nLx;
        cast.nY = nLy;
        if (bFromNpcAtTarget && UsesAimedMissle(nForm))
        {
            CastAimed(cast, nAim, nLx, nLy, nTx, nTy);
            return 1;
        }
        if (nForm == 1)
            CastLine(cast, nAim);
        else
            CastSpread(cast, nAim);
        return 1;
    case 3:
        cast.nX = m_nValue1 && bFromNpcAtTarget ? nTx : nLx;
        cast.nY = m_nValue1 && bFromNpcAtTarget ? nTy : nLy;
        CastCircle(cast, nAim);
        return 1;
    case 5:
        cast.nX = nLx;
        cast.nY = nLy;
        CastGrid(cast, nAim);
        return 1;
    case 6:
    {
        cast.nX = nTx;
        cast.nY = nTy;
        // For a missile launcher both points are the same, so when no direction comes back the
        // parent's own direction is used.
        const int nDir = g_GetDirection64(nLx, nLy, nTx, nTy);
        CastGrid(cast, nDir < 0 ? nAim : nDir);
        return 1;
    }
    case 7:
        // The grid around the launcher, without a target, facing the aim.
        cast.nX = nLx;
        cast.nY = nLy;
        cast.nTarget = -1;
        CastGrid(cast, nAim);
        return 1;
    default:
        return 1;
    }
}

// Tells whether a cast is a single shot that can be steered to the exact target point instead of
// along one of 64 directions. Forms 1 and 2 share it, but only form 1 accepts the aimed arc.
bool KSkill::UsesAimedMissle(int nForm) const
{
    if (m_nChildSkillNum != 1)
        return false;
    if (!m_bIsBaseSkill)
        return true;
    // For a base skill m_nChildSkillId is a missile template number; otherwise it is a skill id.
    // The range must hold before g_MisslesLib is indexed.
    if (m_nChildSkillId < 1 || m_nChildSkillId >= MAX_MISSLE_TEMPLATE)
        return false;
    const int nKind = g_MisslesLib[m_nChildSkillId].m_eMoveKind;
    return nForm == 1 ? nKind == KMissle::MOVE_STRAIGHT || nKind == KMissle::MOVE_AIMED_ARC
                      : nKind == KMissle::MOVE_STRAIGHT;
}

// Makes one missile with a step computed from the real offset to the target, then sets its life so
// that it ends shortly after reaching that point. A target on the launcher's own point yields 0,
// which also keeps the divisions below from dividing by zero.
int KSkill::CastAimed(const KMissleCast& cast, int nDir, int nLx, int nLy, int nTx, int nTy)
{
    // A child skill takes the aimed point itself.
    if (!m_bIsBaseSkill)
        return CastChild(cast, 0, nTx, nTy);
    const int nDistance = g_GetDistance(nLx, nLy, nTx, nTy);
    if ((nLx == nTx && nLy == nTy) || nDistance == 0)
        return 0;
    // The direction as fractions of 1024, like the tables: an offset of (300, 400) at distance 500
    // gives (614, 819).
    const int nUx = (nTx - nLx) * 1024 / nDistance;
    const int nUy = (nTy - nLy) * 1024 / nDistance;
    if (std::abs(nUx) > 1024 || std::abs(nUy) > 1024)
        return 0;
    const int nMissle = CreateMissle(cast, 0, nDir, nLx, nLy, true);
    if (nMissle <= 0)
        return 0;
    KMissle& missle = Missle[nMissle];
    // Read from the missile and not from its template, because InitMissile may have overwritten
    // fields with the skill's attributes. The 10 stands in for speed 0, which is a divisor below.
    const int nSpeed = missle.m_nSpeed ? missle.m_nSpeed : 10;
    // A vertical speed that drops by m_nZAcc per frame then sums to zero over the flight. Distance
    // 200 at speed 10 is 20 frames; with m_nZAcc 2 the start speed is 19, and 19, 17 ... -17, -19
    // cancel out.
    if (missle.m_eMoveKind == KMissle::MOVE_AIMED_ARC)
        missle.m_nZSpeed = (nDistance / nSpeed - 1) * missle.m_nZAcc / 2;
    missle.m_bAimed = 1;
    // With start 5, distance 200, speed 10 and a cell width of 32, arrival is frame 25 and the end
    // is 25 + 3 + 2 = 30. This replaces the end that came from the template.
    missle.m_nArriveFrame = missle.m_nStartLifeTime + nDistance / nSpeed;
    missle.m_nEndLifeTime = missle.m_nArriveFrame + SubWorld[missle.m_nSubWorldId].m_nCellWidth / nSpeed + 2;
    if (missle.m_eMoveKind == KMissle::MOVE_STRAIGHT || missle.m_eMoveKind == KMissle::MOVE_HOMING ||
        missle.m_eMoveKind == KMissle::MOVE_AIMED_ARC)
    {
        missle.m_nXFactor = nUx;
        missle.m_nYFactor = nUy;
    }
    return 1;
}

// Places the children along nDir, m_nValue1 apart, beginning half the wall's length before the
// cast point. With 4 children 30 apart the offsets start at -60.
int KSkill::CastWall(const KMissleCast& cast, int nDir)
{
    const int n = m_nChildSkillNum;
    const int s = m_nValue1;
    int nCount = 0;
    int k = -(s * n / 2);
    for (int i = 0; i < n; ++i)
    {
        const int x = cast.nX + StepX(k, nDir);
        const int y = cast.nY + StepY(k, nDir);
        if (x < 0 || y < 0)
            continue;
        k += s;
        // nDir is the wall's own direction, so taking the quarter turn off again gives the aim.
        // With m_nValue2 at 0 the missiles fly along the wall instead.
        const int nFly = m_nValue2 ? Dir64(nDir - 16) : nDir;
        const int nResult = Place(cast, i, nFly, x, y, true);
        // A negative result, which CreateMissle gives when the launcher is in no world, would be
        // the same for the rest, so the loop ends.
        if (nResult < 0)
            break;
        nCount += nResult;
    }
    return nCount;
}

// The sign of m_nValue2 picks the layout: 0 puts the children one behind another along the aim,
// the first one step ahead of the launcher. Any other value puts them side by side, and a negative
// one also scatters each direction.
int KSkill::CastLine(const KMissleCast& cast, int nDir)
{
    const int n = m_nChildSkillNum;
    const int s = m_nValue1;
    const int p = m_nValue2;
    int nCount = 0;
    int h = 0;
    for (int i = 0; i < n; ++i)
    {
        int nChildDir = nDir;
        // For p = -3 this asks for a random number out of 7 and adds -3, which centres the scatter
        // on the aim.
        if (p < 0)
            nChildDir = Dir64(nDir + static_cast<int>(g_Random(static_cast<unsigned>(1 - 2 * p))) + p);
        int x, y;
        if (p == 0)
        {
            x = cast.nX + StepX(s * (i + 1), nChildDir);
            y = cast.nY + StepY(s * (i + 1), nChildDir);
        }
        else
        {
            // Side by side across the line: the first on it, then alternately right and left.
            const int q = Dir64(nChildDir + 16);
            const int w = s * n / 2;
            // h grows on odd i only, so the offsets for i = 0, 1, 2, 3, 4 are 0, w, -w, 2w, -2w.
            if (i % 2)
                ++h;
            const int nOffset = i == 0 ? 0 : (i % 2 ? h * w : -h * w);
            x = cast.nX + StepX(nOffset, q);
            y = cast.nY + StepY(nOffset, q);
        }
        if (x < 0 || y < 0)
            continue;
        const int nResult = Place(cast, i, nChildDir, x, y, true);
        if (nResult < 0)
            break;
        nCount += nResult;
    }
    return nCount;
}

// Fans the children out around the aim, m_nValue1 directions apart, each starting m_nValue2 away
// from the launcher. With a target the fan is turned around the exact line to it; without one the
// 64-entry tables give the steps.
int KSkill::CastSpread(const KMissleCast& cast, int nDir)
{
    const int n = m_nChildSkillNum;
    const int s = m_nValue1;
    const int r = m_nValue2;
    const bool bTarget = NpcInWorld(cast.nTarget);
    int ex = 0, ey = 0;
    if (bTarget)
    {
        int nx, ny;
        Npc[cast.nTarget].GetMapPos(&nx, &ny);
        const long long dx = nx - cast.nX, dy = ny - cast.nY;
        // At least 1, so that a target on the cast point does not divide by zero. The 64-bit
        // products keep the squares from overflowing.
        long long llLength = static_cast<long long>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
        if (llLength < 1)
            llLength = 1;
        ex = static_cast<int>(dx * 1024 / llLength);
        ey = static_cast<int>(dy * 1024 / llLength);
        // If the point straight towards the target already lies off the map's low edge, the whole
        // fan is dropped.
        if (cast.nX + (ex * r >> 10) < 0 || cast.nY + (ey * r >> 10) < 0)
            return 0;
    }
    int nCount = 0;
    // With 3 children, m_nValue1 = 2 and positions on the map, c runs 1, 0, -1, and the directions
    // are nDir - 2, nDir and nDir + 2.
    int c = n / 2;
    for (int i = 0; i < n; ++i)
    {
        const int nChildDir = Dir64(nDir - c * s);
        int x, y, vx, vy;
        if (!bTarget)
        {
            vx = g_DirX[nChildDir];
            vy = g_DirY[nChildDir];
            x = cast.nX + (r * vx >> 10);
            y = cast.nY + (r * vy >> 10);
        }
        else
        {
            // Table entry a serves as the cosine and sine that turn the vector (ex, ey). The
            // middle child, c = 0, keeps the exact aim only if entry 48 is (1024, 0).
            const int a = Dir64(c * s + 48);
            vx = (g_DirX[a] * ex + g_DirY[a] * ey) >> 10;
            vy = (g_DirX[a] * ey - g_DirY[a] * ex) >> 10;
            x = cast.nX + (r * vx >> 10);
            y = cast.nY + (r * vy >> 10);
        }
        if (x < 0 || y < 0)
            continue;
        --c;
        int nResult;
        if (m_bIsBaseSkill)
        {
            const int nMissle = CreateMissle(cast, i, nChildDir, x, y, false);
            if (nMissle < 0)
                break;
            if (nMissle > 0)
            {
                // Replaces the step that CreateMissle may have taken from the tables, so the
                // flight follows the same vector as the start offset.
                Missle[nMissle].m_nXFactor = vx;
                Missle[nMissle].m_nYFactor = vy;
            }
            nResult = nMissle > 0;
        }
        else
            nResult = CastChild(cast, i, x, y);
        nCount += nResult;
    }
    return nCount;
}

// Spreads the children round a circle of radius m_nValue2, each one heading outwards from the
// centre.
int KSkill::CastCircle(const KMissleCast& cast, int nDir)
{
    const int n = m_nChildSkillNum;
    if (n <= 0)
        return 0;
    const int r = m_nValue2;
    // Whole division: 5 children get steps of 12, which leaves a last gap of 16. Above 64 children
    // the step is 0 and they share one direction.
    const int nStep = 64 / n;
    int nCount = 0;
    for (int i = 0; i < n; ++i)
    {
        const int nChildDir = Dir64(nDir + i * nStep);
        const int x = cast.nX + StepX(r, nChildDir);
        const int y = cast.nY + StepY(r, nChildDir);
        if (x < 0 || y < 0)
            continue;
        const int nResult = Place(cast, i, nChildDir, x, y, false);
        if (nResult < 0)
            break;
        nCount += nResult;
    }
    return nCount;
}

// Covers n by n map cells, one child per cell, so m_nChildSkillNum is the side length here and not
// the total. All missiles share nDir.
int KSkill::CastGrid(const KMissleCast& castIn, int nDir)
{
    const int n = m_nChildSkillNum;
    if (n <= 0 || !NpcInWorld(castIn.nLauncher))
        return 0;
    const KSubWorld& world = SubWorld[Npc[castIn.nLauncher].m_nSubWorldIndex];
    const int w = world.m_nCellWidth, h = world.m_nCellHeight;
    KMissleCast cast = castIn;
    // The child casts of the grid always come from the launcher NPC.
    cast.nLauncherKind = LAUNCHER_NPC;
    const bool bRotated = n == 3 && m_nValue1 == 9 && m_nValue2 == 9;
    // Moves the start back by half the grid: n = 3 with cells 32 wide starts 48 to the left. A
    // single cell stays on the cast point, and so does the turned grid, whose offsets are already
    // centred.
    if (!bRotated && n != 1)
    {
        cast.nX -= n * w / 2;
        cast.nY -= n * h / 2;
    }
    const float fAngle = 0.785f;
    int nCount = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
        {
            const int nChild = j + i * n;
            const int cx = cast.nX + j * w, cy = cast.nY + i * h;
            if (!m_bIsBaseSkill)
            {
                nCount += CastChild(cast, nChild, cx, cy);
                continue;
            }
            // Rounds the grid off. For n = 5 the limit is 25 / 4 = 6, so the corners (4 + 4 = 8)
            // drop out and their neighbours (4 + 1 = 5) stay.
            if (m_nValue1 == 1 && (j - n / 2) * (j - n / 2) + (i - n / 2) * (i - n / 2) > n * n / 4)
                continue;
            int x = cx, y = cy;
            if (bRotated)
            {
                // Offsets of -3, 0 and 3 cells, turned by about 45 degrees (0.785 radians), so the
                // middle child falls on the cast point.
                const int a = 3 * i - 3, b = 3 * j - 3;
                x = static_cast<int>(cast.nX + a * w * std::cos(fAngle) - b * h * std::sin(fAngle));
                y = static_cast<int>(cast.nY + a * w * std::sin(fAngle) + b * h * std::cos(fAngle));
            }
            const int nMissle = CreateMissle(cast, nChild, nDir, x, y, true);
            if (nMissle < 0)
                return nCount;
            nCount += nMissle > 0;
        }
    return nCount;
}

// Lets the patterns treat missiles and child skills alike: -1 means stop the pattern, 0 nothing
// made, 1 one missile. For a child skill the result of its cast is passed on.
int KSkill::Place(const KMissleCast& cast, int i, int nDir, int x, int y, bool bStepFromTable)
{
    if (!m_bIsBaseSkill)
        return CastChild(cast, i, x, y);
    const int nMissle = CreateMissle(cast, i, nDir, x, y, bStepFromTable);
    return nMissle < 0 ? -1 : nMissle > 0;
}

// Casts the child skill at (x, y) for the same launcher, adding this child's delay to the delay so
// far, so waits add up down the chain.
int KSkill::CastChild(const KMissleCast& cast, int i, int x, int y)
{
    if (m_nChildSkillId < 1 || m_nChildSkillId > KSkillManager::MAX_SKILL || m_nChildSkillLevel < 1 ||
        m_nChildSkillLevel > 60)
        return 0;
    KSkill* pChild = g_SkillManager.GetCachedSkill(m_nChildSkillId, m_nChildSkillLevel);
    if (!pChild)
        return 0;
    // A skill whose children lead back to it would cast for ever.
    const int* const pChainEnd = s_nChildChain + s_nChildDepth;
    // The chain holds only the skills above this one, hence the separate test against m_nId. If
    // skill 10 casts 20 and 20 casts 10, the chain is {10} when 20 gets here, and the search finds
    // it. The depth test also keeps the push below inside the array.
    if (s_nChildDepth >= MAX_CHILD_DEPTH || m_nChildSkillId == m_nId ||
        std::find(static_cast<const int*>(s_nChildChain), pChainEnd, m_nChildSkillId) != pChainEnd)
    {
        std::printf("[Error!] Skill %d: child skill %d would cast inside its own cast or too deep, the chain stops here\n", m_nId,
                    m_nChildSkillId);
        std::fflush(stdout);
        return 0;
    }
    const bool bFromMissle = cast.nLauncherKind == LAUNCHER_MISSLE;
    s_nChildChain[s_nChildDepth++] = m_nId;
    const int nResult = pChild->Cast(bFromMissle ? cast.nParentMissle : cast.nLauncher, x, y,
                                     cast.nDelay + GetMissileDelay(i), bFromMissle ? LAUNCHER_MISSLE : LAUNCHER_NPC, 0, 1);
    // Must match the push above on each path; an entry left behind would block later casts of that
    // skill.
    --s_nChildDepth;
    return nResult;
}

// Takes a missile slot, fills it from the template and the skill, then adds what belongs to this
// cast. Returns the slot index, 0 when this missile could not be made, or -1 when the launcher is
// in no world.
int KSkill::CreateMissle(const KMissleCast& cast, int i, int nDir, int x, int y, bool bStepFromTable)
{
    const KNpc& launcher = Npc[cast.nLauncher];
    const int nSubWorld = launcher.m_nSubWorldIndex;
    if (nSubWorld < 0)
        return -1;
    const int nMissle = MissleSet.Add(nSubWorld, x, y);
    if (nMissle < 0)
        return 0;
    // Runs before the fields below are set, because it copies the template into the missile. On
    // failure the slot just taken is given back.
    if (!InitMissile(cast.nLauncher, m_nChildSkillId, nMissle))
    {
        MissleSet.Remove(nMissle);
        return 0;
    }
    KMissle& missle = Missle[nMissle];
    missle.m_nDir = missle.m_nDrawDir = missle.m_nHitDir = nDir;
    missle.m_nTarget = NpcInWorld(cast.nTarget) ? cast.nTarget : 0;
    // The id is kept beside the slot number so that a later NPC in the same slot can be told from
    // this target.
    missle.m_dwTargetId = missle.m_nTarget ? Npc[missle.m_nTarget].m_dwServerId : 0;
    missle.m_nSubWorldId = nSubWorld;
    missle.m_nLaunchFrame = SubWorld[nSubWorld].m_nFrameCounter;
    missle.m_nLauncher = cast.nLauncher;
    missle.m_dwLauncherId = launcher.m_dwServerId;
    missle.m_nSeries = m_nSeries;
    missle.m_nParentMissle = cast.nParentMissle;
    missle.m_nSkillId = m_nId;
    // Computed once and kept: some styles draw a random number, and a second call could give the
    // start and the end different delays.
    const int nStart = cast.nDelay + GetMissileDelay(i);
    missle.m_nStartLifeTime = nStart;
    // The template's life counts from the start of flight: life 50 with a delay of 10 ends at 60.
    missle.m_nLifeTime += nStart;
    const int nKind = missle.m_eMoveKind;
    // Other kinds of movement keep the step they came with. The boomerang takes the table step
    // only from patterns that pass true, which the spread and the circle do not.
    const bool bTableStep = bStepFromTable ? nKind == KMissle::MOVE_STRAIGHT || nKind == KMissle::MOVE_HOMING ||
                                                 nKind == KMissle::MOVE_BOOMERANG
                                           : nKind == KMissle::MOVE_STRAIGHT || nKind == KMissle::MOVE_HOMING;
    if (bTableStep)
    {
        missle.m_nXFactor = g_DirX[Dir64(nDir)];
        missle.m_nYFactor = g_DirY[Dir64(nDir)];
    }
    missle.RecordFollowPoint();
    missle.ShowLaunchEffect();
    return nMissle;
}

// The frames child i waits, by style. With W = 10, D = 4 and n = 5, style 2 gives 10, 14, 18, 22,
// 26. Style 5 starts in the middle: 18, 14, 10, 14, 18. Style 6 releases pairs, 10, 14, 14, 18,
// 18, which fits the alternating sides of CastLine.
int KSkill::GetMissileDelay(int i) const
{
    const int W = m_nWaitTime, D = m_nMisslesGenerateData, n = m_nChildSkillNum;
    // Gives 0 for an empty range, so g_Random is not called with 0 or with a negative number
    // turned into a huge unsigned one.
    const auto Random = [](int x) { return x > 0 ? static_cast<int>(g_Random(static_cast<unsigned>(x))) : 0; };
    switch (m_eMisslesGenerateStyle)
    {
    case 1: return W + D;
    case 2: return W + i * D;
    case 3: return g_Random(2) ? W + i * D + Random(D) : W + i * D - Random(D / 2);
    case 4: return W + Random(D);
    case 5: return n > 1 ? W + D * std::abs(i - n / 2) : W;
    case 6: return W + D * ((i + 1) / 2);
    default: return W;
    }
}

int KSkill::InitMissile(int nLauncher, int nTemplate, int nMissle) const
{
    if (nLauncher < 1 || nTemplate < 1 || nTemplate >= MAX_MISSLE_TEMPLATE || g_MisslesLib[nTemplate].m_nIndex < 0)
        return 0;
    KMissle& missle = Missle[nMissle];
    // Comes first, since anything set on the missile before the copy could be overwritten by it.
    g_MisslesLib[nTemplate].CopyFromTemplate(missle);
    missle.m_nLevel = m_nLevel;
    missle.m_bFlyEvent = m_bFlyingEvent;
    missle.m_nFlyEventTime = m_nFlyEventTime;
    missle.m_bCollideEvent = m_bCollideEvent;
    missle.m_bVanishEvent = m_bVanishedEvent;
    missle.m_nTargetMask = m_nTargetMask;
    missle.m_nStopWhenMove = m_bStopWhenMove;
    missle.m_bHeelAtParent = m_bHeelAtParent;
    if (m_bStopWhenMove && IsNpc(nLauncher))
        Npc[nLauncher].GetMapPos(&missle.m_nLaunchX, &missle.m_nLaunchY);
    missle.m_bAimed = 0;
    missle.m_eState = KMissle::STATE_WAITING;
    // Comes last so that the skill's attributes win over the template and the fields above.
    // Attributes without a missile field are passed over, and only the first value is used.
    for (int k = 0; k < m_MissleAttribs.nCount; ++k)
    {
        const KMagicAttrib& attrib = m_MissleAttribs.Attrib[k];
        if (int KMissle::*pField = KMissle::FieldOfAttrib(attrib.nAttribType))
            missle.*pField = attrib.nValue[0];
    }
    return 1;
}
