// Automatic play's fighting: the targets around the character, the one it chooses, the debuffs,
// PK skills and left-hand skill it attacks with, the chase, the training route between fights and
// the wander points of two event maps.
#include "KAutoPlay.h"

#include <algorithm>

#include "AutoPlayMaps.h"
#include "CoreMath.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Player/KPlayer.h"
#include "Protocol/ClientMessages.h"
#include "Random.h"
#include "Shell/CoreClientPlayer.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"
#include "Start/CoreFrameTime.h"
#include "Tcvn3Text.h"
#include "World/KSubWorld.h"

namespace
{
const int kNearDistance = 400;        // the near list; the far one reaches to the fight radius
const int kDebuffDistance = 512;
const unsigned kLifeStillMs = 5000;   // a target whose life stays this long is given up
const unsigned kLifeWatchMs = 25000;  // and left out of the list until then
// Given to m_nTargetFrames when a left-hand cast is accepted. Fight clears that count as soon as a
// search finds no target, so the route can resume at once.
const int kTargetFrames = 36;
const int kPkSkillFrames = 18;
// Shorter than the pause above: this one goes into m_nWaitFrames after an accepted PK skill on
// every map, the other just in towns and on the listed maps.
const int kPkSkillWaitFrames = 5;
const int kBusyWaitFrames = 4;
// Limits the route points stepped over in one call. A longer run of points on other maps is
// continued by the next call from where this one stopped.
const int kRouteSearchTries = 17;
const int kRoutePointReached = 65;
const int kPkSkillSlots = 4;
const int kDebuffSkillSlots = 5;
const int kPickedSeries = 3;
const int kMaxSkillLevel = 60;
// Taken off the distance by which a kCastBeyond skill overshoots the target, so the point lies the
// distance less 30 past the target, not 30 in front of it.
const int kPointBeforeTarget = 30;
const int kAttackAction = 5;

// Cast at the target's position, or a little beyond it, rather than at the NPC.
const int kCastAtTarget[] = {32, 41, 324, 351, 716, 1907, 1965, 1982};
const int kCastBeyond[] = {40, 210, 710, 1738, 1936, 1977};
// Chosen even with the target out of their radius.
const int kAnyRange[] = {40, 210, 351, 710, 1738, 1936, 1977};
// A PK skill waits a little between uses in the towns and these maps.
const int kPkPauseMaps[] = {220, 337, 380, 397, 710, 853, 876, 885, 968};
// Only players are fought there.
const int kPlayerOnlyMaps[] = {380, 397, 710, 876};

// Values of APS_TARGET_CHOICE. PickByMetric compares distances for any value but 3 and 4, so 2
// also means the nearest when nothing usable is selected.
const int kMetricLife = 3;
const int kMetricLifePercent = 4;
const int kMetricSelected = 2;
const int kColourSkipped = 2;
const int kRuleSkip = 1;
const int kRulePreferRanked = 2;
const int kPlayersOnly = 2;
const int kPlayersFlee = 1;

// A place in the same coordinates as KNpc::GetMapPos, since Wander measures the distance between
// the two.
struct KWanderPoint
{
    int nX;
    int nY;
};
const KWanderPoint kWander480[] = {{50208, 102624}, {51072, 103168}, {50144, 104064}, {49440, 103296}, {50112, 103136}};
const KWanderPoint kWander337[] = {{51392, 101600}, {50816, 102240}, {51680, 102656}, {52640, 102944}, {52032, 103520}};
// Both tables above must hold this many entries, because Wander indexes either one with a number
// drawn below it.
const int kWanderPoints = 5;
const int kWanderFrames = 24;
const int kWanderPointReached = 100;
const int kMapWander337 = 337;

constexpr KTcvn3Text kFleeing(u8"bị đồ sát, phù phù phù...");

// Index 0 stands for no NPC throughout the lists and targets here, so it is refused along with
// negative and too large values.
bool IsNpcIndex(int n)
{
    return n > 0 && n < MAX_NPC;
}

int OwnIndex()
{
    return g_ClientPlayer().m_nIndex;
}

// The product is widened first because life times 100 overflows an int above about 21 million. The
// result is cut down: 999 of 1000 gives 99. A maximum of 0 gives 0 instead of a division by zero.
int LifePercent(const KNpc& npc)
{
    return npc.m_nCurLifeMax > 0 ? static_cast<int>(static_cast<long long>(npc.m_nCurLife) * 100 / npc.m_nCurLifeMax)
                                 : 0;
}

int GameLoop(const KNpc& npc)
{
    return SubWorld[npc.m_nSubWorldIndex].m_nFrameCounter;
}

// Packs the kept entries to the front in their old order and fills the rest with zeros: {7, 9, 4}
// without 9 becomes {7, 4, 0}. PickTarget and PickByMetric stop at the first 0, so a gap would
// hide the entries behind it. The predicate is not called for zeros.
void RemoveFromList(int* pnList, int nCount, const std::function<bool(int)>& remove)
{
    int nKept = 0;
    for (int i = 0; i < nCount; ++i)
        if (pnList[i] && !remove(pnList[i]))
            pnList[nKept++] = pnList[i];
    std::fill(pnList + nKept, pnList + nCount, 0);
}
}   // namespace

