// A missile's frame: waiting for its start, the flight by move kind, the end of its lifetime, and
// its removal once everything it shows has played out.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "CoreMath.h"
#include "KMissle.h"
#include "Npc/KNpc.h"
#include "World/KSubWorld.h"
#include "World/KSubWorldSet.h"
#include "Scene/KScenePlaceC.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"

namespace
{
enum
{
    SCENE_KIND_MISSLE = 7,
    HOMING_AIM_STEPS = 9,   // a homing missile looks for its target every this many steps
    STRAIGHT_DRIFT = 50,    // added to both axes of a straight step, in 1/1024 pixel
};

bool IsNpc(int nIndex)
{
    return nIndex >= 1 && nIndex < MAX_NPC;
}

// The remainder of a negative number is negative in C++, so 64 is added and the remainder taken
// again: -3 becomes 61.
int Dir64(int nDir)
{
    return ((nDir % 64) + 64) % 64;
}

// A step in 1/1024 pixel, kept inside what a move can take so that large speeds cannot overflow.
int Step(std::int64_t llStep)
{
    return static_cast<int>(std::max<std::int64_t>(-0x100000, std::min<std::int64_t>(0x100000, llStep)));
}
}

// The steps depend on their order: the target is checked before anything uses it, the lifetime
// before the start, and the life counter rises last, so the whole frame sees one value. A return
// of 0 leaves the counter as it was.
int KMissle::Activate()
{
    if (m_nIndex <= 0 || m_nRegionId < 0 || !IsNpc(m_nLauncher))
        return 0;
    // The hit list belongs to one frame.
    std::fill(std::begin(m_nHitNpc), std::end(m_nHitNpc), 0);
    const KNpc& caster = Npc[m_nLauncher];
    // An NPC slot can pass to someone else, so the server id tells whether the launcher is still
    // the same. This path leaves early and therefore asks for the removal itself.
    if (caster.m_dwServerId != m_dwLauncherId || caster.m_nSubWorldIndex != m_nSubWorldId || caster.m_RegionIndex < 0)
    {
        End();
        AskRemovalWhenDone();
        return 0;
    }
    // 1. The target.
    if (m_nTarget &&
        (!IsNpc(m_nTarget) || Npc[m_nTarget].m_dwServerId != m_dwTargetId ||
         Npc[m_nTarget].m_nSubWorldIndex != m_nSubWorldId || !Npc[m_nTarget].IsAlive()))
        m_nTarget = 0;
    // 2. The end of the lifetime.
    if (m_nCurrentLife >= m_nLifeTime && m_eState != STATE_ENDED && m_eState != STATE_NO_HITS)
    {
        // The last collision test and the collide event come before End, which changes the state
        // and may raise the vanish event.
        if (m_bAutoExplode)
        {
            CheckCollision();
            if (m_bCollideEvent)
                RaiseEvent(EVENT_COLLIDE, 0);
        }
        End();
    }
    // 3. The start of the flight.
    if (m_nCurrentLife == m_nStartLifeTime && m_eState != STATE_ENDED)
    {
        // Runs once, on the frame the flight starts, and a 0 ends the missile before it has flown.
        if (UpdateFollow())
        {
            int x, y;
            GetMapPos(&x, &y);
            m_Anim.PlaySound(KMissleAnim::SLOT_FLY, x, y, 0);
            m_eState = STATE_FLYING;
        }
        else
            End();
    }
    // 4. The flight.
    if (m_eState == STATE_FLYING)
    {
        Fly();
        const int nFlown = m_nCurrentLife - m_nStartLifeTime;
        // With an event time of 5 the event is due after 0, 5, 10 flown frames; with none it is
        // due on the first flight frame only. The state is tested again below because Fly may have
        // ended the missile.
        const bool bDue = m_nFlyEventTime > 0 ? nFlown % m_nFlyEventTime == 0 : nFlown == 0;
        if (m_bFlyEvent && m_eState == STATE_FLYING && bDue)
        {
            if (m_nLevel <= 0)
                return 0;
            RaiseEvent(EVENT_FLY, 0);
        }
    }
    // 5. Its place in the scene's drawing order.
    if (m_nIndex > 0)
    {
        int x, y;
        GetMapPos(&x, &y);
        if (x > 0 && y > 0)
        {
            // A waiting missile gives no light yet.
            const int nLayers = m_nLightRadius && m_eState != STATE_WAITING ? LAYER_SORTED | LAYER_LIGHT : LAYER_SORTED;
            g_ScenePlace.MoveObject(SCENE_KIND_MISSLE, m_nIndex, x, y, m_nHeightPixel, &m_pSceneEntry, nLayers);
        }
    }
    AskRemovalWhenDone();
    // 6.
    ++m_nCurrentLife;
    return 1;
}

