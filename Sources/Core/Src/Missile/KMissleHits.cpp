// What a missile meets: the swept box of its step against the NPCs it may hit, the hits it shows
// and the collide events it raises.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "CoreCollisionDebug.h"
#include "Start/CoreDisplayOptions.h"
#include "CoreOperations.h"
#include "KMissle.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "World/KSubWorld.h"
#include "World/KSubWorldSet.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"

namespace
{
// Thresholds and ids the collision code below compares against.
enum
{
    MAX_HIT_HEIGHT = 30,          // a missile higher than this passes over the NPCs
    MAP_NO_MISSLE_STOP = 896,     // the map where nothing stops missiles
    ATTRIB_STOPS_MISSLES = 334,   // an NPC with this attribute stops the straight and homing missiles
    SLOW_MISSLE = 5,              // up to this speed a missile also hits what lies behind its start
};

// Slot 0 is not an NPC, which is why 0 can end the hit list and stand for "no target" in the
// effects.
bool IsNpc(int nIndex)
{
    return nIndex >= 1 && nIndex < MAX_NPC;
}

// The collide event of these skills names no NPC.
bool CollidesWithoutTarget(int nSkillId)
{
    return nSkillId == 1063 || nSkillId == 1084 || nSkillId == 1729;
}

// These skills hit what lies behind their start as well.
bool HitsBehind(int nSkillId)
{
    return nSkillId == 663 || nSkillId == 1064 || nSkillId == 1755 || nSkillId == 1970;
}

// Rounds down, where C++ division truncates towards zero: -20 / 512 gives 0, FloorDiv(-20, 512)
// gives -1. The divisor must be positive; the caller has refused region sizes of zero or less.
int FloorDiv(int a, int b)
{
    return a / b - (a % b && a < 0 ? 1 : 0);
}

// One axis of the segment against the box's slab [lo, hi]: narrows [t0, t1], false when they no
// longer overlap.
bool ClipSlab(double p0, double d, double lo, double hi, double& t0, double& t1)
{
    // No movement on this axis: dividing by d is impossible, so the point is either inside the
    // slab for the whole step or never.
    if (d == 0)
        return p0 >= lo && p0 <= hi;
    double a = (lo - p0) / d, b = (hi - p0) / d;
    if (a > b)
        std::swap(a, b);
    // The caller starts with [0, 1], the whole step, and hands the x result on to y, so what
    // remains is the part of the step inside both slabs. From 0 with d = 100 and a slab of 40 to
    // 60, [0, 1] becomes [0.4, 0.6].
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    return t0 <= t1;
}
}

// Returns -1 when the missile is at or below height 0 or in no region, 0 when nothing was hit, 1
// when hits were handled.
int KMissle::ProcessHits()
{
    if (m_nHeightPixel <= 0 || m_nRegionId < 0)
        return -1;
    if (m_nHeightPixel > MAX_HIT_HEIGHT || !CheckCollision())
        return 0;
    // The collision test may already have ended the missile, on an NPC that stops missiles; its
    // hits then raise no collide event.
    if (m_eState == STATE_ENDED)
        return 1;
    for (int i = 0; i < HIT_LIST && m_nHitNpc[i]; ++i)
    {
        // CollideNpcs fills the list from the front over zeros, so the first 0 ends it. An NPC
        // this missile has already processed is passed over here, even if it was hit again.
        const int nNpc = m_nHitNpc[i];
        int* const pEnd = std::end(m_nProcessedNpc);
        if (std::find(std::begin(m_nProcessedNpc), pEnd, nNpc) != pEnd)
            continue;
        // A 0 marks a free entry. With none left the NPC is still processed, only not recorded.
        int* const pFree = std::find(std::begin(m_nProcessedNpc), pEnd, 0);
        if (pFree != pEnd)
            *pFree = nNpc;
        if (m_eState != STATE_NO_HITS && IsNpc(nNpc))
        {
            if (m_bCollideEvent)
                RaiseEvent(EVENT_COLLIDE, CollidesWithoutTarget(m_nSkillId) ? 0 : nNpc);
            int x, y;
            Npc[nNpc].GetMapPos(&x, &y);
            // A vanishing missile shows its effect with NPC 0, tied to the place, and ends.
            // Another one adds a hit effect only if CollideNpcs left none showing.
            if (m_bColVanish)
            {
                m_Anim.bEnded = 1;
                AddHitEffect(KMissleAnim::SLOT_VANISH, x, y, m_nHeightPixel, 0);
                End();
            }
            else if (m_Anim.Effects.empty())
                AddHitEffect(KMissleAnim::SLOT_HIT, x, y, m_nHeightPixel, nNpc);
        }
        if (m_eState == STATE_ENDED)
            break;
    }
    return 1;
}