bool KAutoPlay::IsAttackAction(int nAction)
{
    return nAction == kAttackAction || nAction == NPC_ACTION_MAGIC || nAction == NPC_ACTION_ATTACK;
}

// Checks readiness but not cost; callers follow it with IsAffordable. Null covers an id of 0 or
// less, a level of 0 and a skill that cannot be cast at the current frame.
KSkill* KAutoPlay::UsableSkill(int nSkillId) const
{
    const KNpc* pNpc = g_ClientPlayerNpc();
    if (!pNpc || nSkillId <= 0)
        return nullptr;
    const int nLevel = pNpc->m_SkillList.GetCurrentLevel(nSkillId);
    if (nLevel <= 0 || !pNpc->m_SkillList.CanCastNow(nSkillId, GameLoop(*pNpc)))
        return nullptr;
    return g_SkillManager.GetCachedSkill(nSkillId, nLevel);
}

bool KAutoPlay::IsAffordable(const KSkill& skill) const
{
    KNpc* pNpc = g_ClientPlayerNpc();
    return pNpc && pNpc->CheckCost(skill.GetSkillCostType(), skill.GetSkillCost(OwnIndex()), true, true);
}

// Runs the skill on the local NPC first and tells the server after that, so a command refused
// locally sends nothing. It does not test cost or range itself; the callers choose when to cast.
KAutoPlay::KCastResult KAutoPlay::CastSkill(int nSkillId, int nX, int nY, bool bForce)
{
    KNpc* pNpc = g_ClientPlayerNpc();
    const int nLevel = pNpc ? pNpc->m_SkillList.GetCurrentLevel(nSkillId) : 0;
    const KSkill* pSkill = nLevel > 0 ? g_SkillManager.GetCachedSkill(nSkillId, nLevel) : nullptr;
    if (!pSkill)
        return CAST_REFUSED;
    // When the horse message goes out, the cast is left for a later call. The caller gets
    // CAST_HORSE and can tell this from a refusal.
    if (g_SendHorseForSkill(pSkill->GetHorseLimit(), pNpc->m_bRideHorse))
        return CAST_HORSE;
    pNpc->SetActiveSkill(pNpc->m_SkillList.FindSkill(nSkillId));
    if (!pNpc->SetCommand(NPC_CMD_SKILL, nSkillId, nX, nY))
        return CAST_REFUSED;
    // NPC indices are local to this client, so the target goes to the server by its server id,
    // while SetCommand above takes the local index. With a real point, nY is a coordinate and is
    // sent as it is.
    const int nSentY = nX == -1 && IsNpcIndex(nY) ? static_cast<int>(Npc[nY].m_dwServerId) : nY;
    g_SendSkillCast(nSkillId, nX, nSentY, -1, -1, -1, bForce);
    return CAST_ACCEPTED;
}