int KMissle::UpdateFollow()
{
    // The turn lies halfway through the flight: start 10 and lifetime 50 give frame 30.
    if (m_eMoveKind == MOVE_BOOMERANG)
        m_nTurnFrame = m_nStartLifeTime + (m_nLifeTime - m_nStartLifeTime) / 2;
    if (!IsNpc(m_nLauncher))
        return 0;
    int nCasterX, nCasterY;
    Npc[m_nLauncher].GetMapPos(&nCasterX, &nCasterY);
    // Any nonzero value cancels the start if the caster has moved since launch; Fly goes on
    // checking for the value 2 alone.
    if (m_nStopWhenMove && (nCasterX != m_nLaunchX || nCasterY != m_nLaunchY))
        return 0;
    if (!m_bHeelAtParent)
        return 1;
    int nFollowX = nCasterX, nFollowY = nCasterY;
    if (m_nParentMissle >= 1 && m_nParentMissle < MAX_MISSLE)
    {
        const KMissle& parent = Missle[m_nParentMissle];
        // The parent's slot may be free or reused by now: a live missile's index equals its slot,
        // and the launcher must be the same.
        if (parent.m_nIndex != m_nParentMissle || parent.m_dwLauncherId != m_dwLauncherId)
            return 0;
        parent.GetMapPos(&nFollowX, &nFollowY);
    }
    int x, y;
    GetMapPos(&x, &y);
    // Shifts the missile by as much as the followed thing has moved since RecordFollowPoint: from
    // 100 to 130 moves it by 30 and keeps their distance.
    x += nFollowX - m_nFollowRefX;
    y += nFollowY - m_nFollowRefY;
    int nRegion, nCellX, nCellY, nOffX, nOffY;
    SubWorld[m_nSubWorldId].MapPosToRegionCell(x, y, &nRegion, &nCellX, &nCellY, &nOffX, &nOffY);
    if (nRegion < 0)
        return 0;
    Place(nRegion, nCellX, nCellY, nOffX, nOffY);
    return 1;
}

// Prefers the parent missile to the caster, as UpdateFollow does. It has to run at launch, or the
// shift there would be measured from a wrong point.
void KMissle::RecordFollowPoint()
{
    if (m_nParentMissle >= 1 && m_nParentMissle < MAX_MISSLE && Missle[m_nParentMissle].m_nIndex == m_nParentMissle)
        Missle[m_nParentMissle].GetMapPos(&m_nFollowRefX, &m_nFollowRefY);
    else if (IsNpc(m_nLauncher))
        Npc[m_nLauncher].GetMapPos(&m_nFollowRefX, &m_nFollowRefY);
}

void KMissle::Fly()
{
    KSubWorld& world = SubWorld[m_nSubWorldId];
    int x, y;
    GetMapPos(&x, &y);
    // 1. The caster left its place, or the missile stands in a wall.
    bool bStop = false;
    if (m_nStopWhenMove == 2)
    {
        int nCasterX, nCasterY;
        Npc[m_nLauncher].GetMapPos(&nCasterX, &nCasterY);
        bStop = nCasterX != m_nLaunchX || nCasterY != m_nLaunchY;
    }
    const int nBarrier = world.TestBarrier(m_nRegionId, m_nCellX, m_nCellY, m_nOffX, m_nOffY, 0, 0);
    if (bStop || nBarrier == 1 || nBarrier == 3)
    {
        Vanish();
        return;
    }
    // 2.
    m_nPrevX = x;
    m_nPrevY = y;
    // 3. Rising and falling.
    if (m_nZAcc)
    {
        // The height takes the old speed before gravity lowers it, and stops at the ground. From 0
        // with speed 300 and Zacc 100 it goes 300, 500, 600, 600, 500. Without Zacc the height
        // stays fixed, whatever the speed.
        m_nHeight = std::max(0, m_nHeight + m_nZSpeed);
        m_nZSpeed -= m_nZAcc;
        m_nHeightPixel = static_cast<int>(static_cast<unsigned>(m_nHeight) / 1024);
    }
    // 4, 5.
    int nDx, nDy;
    FlyStep(&nDx, &nDy);
    // A refused step ends the missile without the vanish effect, unlike a wall or a landing, which
    // go through Vanish.
    if (!Move(nDx, nDy))
        End();
    else if (ProcessHits() == -1)
    {
        // The closing collision test is made without a previous point, so it does not start from
        // this frame's step.
        m_nPrevX = m_nPrevY = -1;
        if (m_bAutoExplode)
            CheckCollision();
        Vanish();
    }
    // 6.
    m_nPrevX = m_nPrevY = -1;
}

