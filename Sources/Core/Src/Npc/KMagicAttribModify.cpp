/*
 * Applies one attribute record to a character. Dispatch copies the record, looks its id up in a
 * constant table and runs the handler found there, or Default when the entry is empty. Handlers
 * change the character's current fields directly, and several also pass the record to Default,
 * which keeps a sum per id for player characters. An effect is taken back by applying the record
 * with its values negated, so the floored helpers remember what they cut off. Through all calls p1
 * is compared with equipment places and p2 carries the record's source series.
 */
#include "KMagicAttribModify.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "CoreMath.h"
#include "Item/KMagicAttrib.h"
#include "Item/MagicAttribName.h"
#include "KNpc.h"
#include "Player/KPlayer.h"
#include "World/KSubWorld.h"

namespace
{
// Every table entry has this one signature, so handlers that need neither p1 nor p2 still take
// them and leave them unnamed.
typedef KMagicAttribModify::Handler Handler;

enum
{
    HORSE_PLACE = 10,             // the horse's equipment place: its resistances stay off the sums
    POTION_MAX_TIME = 100,
    // Upper limit of the amount MergePotion stores, applied after the averaging.
    POTION_MAX_AMOUNT = 5000,
    MANA_DRAIN_STEP = 18,         // loops between two drains
    ADDSKILL_LEVEL_UNIT = 10000,  // addskill_v: levels x 10000 + skill id
    // AddSkill starts its search at this number of levels, so one record never grants more than
    // 10.
    ADDSKILL_MAX_LEVELS = 10,
};

// The replenish and shield values that may fall below 0; every other value stops at 0.
const int kSignedAttribs[] = {magic_lifereplenish_v, magic_manareplenish_v, magic_staminareplenish_v,
                              magic_manashield_p,    magic_lifereplenish_p, magic_manareplenish_p};

// Default asks this to choose between AddOverFloor and AddFloored. An id missing from the list has
// its sum held at 0, with the rest kept as a shortfall.
bool MayBeNegative(int nId)
{
    for (int nSigned : kSignedAttribs)
        if (nSigned == nId)
            return true;
    return false;
}

// The delta is a long long so that the addition is done in 64 bits and only the result is brought
// back to int. It also lets a caller negate the smallest int without overflow.
void AddTo(int& nField, long long nDelta)
{
    nField = g_ClampInt(nField + nDelta);
}

// A value that rows keep at 0 remembers how far below 0 its sum went, so that the negated records
// give back what it had; a row that does not floor it adds to that sum and shows it as it is.
void AddFloored(int& nField, int& nShortfall, long long nDelta)
{
    // The true sum is the shown value minus the shortfall. With 5 shown, a delta of -8 gives -3,
    // stored as value 0 and shortfall 3; a later +8 computes 0 - 3 + 8 and restores 5.
    const long long nValue = static_cast<long long>(nField) - nShortfall + nDelta;
    nField = nValue < 0 ? 0 : g_ClampInt(nValue);
    // Rewritten on every call, so at most one of value and shortfall is above 0.
    nShortfall = nValue < 0 ? g_ClampInt(-nValue) : 0;
}

// Counterpart of AddFloored for a value that may show below 0. Value 0 with shortfall 3 and a
// delta of 1 becomes -2, and the shortfall is cleared because the field now holds the whole sum.
void AddOverFloor(int& nField, int& nShortfall, long long nDelta)
{
    nField = g_ClampInt(static_cast<long long>(nField) - nShortfall + nDelta);
    nShortfall = 0;
}

// Multiplies in 64 bits before dividing, and the division truncates toward zero. PercentOf(250,
// 10) is 25 and PercentOf(250, -10) is -25, so a negated percent takes back the same amount while
// the base is unchanged.
int PercentOf(int nBase, int nPercent)
{
    return g_ClampInt(static_cast<long long>(nBase) * nPercent / 100);
}

bool IsPlayerNpc(const KNpc& npc)
{
    return npc.m_nKind == kind_player;
}

// The player whose NPC this is; null for any other NPC.
KPlayer* PlayerOf(const KNpc& npc)
{
    // Index 0 counts as no player and no NPC here, and the upper check keeps the index inside the
    // Player array.
    if (!IsPlayerNpc(npc) || npc.m_nPlayerIndex <= 0 || npc.m_nPlayerIndex >= MAX_PLAYER || npc.m_nIndex <= 0)
        return nullptr;
    KPlayer& player = Player[npc.m_nPlayerIndex];
    // The link must hold in both directions: a player entry that now points to another NPC is not
    // returned, so a stale index cannot change someone else's attributes.
    return player.m_nIndex == npc.m_nIndex ? &player : nullptr;
}

// Goes to Default directly and not back through the table, so a handler can add its own id's sum
// without calling itself again.
void RunDefault(KNpc& npc, KMagicAttrib& attrib, int p1, int p2)
{
    KMagicAttribModify::Default(&npc, &attrib, p1, p2);
}

// "As X": the default handler on the record under another id.
void As(KNpc& npc, KMagicAttrib& attrib, int p1, int p2, int nId)
{
    // The id is swapped in the record itself, since Default reads it from there, and put back
    // afterwards so that the handler's next nested call sees the original. Only the sum of nId
    // changes; the handler registered for nId does not run.
    const int nOwn = attrib.nAttribType;
    attrib.nAttribType = nId;
    RunDefault(npc, attrib, p1, p2);
    attrib.nAttribType = nOwn;
}

// Adds the same value to the sum of each listed id. As restores the record every time, so the
// order of the ids does not matter.
template <std::size_t N>
void AsEach(KNpc& npc, KMagicAttrib& attrib, int p1, int p2, const int (&anIds)[N])
{
    for (int nId : anIds)
        As(npc, attrib, p1, p2, nId);
}

// "By series": the id of the series' entry, or the record's own id for a series outside 0..4.
void BySeries(KNpc& npc, KMagicAttrib& attrib, int p1, int p2, int nSeries, const int (&anIds)[5])
{
    // The range check guards the five-entry array. For example, series 2 selects the third id,
    // while a series of -1 leaves the value under the record's own id.
    if (nSeries < 0 || nSeries > 4)
        RunDefault(npc, attrib, p1, p2);
    else
        As(npc, attrib, p1, p2, anIds[nSeries]);
}

// The default handler with value 0 scaled for this one call.
void DefaultScaled(KNpc& npc, KMagicAttrib& attrib, int p1, int p2, int nId, int nScale)
{
    // The scaled value lives in the record only during the nested call. Without the restore a
    // caller that goes on using the record would see the multiplied value.
    const int nOwn = attrib.nValue[0];
    attrib.nValue[0] = g_ClampInt(static_cast<long long>(nOwn) * nScale);
    As(npc, attrib, p1, p2, nId);
    attrib.nValue[0] = nOwn;
}

void AddToAll(int* pnValues, int nCount, int nDelta)
{
    for (int i = 0; i < nCount; ++i)
        AddTo(pnValues[i], nDelta);
}

// "By series" rows: by the NPC's own series, or by the record's source series.
template <bool bOwnSeries, int nMetal, int nWood, int nWater, int nFire, int nEarth>
void BySeriesRow(KNpc& npc, KMagicAttrib& a, int p1, int p2)
{
    // The ids are listed for series 0 to 4 in that order. The first template argument decides
    // whether the character's own series or the record's p2 picks the entry.
    BySeries(npc, a, p1, p2, bOwnSeries ? npc.m_nSeries : p2, {nMetal, nWood, nWater, nFire, nEarth});
}

// "As X, Y, ..." rows, some for player NPCs only.
template <bool bPlayerOnly, int... anIds>
void AsEachOf(KNpc& npc, KMagicAttrib& a, int p1, int p2)
{
    if (!bPlayerOnly || IsPlayerNpc(npc))
        AsEach(npc, a, p1, p2, {anIds...});
}

// ---- The handlers, in id order of the table below ----

// A current value += value 0.
template <int KNpc::*pField>
void AddValue(KNpc& npc, KMagicAttrib& a, int, int)
{
    AddTo(npc.*pField, a.nValue[0]);
}

// Each value of an added damage or magic += value 0.
template <int N, int (KNpc::*pField)[N]>
void AddToEach(KNpc& npc, KMagicAttrib& a, int, int)
{
    AddToAll(npc.*pField, N, a.nValue[0]);
}

// A current maximum += value 0, and its sum.
template <int KNpc::*pCurrent>
void AddMaximum(KNpc& npc, KMagicAttrib& a, int p1, int p2)
{
    // The current maximum changes for every kind of NPC, while the sum that follows is kept by
    // Default for players only.
    AddTo(npc.*pCurrent, a.nValue[0]);
    RunDefault(npc, a, p1, p2);
}

// A current maximum += the percent of its base, and the percent's sum.
template <int KNpc::*pCurrent, int KNpc::*pBase>
void AddMaximumPercent(KNpc& npc, KMagicAttrib& a, int p1, int p2)
{
    // The percent is taken from the base maximum, not from the current one, so several percent
    // records add up instead of compounding. With a base of 200, two records of 10 add 20 each.
    AddTo(npc.*pCurrent, PercentOf(npc.*pBase, a.nValue[0]));
    RunDefault(npc, a, p1, p2);
}

// A current speed += value 0, never below 0.
template <int KNpc::*pField, int KNpc::*pShortfall>
void AddSpeed(KNpc& npc, KMagicAttrib& a, int, int)
{
    AddFloored(npc.*pField, npc.*pShortfall, a.nValue[0]);
}

// The life replenish may fall below 0, but a row that floors it may have kept it at 0.
void LifeReplenish(KNpc& npc, KMagicAttrib& a, int, int)
{
    // Shares its field and shortfall with ResumeLife, which floors at 0. If that row left value 0
    // and shortfall 3, adding 5 here gives 2 and not 5.
    AddOverFloor(npc.m_nCurLifeReplenish, npc.m_nLifeReplenishShortfall, a.nValue[0]);
}

// The value and its shortfall sit at the same index of two parallel arrays, so both must be
// addressed with the same NPC_EXTRA index.
void AddFlooredExtra(KNpc& npc, int nIndex, long long nDelta)
{
    AddFloored(npc.m_anExtraValue[nIndex], npc.m_anExtraShortfall[nIndex], nDelta);
}

// "As X", for player NPCs only.
template <int nId>
void PlayerAs(KNpc& npc, KMagicAttrib& a, int p1, int p2)
{
    if (IsPlayerNpc(npc))
        As(npc, a, p1, p2, nId);
}

// A current resistance += value 0; an item's counts into the player's sum too, except the horse's.
template <int KNpc::*pCurrent, int nSumId>
void Resistance(KNpc& npc, KMagicAttrib& a, int p1, int p2)
{
    // The current resistance changes for every source; only the sum below depends on the place. A
    // negative p1 also passes that test and is counted.
    AddTo(npc.*pCurrent, a.nValue[0]);
    if (p1 < HORSE_PLACE && npc.m_nKind == kind_player)
        As(npc, a, p1, p2, nSumId);
}

// The skill levels of a series.
template <int nSeries>
void SeriesSkill(KNpc& npc, KMagicAttrib& a, int, int)
{
    // The change is handed to the skill list as a delta for the whole series; no sum is kept under
    // the record's id.
    npc.m_SkillList.AddSeriesSkillLevel(nSeries, a.nValue[0]);
}

// A player's attribute through the player.
template <void (KPlayer::*pfnChange)(int)>
void PlayerAttribute(KNpc& npc, KMagicAttrib& a, int, int)
{
    // PlayerOf gives null for anything that is not a properly linked player, and the record then
    // has no effect.
    if (KPlayer* pPlayer = PlayerOf(npc))
        (pPlayer->*pfnChange)(a.nValue[0]);
}

// A timed status: a positive duration lengthens it, any other ends it.
template <KNpcStatus KNpc::*pStatus>
void TimedState(KNpc& npc, KMagicAttrib& a, int, int)
{
    KNpcStatus& status = npc.*pStatus;
    // Value 1 is the duration, and value 0 is not used. A record with a negated duration therefore
    // ends the status at once instead of shortening it, whatever time other records had added.
    if (a.nValue[1] <= 0)
        status.nTime = 0;
    else
        AddTo(status.nTime, a.nValue[1]);
}

void AttackRating(KNpc& npc, KMagicAttrib& a, int, int)
{
    // A zero record returns before either rating is touched.
    if (a.nValue[0] == 0)
        return;
    // A player's flat rating goes into the base, which AttackRatingPercent reads; for other NPCs
    // it goes straight into the current rating.
    if (IsPlayerNpc(npc) && npc.m_nPlayerIndex != 0)
        AddTo(npc.m_nBaseAttackRating, a.nValue[0]);
    else
        AddTo(npc.m_nCurAttackRating, a.nValue[0]);
}

void AttackRatingPercent(KNpc& npc, KMagicAttrib& a, int, int)
{
    // The percent is of the base rating at the moment of the call, so the result depends on which
    // flat ratings a player's base already holds.
    AddTo(npc.m_nCurAttackRating, PercentOf(npc.m_nBaseAttackRating, a.nValue[0]));
}

void AllAttributes(KNpc& npc, KMagicAttrib& a, int, int)
{
    if (KPlayer* pPlayer = PlayerOf(npc))
    {
        // The four changes are separate calls on the player, each with the same value; no sum is
        // kept under this id.
        pPlayer->ChangeCurVitality(a.nValue[0]);
        pPlayer->ChangeCurEnergy(a.nValue[0]);
        pPlayer->ChangeCurDexterity(a.nValue[0]);
        pPlayer->ChangeCurStrength(a.nValue[0]);
    }
}

void PoisonDamageReduce(KNpc& npc, KMagicAttrib& a, int, int)
{
    // Widened before the minus sign, because negating the smallest int would overflow.
    AddTo(npc.m_PoisonState.nValue[0], -static_cast<long long>(a.nValue[0]));
    // Once nothing is left of the poison's value 0, the whole status is reset, its time included,
    // and not just the amount.
    if (npc.m_PoisonState.nValue[0] <= 0)
        npc.m_PoisonState = KNpcStatus{};
}

void FastWalkRun(KNpc& npc, KMagicAttrib& a, int, int)
{
    // A character with either speed at 0 is left alone, so this row cannot set a standing one in
    // motion. A value of 0 must stop here too, or the step below would turn it into -1 percent.
    if (npc.m_fWalkSpeed == 0.0f || npc.m_fRunSpeed == 0.0f || a.nValue[0] == 0)
        return;
    // The percent is moved one further from 0 on either side: 20 counts as 21 and -20 as -21. The
    // symmetry lets a negated record take back what was added; with a base of 10 both change the
    // speed by 2.1.
    const double dFactor = a.nValue[0] > 0 ? a.nValue[0] + 1.0 : a.nValue[0] - 1.0;
    npc.m_fWalkSpeed += static_cast<float>(dFactor * npc.m_nBaseWalkSpeed / 100.0);
    npc.m_fRunSpeed += static_cast<float>(dFactor * npc.m_nBaseRunSpeed / 100.0);
}

// Changes current values only. Unlike Resistance it adds nothing to the players' sums and takes no
// account of the equipment place.
void AddToSixResistances(KNpc& npc, int nDelta)
{
    AddTo(npc.m_nCurPhysicsResist, nDelta);
    AddTo(npc.m_nCurPoisonResist, nDelta);
    AddTo(npc.m_nCurColdResist, nDelta);
    AddTo(npc.m_nCurFireResist, nDelta);
    AddTo(npc.m_nCurLightResist, nDelta);
    AddTo(npc.m_nCurAllResist, nDelta);
}

// Changes the current limits only; AllResMax does the matching sums itself. There is no sixth
// field here as there is for the resistances.
void AddToFiveMaxResistances(KNpc& npc, int nDelta)
{
    AddTo(npc.m_nCurPhysicsResistMax, nDelta);
    AddTo(npc.m_nCurPoisonResistMax, nDelta);
    AddTo(npc.m_nCurColdResistMax, nDelta);
    AddTo(npc.m_nCurFireResistMax, nDelta);
    AddTo(npc.m_nCurLightResistMax, nDelta);
}

void AllRes(KNpc& npc, KMagicAttrib& a, int, int)
{
    AddToSixResistances(npc, a.nValue[0]);
}

// The weapon tables by the selector |value 2|: 0 and 1 every entry, 201..210 one melee kind,
// 101..103 one ranged kind.
void WeaponTables(int* pnMelee, int* pnRange, const KMagicAttrib& a)
{
    // The sign is dropped so that a record with all its values negated still finds the same
    // entries. The widening keeps the absolute value of the smallest int representable.
    const long long nSelector = std::llabs(static_cast<long long>(a.nValue[2]));
    if (nSelector <= 1)
    {
        AddToAll(pnMelee, MAX_MELEE_WEAPON_KIND, a.nValue[0]);
        AddToAll(pnRange, MAX_RANGE_WEAPON_KIND, a.nValue[0]);
    }
    else if (nSelector >= 201 && nSelector <= 200 + MAX_MELEE_WEAPON_KIND - 1)
    {
        // Selector 203 changes pnMelee[3]. Entry 0 is reached only by the selectors 0 and 1, and a
        // selector outside all the ranges changes nothing.
        AddTo(pnMelee[nSelector - 200], a.nValue[0]);
    }
    else if (nSelector >= 101 && nSelector <= 100 + MAX_RANGE_WEAPON_KIND - 1)
    {
        AddTo(pnRange[nSelector - 100], a.nValue[0]);
    }
}

void PhysicsDamagePercent(KNpc& npc, KMagicAttrib& a, int, int)
{
    WeaponTables(npc.m_nMeleeDamagePercent, npc.m_nRangeDamagePercent, a);
}

void AllResResMax5(KNpc& npc, KMagicAttrib& a, int, int)
{
    AddToSixResistances(npc, a.nValue[0]);
    // The limits rise by a fifth, truncated toward zero: 23 adds 23 to the resistances and 4 to
    // the limits, and -23 takes the same amounts away.
    AddToFiveMaxResistances(npc, a.nValue[0] / 5);
}

void Lucky(KNpc& npc, KMagicAttrib& a, int p1, int p2)
{
    // A record with p1 of 0 or above counts into the percent sum, one with a negative p1 into the
    // plain one. A negated record needs a p1 on the same side of 0 to reach the same sum.
    if (IsPlayerNpc(npc))
        As(npc, a, p1, p2, p1 >= 0 ? magic_lucky_p : magic_lucky_v);
}

void AllSkill(KNpc& npc, KMagicAttrib& a, int, int)
{
    // Value 2 names the skill and value 0 the levels. The absolute value keeps the skill the same
    // for a negated record, and the one result that does not fit an int is dropped by the check
    // below.
    const long long nSkill = std::llabs(static_cast<long long>(a.nValue[2]));
    if (nSkill <= INT_MAX)
        npc.m_SkillList.ModifyAddLevel(static_cast<int>(nSkill), a.nValue[0]);
}

void DeadlyStrikeEnhance(KNpc& npc, KMagicAttrib& a, int, int)
{
    WeaponTables(npc.m_nMeleeDeadlyStrike, npc.m_nRangeDeadlyStrike, a);
}

// A new potion merges into the one still running: the amounts are averaged over the longer time,
// and the step phase (the time's last digit) is kept.
void MergePotion(KNpcStatus& state, const KMagicAttrib& a, long long nBonusPercent)
{
    // 1.
    const long long nDuration = a.nValue[1];
    // Negated and empty records stop here, so a running potion is never shortened by this
    // function. It also keeps nTime at 1 or above, which the division below relies on.
    if (nDuration <= 0)
        return;
    const long long nOldAmount0 = state.nValue[0], nTime0 = state.nTime;
    if (nOldAmount0 < 0)
        return;
    // An amount left over from a potion whose time has run out must not count into the new one.
    const long long nOldAmount = nTime0 != 0 ? nOldAmount0 : 0;
    // 2.
    const long long nAmount = a.nValue[0] + nBonusPercent * a.nValue[0] / 100;
    // A bonus of -100 percent or lower brings the amount to 0 or less; the new potion is then
    // ignored and the running one stays as it was.
    if (nAmount <= 0)
        return;
    // 3.-6.
    const long long nPhase = nTime0 % 10;
    const long long nTime = std::min<long long>(std::max(nTime0, nDuration), POTION_MAX_TIME);
    // Amount times time is summed for both potions and spread over nTime. An amount of 10 for 50
    // merged with 20 for 50 gives (500 + 1000) / 50 = 30. A single potion of 10 for 200 is cut to
    // a time of 100 and stores 20.
    state.nValue[0] = static_cast<int>(std::min<long long>((nOldAmount * nTime0 + nDuration * nAmount) / nTime,
                                                           POTION_MAX_AMOUNT));
    state.nTime = static_cast<int>(nPhase ? nTime + nPhase : nTime);
}

void LifePotion(KNpc& npc, KMagicAttrib& a, int, int)
{
    // The anti-heal value is subtracted from the replenish percent, so the two offset each other:
    // 30 percent replenish against 50 anti-heal gives -20, and a potion of 100 counts as 80.
    const long long nBonus = static_cast<long long>(npc.GetMagicAttribValue(magic_lifereplenish_p)) -
                             npc.m_AntiHealState.nValue[0];
    MergePotion(npc.m_LifePotionState, a, nBonus);
}

void ManaPotion(KNpc& npc, KMagicAttrib& a, int, int)
{
    // Has no counterpart of the life potion's anti-heal; the replenish percent applies as it is.
    MergePotion(npc.m_ManaPotionState, a, npc.GetMagicAttribValue(magic_manareplenish_p));
}

void AllResMax(KNpc& npc, KMagicAttrib& a, int p1, int p2)
{
    AddToFiveMaxResistances(npc, a.nValue[0]);
    const int nOwn = a.nValue[0];
    // The current limits take the value as it is, while the sums take it a hundred times: a value
    // of 3 adds 3 to each limit and 300 to each sum.
    a.nValue[0] = g_ClampInt(static_cast<long long>(nOwn) * 100);
    // AsEach ends in Default and not in the handlers of these ids, which would raise the limits a
    // second time.
    AsEach(npc, a, p1, p2,
           {magic_physicsresmax_p, magic_poisonresmax_p, magic_coldresmax_p, magic_fireresmax_p,
            magic_lightingresmax_p});
    a.nValue[0] = nOwn;
}

void SetShield(KNpc& npc, int nOf, int nTimes)
{
    // The value is a plain multiplier, not a percent: a maximum of 300 with value 2 gives 600.
    // Zero and negative values remove the shield.
    const int nShield = nTimes > 0 ? std::max(0, g_ClampInt(static_cast<long long>(nOf) * nTimes)) : 0;
    // Assigned, not added, and shared by the mana and the life variant, so the record applied last
    // replaces the shield and refills it.
    npc.m_nMagicShield = npc.m_nMagicShieldMax = nShield;
}

void StaticMagicShield(KNpc& npc, KMagicAttrib& a, int, int)
{
    SetShield(npc, npc.m_nCurManaMax, a.nValue[0]);
}

void LifeStaticMagicShield(KNpc& npc, KMagicAttrib& a, int, int)
{
    SetShield(npc, npc.m_nCurLifeMax, a.nValue[0]);
}

// The drain takes its share every 18 loops; a drain shorter than that takes it all in one step.
void Poison2DecMana(KNpc& npc, KMagicAttrib& a, int, int)
{
    const int nDuration = a.nValue[1];
    if (nDuration <= 0)
        return;
    // At least one step, so that a duration below 18 neither divides by zero nor loses the drain.
    const int nSteps = std::max(1, nDuration / MANA_DRAIN_STEP);
    npc.m_ManaDrainState.nTime = nDuration;
    // The share is fixed from the mana held when the record is applied. With 1000 mana, value 50
    // and a duration of 90 there are 5 steps, and each takes 500 / 5 = 100.
    npc.m_ManaDrainState.nValue[0] = g_ClampInt(static_cast<long long>(npc.m_nCurMana) * a.nValue[0] / 100 / nSteps);
}

void Hide(KNpc& npc, KMagicAttrib& a, int, int)
{
    // Sets the time instead of lengthening it as TimedState does: a shorter record cuts a longer
    // hiding short, and a duration of 0 or below ends it.
    npc.m_HideState.nTime = std::max(0, a.nValue[1]);
}

void AutoSkill(KNpc& npc, const KMagicAttrib& a, KNpcAutoSkill* pEntries)
{
    if (a.nValue[0] == 0)
        return;
    for (int i = 0; i < NPC_AUTO_SKILLS; ++i)
    {
        KNpcAutoSkill& entry = pEntries[i];
        // Entries with an id above 0 are taken. The first free one is filled, and when all are
        // taken the record is dropped without notice.
        if (entry.nSkillId > 0)
            continue;
        // Two numbers are packed into each value, split at 256. For example, 5130 is skill 20 at
        // level 10, since 20 x 256 + 10 = 5130; value 2 is split the same way into nParam2 and
        // nParam3.
        entry.nSkillId = a.nValue[0] / 256;
        entry.nLevel = a.nValue[0] % 256;
        entry.nParam2 = a.nValue[2] % 256;
        // The subworld's frame counter is noted as the moment of setting. The range check keeps an
        // NPC without a valid subworld from indexing outside the array, and it gets 0.
        entry.nSetLoop = npc.m_nSubWorldIndex >= 0 && npc.m_nSubWorldIndex < MAX_SUBWORLD
                             ? SubWorld[npc.m_nSubWorldIndex].m_nFrameCounter
                             : 0;
        entry.nParam3 = a.nValue[2] / 256;
        return;
    }
}

void AutoAttackSkill(KNpc& npc, KMagicAttrib& a, int, int) { AutoSkill(npc, a, npc.m_AutoAttackSkill); }
void AutoRescueSkill(KNpc& npc, KMagicAttrib& a, int, int) { AutoSkill(npc, a, npc.m_AutoRescueSkill); }
void AutoReplySkill(KNpc& npc, KMagicAttrib& a, int, int) { AutoSkill(npc, a, npc.m_AutoReplySkill); }

void AvoidDamage(KNpc& npc, KMagicAttrib& a, int, int)
{
    if (!IsPlayerNpc(npc))
        return;
    AddFlooredExtra(npc, NPC_EXTRA_AVOID_DAMAGE, a.nValue[0]);
    // Any change of the value restarts the progress, also when the record takes the value away.
    npc.m_anExtraValue[NPC_EXTRA_AVOID_PROGRESS] = 0;
}

void AntiResistance(KNpc& npc, KMagicAttrib& a, int p1, int p2)
{
    // Only the sum changes, by a hundred times the value and under the record's own id: value 5
    // adds 500. The character's current resistances are not touched.
    DefaultScaled(npc, a, p1, p2, a.nAttribType, 100);
}

void ResumeLife(KNpc& npc, KMagicAttrib& a, int, int)
{
    // The percent is of the base life maximum: with 2000, a value of 1 adds 20 to the replenish.
    // Unlike LifeReplenish this row holds the field at 0 and stores the rest in the shared
    // shortfall.
    if (IsPlayerNpc(npc))
        AddFloored(npc.m_nCurLifeReplenish, npc.m_nLifeReplenishShortfall,
                   PercentOf(npc.m_nBaseLifeMax, a.nValue[0]));
}

void LifeStaminaArmor(KNpc& npc, KMagicAttrib& a, int, int)
{
    AddTo(npc.m_nCurLifeMax, a.nValue[0]);
    AddTo(npc.m_nCurStaminaMax, a.nValue[0]);
    // Defence gets half the value, truncated toward zero, so 15 adds 7 and -15 takes 7 away again.
    AddTo(npc.m_nCurDefense, a.nValue[0] / 2);
}

void SpecialPointReplenish(KNpc& npc, KMagicAttrib& a, int, int)
{
    if (!IsPlayerNpc(npc))
        return;
    int* pnExtra = npc.m_anExtraValue;
    AddFlooredExtra(npc, NPC_EXTRA_SPECIAL_REPLENISH, a.nValue[0]);
    AddFlooredExtra(npc, NPC_EXTRA_SPECIAL_MAX, a.nValue[2]);
    // Must come after the new maximum is set: when a negated record lowers the maximum, points
    // above it are cut off here. Raising the maximum does not add points.
    pnExtra[NPC_EXTRA_SPECIAL_POINTS] =
        std::max(0, std::min(pnExtra[NPC_EXTRA_SPECIAL_POINTS], pnExtra[NPC_EXTRA_SPECIAL_MAX]));
}

// Registered so that the table entry is not empty. With an empty entry Dispatch would fall back to
// Default and add the value to a player's sum.
void Nothing(KNpc&, KMagicAttrib&, int, int) {}

void ClearSkillState(KNpc& npc, KMagicAttrib& a, int, int)
{
    if (!IsPlayerNpc(npc))
        return;
    AddFlooredExtra(npc, NPC_EXTRA_CLEAR_SKILLSTATE, a.nValue[0]);
    npc.m_anExtraValue[NPC_EXTRA_CLEAR_PROGRESS] = 0;
}

void AddSkill(KNpc& npc, KMagicAttrib& a, int, int)
{
    const int nValue = a.nValue[0];
    // Values up to 10000 hold no skill id above 0 and are ignored, negative ones included.
    if (nValue <= ADDSKILL_LEVEL_UNIT)
        return;
    for (int nLevels = ADDSKILL_MAX_LEVELS; nLevels >= 1; --nLevels)
    {
        const int nBase = nLevels * ADDSKILL_LEVEL_UNIT;
        // Finds the largest number of levels whose base lies below the value. For 30045 the search
        // stops at 3 and raises skill 45 by 3 levels. The strict comparison keeps the remaining
        // skill id at 1 or more.
        if (nBase < nValue)
        {
            npc.m_SkillList.ModifyAddLevel(nValue - nBase, nLevels);
            return;
        }
    }
}

void SeriesPhysicDamage(KNpc& npc, KMagicAttrib& a, int p1, int p2)
{
    const int v = a.nValue[0];
    // The source series picks the damage that grows. Physics and poison get only a quarter of the
    // value, truncated: 10 adds 2 there and 10 to each entry of the others.
    switch (p2)
    {
    case 0: AddTo(npc.m_nAddPhysicsDamage, v / 4); break;
    case 1: AddToAll(npc.m_nAddPoisonDamage, 2, v / 4); break;
    case 2: AddToAll(npc.m_nAddColdDamage, 3, v); break;
    case 3: AddToAll(npc.m_nAddFireDamage, 3, v); break;
    case 4: AddToAll(npc.m_nAddLightDamage, 3, v); break;
    default: break;
    }
    // Also reached for a series outside 0..4, so the sum under the record's id grows even when no
    // damage field did.
    RunDefault(npc, a, p1, p2);
}

void SeriesMagicDamage(KNpc& npc, KMagicAttrib& a, int p1, int p2)
{
    const int v = a.nValue[0];
    // Same layout as SeriesPhysicDamage on the magic fields, except that only poison is quartered
    // here; physics takes the full value.
    switch (p2)
    {
    case 0: AddTo(npc.m_nAddPhysicsMagic, v); break;
    case 1: AddToAll(npc.m_nAddPoisonMagic, 2, v / 4); break;
    case 2: AddToAll(npc.m_nAddColdMagic, 3, v); break;
    case 3: AddToAll(npc.m_nAddFireMagic, 3, v); break;
    case 4: AddToAll(npc.m_nAddLightMagic, 3, v); break;
    default: break;
    }
    RunDefault(npc, a, p1, p2);
}

// The 109 ids with a handler of their own; the table is constant data.
struct KHandlerTable
{
    Handler apfn[KMagicAttribModify::HANDLER_COUNT];