// Targets are tried in order of stickiness: the kept one, then the player's own selection, then a
// fresh search. Each is tested again with IsBadTarget, since it may have died, hidden or left the
// training radius since the last frame.
bool KAutoPlay::Fight()
{
    KAutoPlayWork& w = m_Work;
    KNpc* pNpc = g_ClientPlayerNpc();
    // 1.
    if (!pNpc || w.m_nActWaitFrames > 0 || w.m_nSupportWaitFrames > 0)
        return true;
    KNpc& npc = *pNpc;
    // 2.
    int nTarget = 0;
    if (Value(APS_KEEP_TARGET) && w.nKeptTarget)
    {
        if (IsBadTarget(w.nKeptTarget))
            w.nKeptTarget = 0;
        else
            nTarget = w.nKeptTarget;
    }
    if (!nTarget && Value(APS_TARGET_CHOICE) == kMetricSelected && npc.m_nTargetIndex > 0)
    {
        if (IsBadTarget(npc.m_nTargetIndex))
            npc.SetSelectedNpc(0, true);
        else
            nTarget = npc.m_nTargetIndex;
    }
    if (!nTarget)
    {
        // PickTarget works on the enemy list that this call fills, so the two must stay in this
        // order.
        CollectTargets(NPC_RELATION_ENEMY);
        nTarget = PickTarget();
    }
    // 3.
    if (!nTarget)
        w.m_nTargetFrames = 0;
    else
    {
        if (Value(APS_KEEP_TARGET))
            w.nKeptTarget = nTarget;
        // A result of 0 means the target was given up or not attacked. Forgetting it lets the next
        // frame search again instead of returning to the same NPC.
        if (AttackTarget(nTarget))
            StopAutoMove();
        else
            w.nKeptTarget = 0;
        // With attacking on, a found target ends the frame even if AttackTarget returned 0, so the
        // route is walked only in frames without a target. With attacking off, debuffs may still
        // be cast and the route goes on.
        if (Value(APS_ATTACK_TARGETS))
            return true;
    }
    // 4.
    if (w.m_nTargetFrames > 0)
        --w.m_nTargetFrames;
    else if (Value(APS_WALK_ROUTE))
        WalkRoute(npc);
    return false;
}

// Needs an allowed map, the switch on, fight mode, a route with points and no leader being
// followed; otherwise the player is left where it is.
void KAutoPlay::WalkRoute(const KNpc& npc)
{
    KAutoPlayWork& w = m_Work;
    const bool bMap = w.nMapKind == MAP_KIND_FIELD || w.nMapKind == MAP_KIND_TOWN || g_IsRouteMap(w.nMapId);
    if (!bMap || !Value(APS_SWITCH) || w.bFollowing || !npc.m_nFightMode || w.nRouteCount <= 0)
        return;
    auto onThisMap = [&](int nPoint) {
        return nPoint >= 0 && nPoint < w.nRouteCount && Slot(APS_ROUTE_MAP, nPoint) == w.nMapId;
    };
    // Wraps to the start, so the route is a loop: with 3 points the order is 0, 1, 2, 0.
    auto advance = [&]() { w.nRoutePoint = w.nRoutePoint + 1 >= w.nRouteCount ? 0 : w.nRoutePoint + 1; };
    if (!onThisMap(w.nRoutePoint))
    {
        // Looks for the next point on this map and then returns even if it found one; the walk
        // starts on the next call. If no point is on this map, the index just keeps turning.
        for (int i = 0; i < kRouteSearchTries && !onThisMap(w.nRoutePoint); ++i)
            advance();
        return;
    }
    int nX, nY;
    npc.GetMapPos(&nX, &nY);
    const int nPointX = Slot(APS_ROUTE_X, w.nRoutePoint);
    const int nPointY = Slot(APS_ROUTE_Y, w.nRoutePoint);
    // Reaching a point moves the index on, and with it the centre that IsInTrainingRadius measures
    // from. The walk to the new point begins on the next call.
    if (g_GetDistance(nX, nY, nPointX, nPointY) < kRoutePointReached)
        advance();
    else
        GoTo(nPointX, nPointY);
}