void KMissle::FlyStep(int* pnDx, int* pnDy)
{
    const int d = Dir64(m_nDir);
    // The direction before d, with 0 wrapping to 63. Circling kinds step by the difference of the
    // two table vectors, which runs along the circle.
    const int e = d == 0 ? 63 : d - 1;
    std::int64_t llDx = 0, llDy = 0;
    switch (m_eMoveKind)
    {
    case MOVE_STRAIGHT:
    case MOVE_AIMED_ARC:
        // Widened before multiplying, so a large speed cannot overflow; Step then caps the result.
        // Speed 10 with factor 1024 gives 10240, or 10 pixels, plus the drift.
        llDx = std::int64_t(m_nSpeed) * m_nXFactor + STRAIGHT_DRIFT;
        llDy = std::int64_t(m_nSpeed) * m_nYFactor + STRAIGHT_DRIFT;
        break;
    case MOVE_ORBIT:
    case MOVE_SPIRAL:
    {
        // The sprite looks a quarter turn away from the radius, 16 of 64 directions, along the
        // path.
        m_nDrawDir = Dir64(d + 16);
        const bool bOrbit = m_eMoveKind == MOVE_ORBIT;
        // An orbit keeps its radius factor, while a spiral's grows by one each frame and so winds
        // outward.
        const std::int64_t r = bOrbit ? m_nSpeed + 30 : std::int64_t(m_nCurrentLife) + m_nSpeed + 50;
        llDx = (g_DirX[d] - g_DirX[e]) * r;
        llDy = (g_DirY[d] - g_DirY[e]) * r;
        // Without Param2 the circle's centre goes with the caster.
        if (!m_nParam2)
        {
            // The reach grows in steps of five frames: at life 12 it is (2 + 3) * 5 = 25. A spiral
            // uses 0 and is put on the caster itself before its step.
            const int nReach = bOrbit ? (m_nCurrentLife / 5 + 3) * 5 : 0;
            AnchorOnCaster((g_DirX[d] + g_DirX[e]) * nReach, (g_DirY[d] + g_DirY[e]) * nReach);
        }
        // Param1 picks the sense of rotation; both ways wrap within 0..63.
        m_nDir = m_nParam1 ? (d == 63 ? 0 : d + 1) : e;
        break;
    }
    case MOVE_HOMING:
        // Aims when the counter is 0, and flies straight on in between or when the target is lost.
        if (m_nBoomerang == 0 && IsNpc(m_nTarget) && Npc[m_nTarget].m_dwServerId == m_dwTargetId)
        {
            int x, y, tx, ty;
            GetMapPos(&x, &y);
            Npc[m_nTarget].GetMapPos(&tx, &ty);
            const int t = g_GetDistanceF(x, y, tx, ty);
            // A missile already on its target keeps its old direction, since a distance of 0
            // cannot be divided by.
            if (t)
            {
                m_nHitDir = m_nDrawDir = g_GetDirection64(x, y, tx, ty);
                // Scales the direction to a length of 1024: 30 across and 40 down at distance 50
                // give 614 and 819.
                m_nXFactor = static_cast<int>(std::int64_t(tx - x) * 1024 / t);
                m_nYFactor = static_cast<int>(std::int64_t(ty - y) * 1024 / t);
            }
        }
        // For this kind the member counts steps 0..8; for the boomerang it is a flag, so the two
        // uses must stay apart.
        m_nBoomerang = (m_nBoomerang + 1) % HOMING_AIM_STEPS;
        {
            // Two skills start slowly and gather speed.
            std::int64_t llSpeed = m_nSpeed;
            // Here the elapsed life replaces the speed: frame 6 moves at 6. The second skill goes
            // 0, 3, 6, 9, 12 before it takes its own speed.
            if (m_nSkillId == 331 && m_nCurrentLife < 15)
                llSpeed = m_nCurrentLife;
            else if (m_nSkillId == 1363 && m_nCurrentLife < 5)
                llSpeed = 3 * m_nCurrentLife;
            llDx = llSpeed * m_nXFactor;
            llDy = llSpeed * m_nYFactor;
        }
        break;
    case MOVE_BOOMERANG:
        // The flag lets the direction flip once; without it the missile would turn back and forth
        // in each later frame.
        if (!m_nBoomerang && m_nCurrentLife >= m_nTurnFrame)
        {
            m_nBoomerang = 1;
            m_nXFactor = -m_nXFactor;
            m_nYFactor = -m_nYFactor;
            m_nDrawDir = Dir64(m_nDrawDir - 32);
        }
        llDx = std::int64_t(m_nSpeed) * m_nXFactor;
        llDy = std::int64_t(m_nSpeed) * m_nYFactor;
        break;
    // Other kinds get a step of 0 and stay in place, yet Fly still handles their hits.
    default:
        break;
    }
    *pnDx = Step(llDx);
    *pnDy = Step(llDy);
}