    // All entries start as null, which means "use Default". Since the table is built as a constant
    // expression, it is ready before any code runs, and an id outside the array stops the
    // compilation.
    constexpr KHandlerTable() : apfn{}
    {
        apfn[magic_armordefense_v] = apfn[magic_adddefense_v] = AddValue<&KNpc::m_nCurDefense>;
        apfn[magic_attackrating_v] = apfn[magic_attackratingenhance_v] = AttackRating;
        apfn[magic_attackrating_p] = apfn[magic_attackratingenhance_p] = AttackRatingPercent;
        apfn[magic_randmove] = TimedState<&KNpc::m_ConfuseState>;
        apfn[magic_steal_hp_mp_p] =
            AsEachOf<true, magic_steallife_p, magic_stealmana_p>;
        apfn[magic_anti_2_enhancehit_p] =
            AsEachOf<true, magic_anti_enhancehit_p, magic_enhancehit_p>;
        apfn[magic_lifemax_v] = AddMaximum<&KNpc::m_nCurLifeMax>;
        apfn[magic_lifemax_p] = AddMaximumPercent<&KNpc::m_nCurLifeMax, &KNpc::m_nBaseLifeMax>;
        apfn[magic_lifereplenish_v] = LifeReplenish;
        apfn[magic_manamax_v] = AddMaximum<&KNpc::m_nCurManaMax>;
        apfn[magic_manamax_p] = AddMaximumPercent<&KNpc::m_nCurManaMax, &KNpc::m_nBaseManaMax>;
        apfn[magic_manareplenish_v] = AddValue<&KNpc::m_nCurManaReplenish>;
        apfn[magic_staminamax_v] = AddMaximum<&KNpc::m_nCurStaminaMax>;
        apfn[magic_staminamax_p] = AddMaximumPercent<&KNpc::m_nCurStaminaMax, &KNpc::m_nBaseStaminaMax>;
        apfn[magic_staminareplenish_v] = AddValue<&KNpc::m_nCurStaminaReplenish>;
        apfn[magic_strength_v] = PlayerAttribute<&KPlayer::ChangeCurStrength>;
        apfn[magic_dexterity_v] = PlayerAttribute<&KPlayer::ChangeCurDexterity>;
        apfn[magic_vitality_v] = PlayerAttribute<&KPlayer::ChangeCurVitality>;
        apfn[magic_energy_v] = PlayerAttribute<&KPlayer::ChangeCurEnergy>;
        apfn[magic_all_attribute_v] = AllAttributes;
        // Both ids share one handler and count into the same sum, so a player's sum does not show
        // which of the two a value came from.
        apfn[magic_poisonres_p] = apfn[magic_poisonres_yan_p] =
            Resistance<&KNpc::m_nCurPoisonResist, magic_poisonres_p>;
        apfn[magic_fireres_p] = apfn[magic_fireres_yan_p] = Resistance<&KNpc::m_nCurFireResist, magic_fireres_p>;
        apfn[magic_lightingres_p] = apfn[magic_lightingres_yan_p] =
            Resistance<&KNpc::m_nCurLightResist, magic_lightingres_p>;
        apfn[magic_physicsres_p] = apfn[magic_physicsres_yan_p] =
            Resistance<&KNpc::m_nCurPhysicsResist, magic_physicsres_p>;
        apfn[magic_coldres_p] = apfn[magic_coldres_yan_p] = Resistance<&KNpc::m_nCurColdResist, magic_coldres_p>;
        apfn[magic_poisondamagereduce_v] = PoisonDamageReduce;
        apfn[magic_fastwalkrun_p] = FastWalkRun;
        apfn[magic_visionradius_p] = AddValue<&KNpc::m_nVisionRadius>;
        apfn[magic_allres_p] = AllRes;
        apfn[magic_attackspeed_v] = AddSpeed<&KNpc::m_nAttackSpeed, &KNpc::m_nAttackSpeedShortfall>;
        apfn[magic_castspeed_v] = apfn[magic_castspeed_yan_v] =
            AddSpeed<&KNpc::m_nCastSpeed, &KNpc::m_nCastSpeedShortfall>;
        apfn[magic_addphysicsdamage_v] = AddValue<&KNpc::m_nAddPhysicsDamage>;
        apfn[magic_addfiredamage_v] = AddToEach<3, &KNpc::m_nAddFireDamage>;
        apfn[magic_addcolddamage_v] = AddToEach<3, &KNpc::m_nAddColdDamage>;
        apfn[magic_addlightingdamage_v] = AddToEach<3, &KNpc::m_nAddLightDamage>;
        apfn[magic_addpoisondamage_v] = AddToEach<2, &KNpc::m_nAddPoisonDamage>;
        apfn[magic_addphysicsdamage_p] = PhysicsDamagePercent;
        apfn[magic_allres_resmax_5p] = AllResResMax5;
        apfn[magic_lucky_v] = Lucky;
        apfn[magic_steallifeenhance_p] = PlayerAs<magic_steallife_p>;
        apfn[magic_stealmanaenhance_p] = PlayerAs<magic_stealmana_p>;
        apfn[magic_allskill_v] = AllSkill;
        apfn[magic_addphysicsmagic_v] = AddValue<&KNpc::m_nAddPhysicsMagic>;
        apfn[magic_addcoldmagic_v] = AddToEach<3, &KNpc::m_nAddColdMagic>;
        apfn[magic_addfiremagic_v] = AddToEach<3, &KNpc::m_nAddFireMagic>;
        apfn[magic_addlightingmagic_v] = AddToEach<3, &KNpc::m_nAddLightMagic>;
        apfn[magic_addpoisonmagic_v] = AddToEach<2, &KNpc::m_nAddPoisonMagic>;
        apfn[magic_deadlystrikeenhance_p] = DeadlyStrikeEnhance;
        apfn[magic_lifepotion_v] = LifePotion;
        apfn[magic_manapotion_v] = ManaPotion;
        apfn[magic_physicsresmax_p] = AddValue<&KNpc::m_nCurPhysicsResistMax>;
        apfn[magic_coldresmax_p] = AddValue<&KNpc::m_nCurColdResistMax>;
        apfn[magic_fireresmax_p] = AddValue<&KNpc::m_nCurFireResistMax>;
        apfn[magic_lightingresmax_p] = AddValue<&KNpc::m_nCurLightResistMax>;
        apfn[magic_poisonresmax_p] = AddValue<&KNpc::m_nCurPoisonResistMax>;
        apfn[magic_allresmax_p] = AllResMax;
        // The template argument is the series number handed to the skill list, in the same 0..4
        // numbering that the series rows below use.
        apfn[magic_metalskill_v] = SeriesSkill<0>;
        apfn[magic_woodskill_v] = SeriesSkill<1>;
        apfn[magic_waterskill_v] = SeriesSkill<2>;
        apfn[magic_fireskill_v] = SeriesSkill<3>;
        apfn[magic_earthskill_v] = SeriesSkill<4>;
        apfn[magic_staticmagicshield_p] = StaticMagicShield;
        apfn[magic_life_staticmagicshield_p] = LifeStaticMagicShield;
        apfn[magic_poison2decmana_p] = Poison2DecMana;
        apfn[magic_hide] = Hide;
        apfn[magic_autoattackskill] = AutoAttackSkill;
        apfn[magic_autorescueskill] = AutoRescueSkill;
        apfn[magic_autoreplyskill] = AutoReplySkill;
        apfn[magic_avoid_damage] = AvoidDamage;
        apfn[magic_anti_fireres_p] = apfn[magic_anti_lightingres_p] = apfn[magic_anti_physicsres_p] =
            apfn[magic_anti_coldres_p] = apfn[magic_anti_poisonres_p] = AntiResistance;
        apfn[magic_resume_life_p] = ResumeLife;
        apfn[magic_life_stamina_armor] = LifeStaminaArmor;
        apfn[magic_special_point_replenish_v] = SpecialPointReplenish;
        apfn[magic_clear_state_p] = Nothing;
        apfn[magic_anti_move] = TimedState<&KNpc::m_AntiMoveState>;
        apfn[magic_clear_skillstate_t] = ClearSkillState;
        apfn[magic_walkrunshadow] = TimedState<&KNpc::m_ShadowState>;
        // Chosen by the character's own series; magic_series_st_tang_p below uses the same five
        // ids but chooses by the record's p2. A change to one list does not reach the other.
        apfn[magic_st_heky_tang] =
            BySeriesRow<true, magic_st_moc_tang, magic_st_tho_tang, magic_st_hoa_tang, magic_st_kim_tang,
                        magic_st_thuy_tang>;
        apfn[magic_st_heky_giam] =
            BySeriesRow<true, magic_st_hoa_giam, magic_st_kim_giam, magic_st_tho_giam, magic_st_thuy_giam,
                        magic_st_moc_giam>;
        apfn[magic_addskill_v] = AddSkill;
        apfn[magic_badstatus_ratereduce_v] =
            AsEachOf<false, magic_statereduce_physics_v, magic_statereduce_poison_v, magic_statereduce_cold_v,
                     magic_statereduce_fire_v, magic_statereduce_lighting_v>;
        apfn[magic_anti_allres_v] =
            AsEachOf<false, magic_anti_physicsres_v, magic_anti_poisonres_v, magic_anti_coldres_v,
                     magic_anti_fireres_v, magic_anti_lightingres_v>;
        apfn[magic_allres_v] =
            AsEachOf<false, magic_physicsres_v, magic_poisonres_v, magic_coldres_v, magic_fireres_v,
                     magic_lightingres_v>;
        // The ids stand in the order of series 0 to 4, so their position is what counts: a record
        // with p2 of 0 adds to magic_poisonres_v and one with p2 of 3 to magic_physicsres_v.
        apfn[magic_series_damage_reduce_v] =
            BySeriesRow<false, magic_poisonres_v, magic_lightingres_v, magic_fireres_v, magic_physicsres_v,
                        magic_coldres_v>;
        apfn[magic_series_dmgphysic_enhance_v] = SeriesPhysicDamage;
        apfn[magic_series_state_reduce_v] =
            BySeriesRow<false, magic_statereduce_poison_v, magic_statereduce_lighting_v, magic_statereduce_fire_v,
                        magic_statereduce_physics_v, magic_statereduce_cold_v>;
        apfn[magic_series_state_enhance_v] =
            BySeriesRow<false, magic_stuntime_enhance_v, magic_frozentime_enhance_v, magic_hurttime_enhance_v,
                        magic_antimovetime_enhance_v, magic_palsytime_enhance_v>;
        apfn[magic_series_staterate_enhance_p] =
            BySeriesRow<false, magic_tyle_thothuong_tang, magic_enhance_antimove_p, magic_tyle_dongbang_tang,
                        magic_palsyrate_enhance_p, magic_tyle_choang_tang>;
        apfn[magic_series_dmgmagic_enhance_v] = SeriesMagicDamage;
        apfn[magic_series_st_tang_p] =
            BySeriesRow<false, magic_st_moc_tang, magic_st_tho_tang, magic_st_hoa_tang, magic_st_kim_tang,
                        magic_st_thuy_tang>;
        apfn[magic_series_st_giam_p] =
            BySeriesRow<false, magic_st_hoa_giam, magic_st_kim_giam, magic_st_tho_giam, magic_st_thuy_giam,
                        magic_st_moc_giam>;
        apfn[magic_series_anti_res_p] =
            BySeriesRow<false, magic_anti_physicsres_p, magic_anti_poisonres_p, magic_anti_coldres_p,
                        magic_anti_fireres_p, magic_anti_lightingres_p>;
        apfn[magic_series_max_res_p] =
            BySeriesRow<false, magic_fireresmax_p, magic_physicsresmax_p, magic_lightingresmax_p, magic_coldresmax_p,
                        magic_poisonresmax_p>;
        apfn[magic_badstatus_timeenhance_p] =
            AsEachOf<false, magic_hurttime_enhance_p, magic_antimovetime_enhance_p, magic_frozentime_enhance_p,
                     magic_palsytime_enhance_p, magic_stuntime_enhance_p>;
        apfn[magic_series_staterate_recude_p] =
            BySeriesRow<false, magic_palsyrate_reduce_p, magic_tyle_thothuong_giam, magic_tyle_choang_giam,
                        magic_tyle_dongbang_giam, magic_res_antimove_p>;
        apfn[magic_series_state_delay_v] =
            BySeriesRow<false, magic_state_delay_fire_v, magic_state_delay_physics_v, magic_state_delay_lighting_v,
                        magic_state_delay_cold_v, magic_state_delay_poison_v>;
    }
};

constexpr KHandlerTable kHandlers;
}