// Near NPCs come first and far enemies fill the places left, so a crowd close by pushes the far
// ones out. Allies come from the near range alone. Within each group the order is that of the NPC
// set, not of distance.
int KAutoPlay::CollectTargets(int nRelation)
{
    KAutoPlayWork& w = m_Work;
    const bool bEnemies = nRelation == NPC_RELATION_ENEMY;
    int* pnList = bEnemies ? w.nEnemy : w.nAlly;
    // Emptied before any early return, so a failed collection cannot leave indices from an earlier
    // frame.
    std::fill(pnList, pnList + KAutoPlayWork::NPC_CANDIDATES, 0);
    const int nOwn = OwnIndex();
    if (!IsNpcIndex(nOwn))
        return 0;
    int nFar[KAutoPlayWork::NPC_CANDIDATES] = {};
    int nNear = 0, nFarCount = 0;
    const int nFightRadius = Value(APS_FIGHT_RADIUS);
    for (int n = NpcSet.GetNextIdx(0); n && nNear < KAutoPlayWork::NPC_CANDIDATES; n = NpcSet.GetNextIdx(n))
    {
        // The relation is tested as a bit mask. IsBadTarget filters allies too, so settings such
        // as APS_PLAYERS_ONLY also keep ordinary NPCs out of the ally list.
        if (n == nOwn || IsBadTarget(n) || !(NpcSet.GetRelation(nOwn, n) & nRelation))
            continue;
        const int d = NpcSet.GetDistance(nOwn, n);
        if (d > 0 && d < kNearDistance)
            pnList[nNear++] = n;
        else if (bEnemies && d > kNearDistance && d < nFightRadius && nFarCount < KAutoPlayWork::NPC_CANDIDATES)
            nFar[nFarCount++] = n;
    }
    for (int i = 0; i < nFarCount && nNear < KAutoPlayWork::NPC_CANDIDATES; ++i)
        pnList[nNear++] = nFar[i];
    if (bEnemies)
    {
        // A target that took no blows for a while stays out of the list until its watch ends.
        const std::uint32_t uNow = g_pfnFrameClock();
        // AttackTarget starts the watch; this step reads it. For a watch begun at 1000 ms, the NPC
        // is still listed at 4000, left out at 7000 and listed again at 27000 with its watch
        // cleared. The unsigned difference stays right when the clock wraps.
        RemoveFromList(pnList, KAutoPlayWork::NPC_CANDIDATES, [uNow](int n) {
            KNpc& target = Npc[n];
            if (target.m_nKind != kind_normal || !target.m_dwLifeWatchTime)
                return false;
            const std::uint32_t uAge = uNow - target.m_dwLifeWatchTime;
            if (uAge > kLifeWatchMs)
            {
                // A remembered life of 0 differs from that of a living target, so AttackTarget
                // records it afresh and grants another full watch period.
                target.m_nWatchedLife = 0;
                target.m_dwLifeWatchTime = 0;
                return false;
            }
            return uAge > kLifeStillMs;
        });
    }
    return pnList[0] != 0;
}

// Used both to build the lists and to recheck a target already chosen, so a changed setting takes
// effect on the current target as well.
int KAutoPlay::IsBadTarget(int nNpc) const
{
    if (!IsNpcIndex(nNpc))
        return 1;
    const KNpc& npc = Npc[nNpc];
    if (npc.m_RegionIndex < 0 || npc.m_nCurLife <= 0 || npc.m_HideState.nTime > 0 || npc.m_nAction == NPC_ACTION_DEATH ||
        npc.m_nAction == NPC_ACTION_DEAD)
        return 1;
    // A distance of 0 or less is refused, which also rules out the player's own NPC.
    if (!g_ClientPlayerNpc() || NpcSet.GetDistance(OwnIndex(), nNpc) <= 0)
        return 1;
    const bool bOrdinary = npc.m_nKind == kind_normal;
    int nX, nY;
    npc.GetMapPos(&nX, &nY);
    // Only ordinary NPCs are tied to the training radius; players may be fought outside it.
    if (bOrdinary && !IsInTrainingRadius(nX, nY))
        return 1;
    return (Value(APS_SKIP_JUMPING) && npc.m_nAction == NPC_ACTION_JUMP) ||
           (Value(APS_SKIP_RUNNING) && npc.m_nAction == NPC_ACTION_RUN) || (Value(APS_PLAYERS_ONLY) && bOrdinary) ||
           (Value(APS_ALLOW_SKIP) && nNpc == m_Work.nSkippedTarget);
}