int KMissle::CheckCollision()
{
    return m_bCollisionOff ? 0 : CollideNpcs(m_nLauncher, m_nRegionId, m_nCellX, m_nCellY, m_nDamageRange, m_nTargetMask);
}

// Sweeps the missile's box along its last step, collects the NPCs it meets in m_nHitNpc, nearest
// first, then handles them in that order. Returns how many were handled.
int KMissle::CollideNpcs(int nCaster, int nRegion, int nCellX, int nCellY, int nRange, int nMask)
{
    // 1.
    if (!IsNpc(nCaster) || Npc[nCaster].m_nSubWorldIndex != 0 || nRegion < 0 || nRegion >= MAX_REGION)
        return 0;
    KSubWorld& world = SubWorld[0];
    const int nRegionWidth = world.m_nRegionWidth * world.m_nCellWidth;
    const int nRegionHeight = world.m_nRegionHeight * world.m_nCellHeight;
    if (nRegionWidth <= 0 || nRegionHeight <= 0)
        return 0;
    const int nLoop = g_SubWorldSet.m_nLoop;
    // A missile that may hit the same target again rests after a hit: a hit at loop 100 with
    // interval 18 blocks the test until loop 118.
    if (!m_bHitOncePerTarget && m_nDamageInterval && nLoop < m_nNextCollisionLoop)
        return 0;
    std::fill(std::begin(m_nHitNpc), std::end(m_nHitNpc), 0);
    // 2. From where the missile stood before this step; a point when it did not move.
    int x1, y1;
    world.RegionCellToMapPos(nRegion, nCellX, nCellY, m_nOffX, m_nOffY, &x1, &y1);
    // A previous position of -1 means there is none, as for a missile just added.
    const bool bMoving = m_nPrevX >= 0 && m_nPrevY >= 0 && (m_nPrevX != x1 || m_nPrevY != y1);
    const int x0 = bMoving ? m_nPrevX : x1, y0 = bMoving ? m_nPrevY : y1;
    const double dx = x1 - x0, dy = y1 - y0;
    // 3.
    const int r = nRange > 0 ? nRange - 1 : 0;
    // The NPC's own half size is added to the missile's, so the test below can treat the missile
    // as a point moving against a larger box around the NPC.
    const int hx = g_CollisionSize(r, world.m_nCellWidth) + g_CollisionSize(0, world.m_nCellWidth);
    const int hy = g_CollisionSize(r, world.m_nCellHeight) + g_CollisionSize(0, world.m_nCellHeight);
    g_RecordCollisionBox(m_nIndex, m_nSubWorldId, x0, y0, x1, y1, hx, hy);
    // 4. Every NPC of the regions the swept box touches.
    double dEntry[HIT_LIST];
    int nHits = 0;
    // Rounding down matters left of or above the map: a box wholly at negative x gives a last
    // column of -1 and the loop does not run, where truncation could give column 0.
    const int nColumn0 = FloorDiv(std::min(x0, x1) - hx, nRegionWidth);
    const int nColumn1 = FloorDiv(std::max(x0, x1) + hx, nRegionWidth);
    const int nRow0 = FloorDiv(std::min(y0, y1) - hy, nRegionHeight);
    const int nRow1 = FloorDiv(std::max(y0, y1) + hy, nRegionHeight);
    for (int nColumn = std::max(nColumn0, 0); nColumn <= nColumn1; ++nColumn)
        for (int nRow = std::max(nRow0, 0); nRow <= nRow1; ++nRow)
        {
            // The region key holds the row in the upper 16 bits and the column in the lower: row
            // 2, column 3 is 131075.
            const int nSlot = world.FindRegion(nRow << 16 | nColumn);
            if (nSlot < 0)
                continue;
            for (KNode* pNode = world.m_Region[nSlot].m_NpcList.GetHead(); pNode; pNode = pNode->GetNext())
            {
                const int nNpc = static_cast<KIndexNode*>(pNode)->m_nIndex;
                if (!IsNpc(nNpc) || !(NpcSet.GetRelation(nCaster, nNpc) & nMask))
                    continue;
                if (m_bHitOncePerTarget && HitIdKnown(Npc[nNpc].m_dwServerId))
                    continue;
                int nx, ny;
                Npc[nNpc].GetMapPos(&nx, &ny);
                // Fractions of the step: 0 is its start, 1 its end. After both axes t0 is the
                // moment of entry, which orders the hits.
                double t0 = 0, t1 = 1;
                if (!ClipSlab(x0, dx, nx - hx, nx + hx, t0, t1) || !ClipSlab(y0, dy, ny - hy, ny + hy, t0, t1))
                    continue;
                // An entry at 0 means the box touched the NPC before the step began. A negative
                // dot product puts that NPC behind the start: going from x 100 to 120, one at x 90
                // gives -10 * 20 = -200 and is skipped. The products are 64-bit so that large map
                // distances do not overflow.
                if (bMoving && m_nSpeed > SLOW_MISSLE && t0 == 0 && !HitsBehind(m_nSkillId) &&
                    std::int64_t(ny - y0) * (y1 - y0) + std::int64_t(nx - x0) * (x1 - x0) < 0)
                    continue;
                InsertHit(nNpc, t0, dEntry, &nHits);
            }
        }
    // 5. A moving missile that vanishes on a hit takes only the first.
    if (bMoving && m_bColVanish && nHits > 1)
    {
        // The list is cleared too, not just the count, because ProcessHits reads it up to the
        // first 0.
        std::fill(std::begin(m_nHitNpc) + 1, std::end(m_nHitNpc), 0);
        nHits = 1;
    }
    if (!nHits)
        return 0;
    // 6.
    int nHandled = 0;
    for (int i = 0; i < nHits; ++i)
    {
        const int nNpc = m_nHitNpc[i];
        KNpc& npc = Npc[nNpc];
        // Tested again because a hit handled earlier in this loop may have added the same id.
        if (m_bHitOncePerTarget && HitIdKnown(npc.m_dwServerId))
            continue;
        AddHitId(npc.m_dwServerId);
        ++nHandled;
        int nx, ny;
        npc.GetMapPos(&nx, &ny);
        g_RecordCollisionHit(m_nIndex, m_nSubWorldId, nx, ny);
        // NPC 0 leaves the effect untied, so the check against a second effect on one NPC does not
        // apply to it.
        AddHitEffect(KMissleAnim::SLOT_HIT, nx, ny, npc.m_nHeight, m_bColFollowTarget ? nNpc : 0);
        if (world.m_SubWorldID != MAP_NO_MISSLE_STOP && nNpc != nCaster &&
            (m_eMoveKind == MOVE_STRAIGHT || m_eMoveKind == MOVE_HOMING || m_eMoveKind == MOVE_BOOMERANG))
        {
            // Aura skills are not stopped by the attribute, nor is any missile by its own caster.
            const KSkill* pSkill = g_SkillManager.GetCachedSkill(m_nSkillId, 1);
            if (!(pSkill && pSkill->IsAura()) && npc.GetMagicAttribValue(ATTRIB_STOPS_MISSLES))
                End();
        }
        if (m_eState == STATE_ENDED)
            break;
    }
    // 7.
    if (!m_bHitOncePerTarget && m_nDamageInterval)
        m_nNextCollisionLoop = nLoop + m_nDamageInterval;
    return nHandled;
}