void KMissle::AnchorOnCaster(int nAddX, int nAddY)
{
    const KNpc& caster = Npc[m_nLauncher];
    // The offsets may reach beyond the caster's cell; the Move that follows in Fly brings them
    // back into the right one. Activate has made sure that the caster stands in a region.
    Place(caster.m_RegionIndex, caster.m_nCellX, caster.m_nCellY, caster.m_nOffX + nAddX, caster.m_nOffY + nAddY);
}

void KMissle::ShowLaunchEffect()
{
    m_eState = STATE_WAITING;
    int x, y;
    GetMapPos(&x, &y);
    AddHitEffect(KMissleAnim::SLOT_LAUNCH, x, y, m_nHeightPixel, 0);
}

void KMissle::Vanish()
{
    int x, y;
    GetMapPos(&x, &y);
    // Added before End, so the effect is in the list when the removal is considered and keeps the
    // slot until it has played.
    AddHitEffect(KMissleAnim::SLOT_VANISH, x, y, m_nHeightPixel, 0);
    End();
}

void KMissle::RaiseEvent(EventKind eKind, int nNpc)
{
    // A skill that cannot be found drops the event silently.
    KSkill* pSkill = g_SkillManager.GetCachedSkill(m_nSkillId, m_nLevel);
    if (!pSkill)
        return;
    switch (eKind)
    {
    case EVENT_FLY: pSkill->CastFlyEvent(m_nIndex); break;
    case EVENT_COLLIDE: pSkill->CastCollideEvent(m_nIndex, nNpc); break;
    case EVENT_VANISH: pSkill->CastVanishedEvent(m_nIndex); break;
    }
}

bool KMissle::EffectsRunning(int nNow) const
{
    // An effect counts as over once the world loop has reached its end loop.
    return std::any_of(m_Anim.Effects.begin(), m_Anim.Effects.end(),
                       [nNow](const KSkillHitEffect& effect) { return effect.m_nEndLoop > nNow; });
}

void KMissle::AskRemovalWhenDone()
{
    // Asked from the frame as well as from the paint: a missile that ends out of sight, or while
    // nothing is drawn, must give its slot back all the same.
    if (m_nIndex <= 0 || !m_Anim.bEnded || m_bRemovalAsked || EffectsRunning(g_SubWorldSet.m_nLoop))
        return;
    // The flag keeps later frames and paints from posting the message again while it is on its
    // way.
    m_bRemovalAsked = 1;
    SubWorld[m_nSubWorldId].PostMessage(WORLDMSG_MISSLE_REMOVE, m_nIndex, 0, 0);
}