// The circle lies around the current route point, not around the player. Without a route, a
// positive radius or a point on this map there is no limit, and the answer is true.
bool KAutoPlay::IsInTrainingRadius(int nX, int nY) const
{
    const KAutoPlayWork& w = m_Work;
    const int nRadius = Value(APS_FIGHT_RADIUS);
    const int nPoint = w.nRoutePoint;
    if (!Value(APS_WALK_ROUTE) || nRadius <= 0 || w.nRouteCount <= 0 || nPoint < 0 || nPoint >= w.nRouteCount ||
        Slot(APS_ROUTE_MAP, nPoint) != CurrentMapId())
        return true;
    return g_GetDistance(nX, nY, Slot(APS_ROUTE_X, nPoint), Slot(APS_ROUTE_Y, nPoint)) < nRadius;
}

// Narrows the list that CollectTargets left, in place, and then takes the best of the rest. The
// order matters: ignored series go out before the preferred one is sought, so a series that is
// both does not count as present.
int KAutoPlay::PickTarget()
{
    KAutoPlayWork& w = m_Work;
    int* pnList = w.nEnemy;
    const int nCount = KAutoPlayWork::NPC_CANDIDATES;
    // 1. Only the first player met counts.
    for (int i = 0; i < nCount && pnList[i]; ++i)
    {
        if (Npc[pnList[i]].m_nKind != kind_player)
            continue;
        // The list is repacked while the loop walks over it, which works because the break below
        // ends the loop right after.
        if (Value(APS_PLAYER_TARGETS) == kPlayersOnly || g_IsMapInList(kPlayerOnlyMaps, w.nMapId))
            RemoveFromList(pnList, nCount, [](int n) { return Npc[n].m_nKind != kind_player; });
        else if (Value(APS_PLAYER_TARGETS) == kPlayersFlee && w.nMapKind != MAP_KIND_SPECIAL &&
                 !IsNoActionMap(w.nMapId))
        {
            // No target is given even if no scroll could be used, so the player does not fight
            // back in this frame.
            ShowStatus(kFleeing.c_str());
            UseTownPortal();
            return 0;
        }
        break;
    }
    // 2.
    const int nIgnored[kPickedSeries] = {Slot(APS_SERIES, 3), Slot(APS_SERIES, 4), Slot(APS_SERIES, 5)};
    // Slots 3 to 5 of the series table hold the ignored series and slots 0 to 2 the preferred
    // ones.
    const bool bAllNone = std::all_of(nIgnored, nIgnored + kPickedSeries, [](int s) { return s == APS_SERIES_NONE; });
    if (Value(APS_IGNORE_SERIES) && !bAllNone)
        RemoveFromList(pnList, nCount, [&nIgnored](int n) {
            return std::any_of(nIgnored, nIgnored + kPickedSeries,
                               [n](int s) { return s != APS_SERIES_NONE && Npc[n].m_nSeries == s; });
        });
    // 3. The first preferred series that some listed NPC has.
    if (Value(APS_PREFER_SERIES))
    {
        // A preference, not a strict filter. If no listed NPC has the series of slot 0 but one has
        // that of slot 1, only the latter series stays. If none of the three is present, the whole
        // list stays.
        bool bChosen = false;
        for (int nSlot = 0; nSlot < kPickedSeries; ++nSlot)
        {
            const int nSeries = Slot(APS_SERIES, nSlot);
            w.nPreferredSeries[nSlot] = APS_SERIES_NONE;
            if (bChosen || nSeries == APS_SERIES_NONE ||
                std::none_of(pnList, pnList + nCount, [nSeries](int n) { return n && Npc[n].m_nSeries == nSeries; }))
                continue;
            bChosen = true;
            w.nPreferredSeries[nSlot] = nSeries;
            RemoveFromList(pnList, nCount, [nSeries](int n) { return Npc[n].m_nSeries != nSeries; });
        }
    }
    // 4.
    return PickByMetric(Value(APS_TARGET_CHOICE));
}