// Null means either an id out of range or one without a handler of its own. A caller that runs the
// result itself must pass a record that may be written to, because handlers change it during the
// call.
KMagicAttribModify::Handler KMagicAttribModify::GetHandler(int nId)
{
    return nId >= 0 && nId < HANDLER_COUNT ? kHandlers.apfn[nId] : nullptr;
}

void KMagicAttribModify::Dispatch(KNpc* pNpc, const KMagicAttrib* pAttrib, int p1, int p2)
{
    // Id 0 is refused here, although GetHandler accepts it. The upper check protects the table
    // lookup below.
    if (!pNpc || !pAttrib || pAttrib->nAttribType < 1 || pAttrib->nAttribType >= HANDLER_COUNT)
        return;
    // The handlers borrow the record for their nested calls; the caller's stays untouched.
    KMagicAttrib attrib = *pAttrib;
    if (const Handler pfn = kHandlers.apfn[attrib.nAttribType])
        pfn(*pNpc, attrib, p1, p2);
    else
        Default(pNpc, &attrib, p1, p2);
}

// Adds value 0 to the sum kept under the record's id, for player characters with a player index
// above 0; for any other NPC it does nothing. The id has its own limit here, the size of the sum
// arrays, because handlers call this directly with other ids. The cast delays are refreshed after
// the sum is stored, and only while that sum is above 0.
void KMagicAttribModify::Default(KNpc* pNpc, const KMagicAttrib* pAttrib, int, int)
{
    // 1.
    if (!pNpc || !pAttrib || pNpc->m_nKind != kind_player || pNpc->m_nPlayerIndex <= 0)
        return;
    const int nId = pAttrib->nAttribType;
    if (nId < 0 || nId >= MAX_NPC_ATTRIB)
        return;
    // 2.-4.
    KNpc& npc = *pNpc;
    if (MayBeNegative(nId))
        AddOverFloor(npc.m_anAttrib[nId], npc.m_anAttribShortfall[nId], pAttrib->nValue[0]);
    else
        AddFloored(npc.m_anAttrib[nId], npc.m_anAttribShortfall[nId], pAttrib->nValue[0]);
    // 5. Casting without waiting starts now for the skills it covers.
    if (nId == magic_anti_wait_cast_time && npc.m_anAttrib[nId] > 0)
        npc.RefreshCastDelays();
}