void KMissle::InsertHit(int nNpc, double dEntry, double* pEntries, int* pnHits)
{
    int* const pHits = m_nHitNpc;
    const int n = *pnHits;
    if (std::find(pHits, pHits + n, nNpc) != pHits + n)
        return;
    int nAt = 0;
    while (nAt < n && (pEntries[nAt] < dEntry || (pEntries[nAt] == dEntry && pHits[nAt] < nNpc)))
        ++nAt;
    // In a full list a later hit is dropped, while an earlier one pushes out the last.
    if (nAt >= MAX_HITS)
        return;
    for (int k = std::min(n, MAX_HITS - 1); k > nAt; --k)
    {
        pHits[k] = pHits[k - 1];
        pEntries[k] = pEntries[k - 1];
    }
    pHits[nAt] = nNpc;
    pEntries[nAt] = dEntry;
    *pnHits = std::min(n + 1, static_cast<int>(MAX_HITS));
}

// The binary search relies on AddHitId keeping the ids sorted. Server ids are stored, not slot
// indices.
bool KMissle::HitIdKnown(std::uint32_t dwId) const
{
    return std::binary_search(m_HitIds.begin(), m_HitIds.end(), std::make_pair(dwId, 0));
}

void KMissle::AddHitId(std::uint32_t dwId)
{
    const auto entry = std::make_pair(dwId, 0);
    const auto it = std::lower_bound(m_HitIds.begin(), m_HitIds.end(), entry);
    if (it == m_HitIds.end() || *it != entry)
        m_HitIds.insert(it, entry);
}