// The smallest value wins, and on a tie the earlier entry stays, as the comparison is strict.
int KAutoPlay::PickByMetric(int nMetric) const
{
    const int nOwn = OwnIndex();
    const int nRule = Value(APS_NAME_COLOUR_RULE);
    int nBest = 0, nBestRanked = 0;
    long long nBestValue = 0, nBestRankedValue = 0;
    for (int n : m_Work.nEnemy)
    {
        if (!n)
            break;
        const KNpc& npc = Npc[n];
        const long long nValue = nMetric == kMetricLife          ? npc.m_nCurLife
                                 : nMetric == kMetricLifePercent ? LifePercent(npc)
                                                                 : NpcSet.GetDistance(nOwn, n);
        const bool bOrdinary = npc.m_nKind == kind_normal;
        if (nRule == kRuleSkip && bOrdinary && npc.m_btNameColor == kColourSkipped)
            continue;
        // Coloured ordinary NPCs compete among themselves, and their best beats any other: by
        // distance, a coloured one at 350 is taken before a plain one at 60.
        const bool bRanked = nRule == kRulePreferRanked && bOrdinary && npc.m_btNameColor != 0;
        if (bRanked)
        {
            if (!nBestRanked || nValue < nBestRankedValue)
                nBestRanked = n, nBestRankedValue = nValue;
        }
        else if (!nBest || nValue < nBestValue)
            nBest = n, nBestValue = nValue;
    }
    return nBestRanked ? nBestRanked : nBest;
}

int KAutoPlay::AttackTarget(int nNpc)
{
    KAutoPlayWork& w = m_Work;
    KNpc* pOwn = g_ClientPlayerNpc();
    // 1.
    if (!pOwn || IsBadTarget(nNpc))
        return 0;
    KNpc& own = *pOwn;
    KNpc& target = Npc[nNpc];
    // 2. A target whose life does not move is out of reach of the blows: given up.
    if (Value(APS_ATTACK_TARGETS) && target.m_nKind == kind_normal)
    {
        const std::uint32_t uNow = g_pfnFrameClock();
        // The first call for a target records its life, the next with the same life starts the
        // watch, and one more than 5 seconds later gives up. Any change of life, healing included,
        // restarts this.
        if (target.m_nCurLife != target.m_nWatchedLife)
        {
            target.m_nWatchedLife = target.m_nCurLife;
            target.m_dwLifeWatchTime = 0;
        }
        else if (!target.m_dwLifeWatchTime)
            target.m_dwLifeWatchTime = uNow;
        else if (uNow - target.m_dwLifeWatchTime > kLifeStillMs)
        {
            own.ApplyPendingPos();
            own.SetSelectedNpc(0, true);
            own.m_dwLifeWatchTime = uNow;
            return 0;
        }
    }
    // 3.
    if (!own.m_bActionDone)
        return 1;
    // 4.
    const int d = NpcSet.GetDistance(OwnIndex(), nNpc);
    // A cast, or a debuff that is missing but not ready, ends the step here, so debuffs come
    // before PK skills and the left hand.
    if (Value(APS_CAST_DEBUFFS) && d < kDebuffDistance && CastDebuff(nNpc))
        return 1;
    // 5.
    if (!Value(APS_ATTACK_TARGETS))
        return 0;
    // 6.
    int nX = -1, nY = nNpc;
    // Skipped while the pause between PK skills runs. An nX of -1 with the NPC in nY is the form
    // for casting at the NPC itself.
    const int nPkSkill = w.m_nPkSkillFrames == 0 ? ChoosePkSkill(nNpc, d, &nX, &nY) : 0;
    if (nPkSkill && own.m_SkillList.FindSkill(nPkSkill))
    {
        const KCastResult result = CastSkill(nPkSkill, nX, nY, false);
        if (result == CAST_ACCEPTED)
        {
            if (w.nMapKind == MAP_KIND_TOWN || g_IsMapInList(kPkPauseMaps, w.nMapId))
                w.m_nPkSkillFrames = kPkSkillFrames;
            w.m_nWaitFrames = kPkSkillWaitFrames;
        }
        // A horse message also ends the step, so the skill can follow later. A refusal falls
        // through to the left hand.
        if (result != CAST_REFUSED)
            return 1;
    }
    // 7.
    const int nLeft = g_ClientPlayer().m_nLeftSkill;
    const int nLevel = own.m_SkillList.GetCurrentLevel(nLeft);
    const KSkill* pLeft = nLevel > 0 ? g_SkillManager.GetCachedSkill(nLeft, nLevel) : nullptr;
    if (d < Value(APS_FIGHT_RADIUS) && own.m_SkillList.FindSkill(nLeft) && pLeft)
    {
        const int nRadius = pLeft->GetAttackRadius();
        const bool bCloseIn = Value(APS_CLOSE_IN) != 0;
        own.SetSelectedNpc(nNpc, true);
        // Attacking and closing in can happen in one call. With a skill radius of 300 and a
        // close-in distance of 100, a target at 200 is attacked and then approached below; at 80
        // the player attacks and stays.
        if ((bCloseIn && d < Value(APS_CLOSE_IN_DISTANCE)) || d < nRadius)
        {
            if (CastSkill(nLeft, -1, nNpc, false) == CAST_ACCEPTED)
            {
                w.m_nTargetFrames = kTargetFrames;
                // Fight returns at once while this count is above 0, which spaces out the attacks.
                w.m_nActWaitFrames = 2;
                w.nStuckCount = 0;
            }
        }
        // Close enough to stand still, even if the cast was refused; the next frame tries again
        // instead of walking.
        if (d < nRadius && (!bCloseIn || d < Value(APS_CLOSE_IN_DISTANCE)))
            return 1;
    }
    // 8.
    if (Value(APS_NO_CHASE))
        return 0;
    int nTargetX, nTargetY;
    target.GetMapPos(&nTargetX, &nTargetY);
    MoveNear(nTargetX, nTargetY);
    return 1;
}

// Takes the first slot that fits, so the slot order is the priority. The outputs are written only
// when a skill is returned.
int KAutoPlay::ChoosePkSkill(int nTarget, int nDistance, int* pnX, int* pnY) const
{
    if (!Value(APS_USE_PK_SKILLS) || !IsNpcIndex(nTarget))
        return 0;
    const KNpc* pOwn = g_ClientPlayerNpc();
    for (int nSlot = 0; pOwn && nSlot < kPkSkillSlots; ++nSlot)
    {
        const int nSkill = Slot(APS_PK_SKILL, nSlot);
        const int nLevel = pOwn->m_SkillList.GetCurrentLevel(nSkill);
        const KSkill* pSkill = nLevel >= 1 && nLevel <= kMaxSkillLevel ? UsableSkill(nSkill) : nullptr;
        if (!pSkill)
            continue;
        if (!IsAffordable(*pSkill))
        {
            // The first slot takes precedence: if it is ready but cannot be paid for, no PK skill
            // is chosen. An unaffordable skill in a later slot is just passed over.
            if (nSlot == 0)
                return 0;
            continue;
        }
        // Skills on oneself or an ally need no reach to the target. g_IsMapInList serves here as a
        // plain search for a number, given a skill id.
        if (nDistance >= pSkill->GetAttackRadius() && !pSkill->IsTargetSelf() && !pSkill->IsTargetAlly() &&
            !g_IsMapInList(kAnyRange, nSkill))
            continue;
        int nTargetX, nTargetY, nOwnX, nOwnY;
        Npc[nTarget].GetMapPos(&nTargetX, &nTargetY);
        pOwn->GetMapPos(&nOwnX, &nOwnY);
        *pnX = -1;
        *pnY = nTarget;
        if (g_IsMapInList(kCastAtTarget, nSkill))
            *pnX = nTargetX, *pnY = nTargetY;
        else if (g_IsMapInList(kCastBeyond, nSkill))
        {
            // With the player at x 100, the target at 400 and a distance of 300, the point is 400
            // + 300 * 270 / 300 = 670. Below 30 the sign turns: from 100 to 120 it is 120 + 20 *
            // -10 / 20 = 110, short of the target. The minimum of 1 avoids a division by zero.
            const int d = std::max(1, g_GetDistance(nOwnX, nOwnY, nTargetX, nTargetY));
            *pnX = nTargetX + (nTargetX - nOwnX) * (d - kPointBeforeTarget) / d;
            *pnY = nTargetY + (nTargetY - nOwnY) * (d - kPointBeforeTarget) / d;
        }
        return nSkill;
    }
    return 0;
}