// Returns 1 when an effect was added, 0 when it was refused or has no sprite.
int KMissle::AddHitEffect(int nSlot, int x, int y, int nHeight, int nNpc)
{
    if (nSlot < 0 || nSlot >= KMissleAnim::LIVE_SLOTS)
        return 0;
    // 1. With option 8 only what hits the local player shows.
    const bool bOwnOnly = g_GetDisplayOption(COPT_MISSLES_WITHOUT_FLIGHT) != 0;
    if (bOwnOnly && !(IsNpc(nNpc) && Npc[nNpc].IsLocalPlayer()))
        return 0;
    // 2.
    const int nNow = g_SubWorldSet.m_nLoop;
    // The server id tells whether a running effect belongs to this NPC or to an earlier one in the
    // same slot. While it runs, a new hit adds neither effect nor sound.
    const std::uint32_t dwNpcId = IsNpc(nNpc) ? Npc[nNpc].m_dwServerId : 0;
    if (nNpc > 0)
        for (const KSkillHitEffect& effect : m_Anim.Effects)
            if (effect.m_nNpc > 0 && effect.m_dwNpcId == dwNpcId && effect.m_nEndLoop > nNow)
                return 0;
    // 3, 4.
    m_Anim.PlaySound(nSlot, x, y, 0);
    // The sound has been played by now, so a slot without a sprite file is still heard.
    const KMissleAnimSlot& slot = bOwnOnly ? g_MisslesLib[1].m_Anim.Slot[nSlot] : m_Anim.Slot[nSlot];
    if (!slot.szFile[0])
        return 0;
    // 5.
    KSkillHitEffect effect;
    effect.m_nX = x;
    effect.m_nY = y - 5;
    effect.m_nZ = nHeight;
    effect.m_nNpc = nNpc;
    effect.m_dwNpcId = dwNpcId;
    effect.m_Template = slot;
    effect.m_nStartLoop = nNow;
    const int nPlay = slot.nFrames * slot.nInterval;
    // The frames of all directions are counted together, but only one direction plays: 64 frames
    // at interval 2 over 8 directions last 128 / 8 = 16 loops.
    effect.m_nEndLoop = nNow + (slot.nDirections ? nPlay / slot.nDirections : nPlay);
    // The effect keeps the hit's own 64-step direction; its paint picks the sprite's direction.
    effect.m_nDir = slot.nDirections > 0 ? m_nHitDir : -1;
    m_Anim.Effects.push_back(effect);
    return 1;
}