int KAutoPlay::CastDebuff(int nNpc)
{
    KNpc* pOwn = g_ClientPlayerNpc();
    if (!pOwn || !IsNpcIndex(nNpc))
        return 0;
    const KNpc& target = Npc[nNpc];
    // 1. Slot 0 for players; slots 3, 2 and 1 for the ordinary NPCs of name colour 0, 1 and 2.
    if (target.m_nKind == kind_player && !Slot(APS_DEBUFF_TARGET, 0))
        return 0;
    if (target.m_nKind == kind_normal && target.m_btNameColor <= 2 && !Slot(APS_DEBUFF_TARGET, 3 - target.m_btNameColor))
        return 0;
    // 2.
    int nMissing = 0;
    // Counts the filled slots; those already on the target are taken off below. With three set,
    // one active and two not ready, 2 remain and the result is 1, so AttackTarget holds the other
    // attacks back.
    for (int nSlot = 0; nSlot < kDebuffSkillSlots; ++nSlot)
        nMissing += Slot(APS_DEBUFF_SKILL, nSlot) != 0;
    for (int nSlot = 0; nSlot < kDebuffSkillSlots; ++nSlot)
    {
        const int nSkill = Slot(APS_DEBUFF_SKILL, nSlot);
        const int nLevel = pOwn->m_SkillList.GetLevel(nSkill);
        const KSkill* pLearned = nLevel > 0 ? g_SkillManager.GetCachedSkill(nSkill, nLevel) : nullptr;
        if (!nSkill)
            continue;
        if (pLearned && target.HasStateEffect(pLearned->m_nStateSpecialId))
        {
            --nMissing;
            continue;
        }
        const KSkill* pSkill = UsableSkill(nSkill);
        if (!pSkill || !IsAffordable(*pSkill))
            continue;
        // 3.
        pOwn->SetSelectedNpc(0, true);
        // During the player's own attack action the debuff is put off by a short wait. The result
        // is 1 either way, so no other attack cuts in.
        if (IsAttackAction(pOwn->m_nAction))
            m_Work.m_nWaitFrames = kBusyWaitFrames;
        else
            CastSkill(nSkill, -1, nNpc, true);
        return 1;
    }
    // 4.
    return nMissing > 0;
}

void KAutoPlay::Wander()
{
    KAutoPlayWork& w = m_Work;
    const bool b337 = w.nMapId == kMapWander337;
    const KWanderPoint* pPoints = b337 ? kWander337 : kWander480;
    if (w.nFrontCountdown > 0)
    {
        --w.nFrontCountdown;
        return;
    }
    // Set before the NPC is looked up, so a missing NPC waits its turn too. Counting 23 down to 0
    // makes one step in every 24 calls.
    w.nFrontCountdown = kWanderFrames - 1;
    const KNpc* pNpc = g_ClientPlayerNpc();
    if (!pNpc)
        return;
    int nX, nY;
    pNpc->GetMapPos(&nX, &nY);
    // The index is shared with the front lines and may be left over from them, hence the range
    // check. The draw can give the same point again; it is then drawn anew at the next step.
    if (w.nFrontPoint < 0 || w.nFrontPoint >= kWanderPoints ||
        g_GetDistance(nX, nY, pPoints[w.nFrontPoint].nX, pPoints[w.nFrontPoint].nY) < kWanderPointReached)
        w.nFrontPoint = static_cast<int>(g_Random(kWanderPoints));
    g_ClientPlayer().m_nClickCounter = 0;
    SearchPathTo(pPoints[w.nFrontPoint].nX, pPoints[w.nFrontPoint].nY);
}
