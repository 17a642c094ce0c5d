/*
 * Reduces a character to one integer built from four parts: damage dealt within a fixed time
 * budget, how long the life pool lasts, sustain, and resistance to control. The parts run in a set
 * order, because sustain scales with the finished offence and with the state score gathered during
 * the damage pass. That pass relies on the exported helpers at the end, which follow a skill to
 * its base skill, count its hits and score its state effects. The arithmetic is in 64-bit integers
 * and percentages are whole numbers, so factors multiply first and divide afterwards.
 */
#include "CoreCombatPower.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "AutoPlaySettingIds.h"
#include "Item/KMagicAttrib.h"
#include "Item/MagicAttribName.h"
#include "Missile/KMissle.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "PlayerSheetRecords.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"

namespace
{
typedef std::int64_t int64;

const int SKILL_ID_LIMIT = 2000;
const int CHILD_SKILL_ID_LIMIT = 1999;
const int SKILL_LEVEL_LIMIT = 60;
const int BASE_SKILL_STEPS = 16;
const int MISSLE_TEMPLATE_LIMIT = 999;
const int ATTACK_SKILLS = APS_PK_SKILL_SLOTS;
const int TIME_BUDGET = 10000;
const int STATE_SCORE_LIMIT = 10000;
const int SKILL_DOHURT_SLOT = 8;   // the ninth damage record

// The lower bound is tested first. Callers keep a <= b; the time budget used as an upper bound is
// above 0 whenever it is passed here.
int64 Clamp(int64 x, int64 a, int64 b)
{
    return x < a ? a : x > b ? b : x;
}

int64 Pos(int64 x)
{
    return x > 0 ? x : 0;
}

// The cached skill object of (id, level), made on first demand.
KSkill* SkillAt(int nId, int nLevel)
{
    return g_SkillManager.GetCachedSkill(nId, nLevel);
}

// The average damage of one cast of a skill times its hits; the base skill gives the range.
int64 CastDamage(KSkill* pSkill, const KNpc& npc)
{
    // Both ends stay 0 when no base skill is found, so the product is 0 and callers skip the
    // skill. The average is a whole number: a range of 10 to 15 counts as 12.
    std::int64_t nMin = 0, nMax = 0;
    if (KSkill* pBase = g_GetBaseSkill(pSkill))
        pBase->CalcDamageRange(npc.m_nIndex, &nMin, &nMax, nullptr);
    return static_cast<int64>(g_GetSkillHitCount(pSkill)) * ((nMin + nMax) / 2);
}

// The casting-speed bonus of a skill's kind: the sheet's physical or magic attack speed.
int64 SpeedFactor(const KSkill& skill, const int* an)
{
    // The bonus is held to 0..200, so the factor runs from 10000 to 30000 and can be divided by
    // without a test. A speed of 50 gives 15000, one and a half times the base.
    const int64 r = Clamp(skill.IsPhysical() ? an[UPA_PHYSICS_ATTACK_SPEED] : an[UPA_MAGIC_ATTACK_SPEED], 0, 200);
    return (r + 100) * 100;
}

struct KDamageRate
{
    int64 nDamage;
    int64 nState;
};

// How much damage the player's skills deal in a fixed time: the automatic play's attack skills by
// their casting times, and the damage skill in the time that is left.
KDamageRate DamageRate(const int* an, KNpc& npc, KSkill* pSkill)
{
    int64 nBudget = TIME_BUDGET, DR = 0, SR = 0;
    // Room for the damage skill and one id per slot; a pass of the loop adds at most one, so the
    // array cannot overflow.
    int anUsed[ATTACK_SKILLS + 1] = {};
    int nUsed = 0;
    // Entered first so that the slots pass over the damage skill; it gets only the time they
    // leave.
    if (pSkill)
        anUsed[nUsed++] = pSkill->GetSkillId();
    const auto used = [&](int nId) {
        for (int i = 0; i < nUsed; ++i)
            if (anUsed[i] == nId)
                return true;
        return false;
    };
    const KAutoPlay& autoplay = Player[CLIENT_PLAYER_INDEX].m_cAutoPlay;
    for (int k = 0; k < ATTACK_SKILLS && nBudget > 0; ++k)
    {
        const int v = autoplay.Slot(APS_PK_SKILL, k);
        if (v <= 0)
            continue;
        const int m = g_MapDamageSkill(v);
        if (used(m))
            continue;
        // The level is looked up under the slot's own id, and under the mapped id only when that
        // one has no level.
        int nLevel = npc.m_SkillList.GetCurrentLevel(v);
        if (nLevel <= 0 && m != v)
            nLevel = npc.m_SkillList.GetCurrentLevel(m);
        if (nLevel <= 0 || m < 1 || m > SKILL_ID_LIMIT || nLevel > SKILL_LEVEL_LIMIT)
            continue;
        KSkill* S = SkillAt(m, nLevel);
        // A cast time of 0 is refused here because it is a divisor below.
        const int T = S ? S->GetTimePerCast(npc.m_bRideHorse) : 0;
        if (!S || T <= 0 || !g_GetBaseSkill(S))
            continue;
        const int64 X = CastDamage(S, npc);
        if (X <= 0)
            continue;
        const int64 M = SpeedFactor(*S, an);
        // The speed factor shortens the time a skill takes from the budget, not its weight. With T
        // = 18 and M = 15000, n is 10000 * 10000 / 15000 = 6666 and W is 9999, which leaves 3334
        // of the budget. A skill that wants more than is left gets just the rest.
        const int64 n = Clamp(static_cast<int64>(180000 / T) * 10000 / M, 1, nBudget);
        const int64 W = n * M / 10000;
        DR += W * X;
        SR += g_CalcSkillStateScore(S, &npc) * W;
        anUsed[nUsed++] = m;
        nBudget -= n;
    }
    // Continuing that example, 3334 units at a factor of 15000 give the damage skill a weight of
    // 5001. Nothing is added when the slots used up the budget.
    if (pSkill && nBudget > 0)
    {
        const int64 X = CastDamage(pSkill, npc);
        if (X > 0)
        {
            const int64 W = SpeedFactor(*pSkill, an) * nBudget / 10000;
            DR += W * X;
            SR += g_CalcSkillStateScore(pSkill, &npc) * W;
        }
    }
    return {DR / 10000, SR / 10000};
}

int64 MeanOfFive(int64 a, int64 b, int64 c, int64 d, int64 e)
{
    return (a + b + c + d + e) / 5;
}

// Multiplies the damage rate by one capped percentage after another, then adds a flat part. The
// order matters, since each division rounds down and the last two steps add to the product.
int64 Offence(const int* an, const KNpc& npc, int64 nDamageRate)
{
    const auto attr = [&npc](int nId) { return static_cast<int64>(npc.GetMagicAttribValue(nId)); };
    const int64 f9 = an[UPA_ATTACK_RATING];
    // A curve with falling returns: 1000 gives 25, 9000 gives 45, and 50 is never reached. The
    // test for 0 or less also keeps the divisor positive.
    const int64 a = f9 <= 0 ? 0 : std::min<int64>(f9 * 50 / (f9 + 1000), 50);
    const int64 b = Clamp((Pos(an[174]) + Pos(an[175])) / 2, 0, 50);
    const int64 hit = Clamp(a + b, 0, 75);
    const int64 c = Clamp(MeanOfFive(Pos(an[17]), Pos(an[18]), Pos(an[19]), Pos(an[20]), Pos(an[21])), 0, 100);
    const int64 d = Clamp(attr(magic_st_heky_tang), 0, 100);
    const int64 e = Clamp(MeanOfFive(Pos(an[38]), Pos(an[54]), Pos(an[42]), Pos(an[50]), Pos(an[46])) +
                              Pos(attr(magic_anti_allres_p)),
                          0, 100);
    const int64 g = Clamp(attr(magic_deadlystrike_p), 0, 100);
    const int64 h = Clamp(attr(magic_critical_damage_p) + 50, 0, 400);
    const int64 i = Clamp(an[170], 0, 100);
    const int64 j = Clamp(attr(magic_fatallystrike_p), 0, 100);
    int64 O = nDamageRate;
    O = O * (hit + 100) / 100;
    O = O * (c + 100) / 100;
    O = O * (d + 100) / 100;
    O = O * (e + 100) / 100;
    // g works as a chance and h as its bonus: 40 and 150 give 40 * 150 / 100 + 100 = 160, so
    // offence grows by 60 percent.
    O = O * (g * h / 100 + 100) / 100;
    O = O * (i * 50 / 100 + 100) / 100;
    O += j * O / 200;
    O += std::max(j, std::max(i, g)) * Pos(an[167]) / 100;
    // At least 1, so that a character without a damaging skill does not pull the product under the
    // square root down to 0.
    return O < 1 ? 1 : O;
}

// What is left of a hit after the resistances and the seven reductions, in ten-thousandths; at
// least a tenth always gets through.
int64 DamageTaken(const int* an, const KNpc& npc)
{
    const auto attr = [&npc](int nId) { return static_cast<int64>(npc.GetMagicAttribValue(nId)); };
    // Reads the attribute values, not the current resistances averaged below. Five values of 75 or
    // more earn one extra point, which changes nothing once the mean is already 75.
    const bool bAllCapped = attr(magic_physicsres_p) >= 75 && attr(magic_poisonres_p) >= 75 &&
                            attr(magic_coldres_p) >= 75 && attr(magic_fireres_p) >= 75 &&
                            attr(magic_lightingres_p) >= 75;
    const int64 RES = Clamp(MeanOfFive(Pos(npc.m_nCurPhysicsResist), Pos(npc.m_nCurPoisonResist),
                                       Pos(npc.m_nCurColdResist), Pos(npc.m_nCurFireResist),
                                       Pos(npc.m_nCurLightResist)) +
                                (bAllCapped ? 1 : 0),
                            0, 75);
    const int64 RD = Clamp(MeanOfFive(Pos(an[27]), Pos(an[28]), Pos(an[29]), Pos(an[30]), Pos(an[31])), 0, 75);
    const int64 v = MeanOfFive(Pos(an[98]), Pos(an[95]), Pos(an[99]), Pos(an[97]), Pos(an[96]));
    const int64 RV = v <= 0 ? 0 : std::min<int64>(v * 50 / (v + 1000), 50);
    const int64 ST = Clamp(MeanOfFive(Pos(an[22]), Pos(an[23]), Pos(an[24]), Pos(an[25]), Pos(an[26])), 0, 50);
    const int64 HK = Clamp(attr(magic_st_heky_giam), 0, 50);
    const int64 AV = Clamp((Pos(an[172]) + Pos(an[173])) / 2, 0, 50);
    const int64 MS = Clamp(an[206], 0, 75);
    const int64 CR = Clamp((Pos(an[165]) + Pos(an[163]) + Pos(an[171])) / 3, 0, 50);
    // Reductions multiply instead of adding up: RES 50 leaves 5000, and an RD of 20 then leaves
    // 4000. The order of the list affects only rounding.
    int64 D = (100 - RES) * 10000 / 100;
    for (const int64 x : {RD, RV, ST, HK, AV, MS, CR})
        D = D * (100 - x) / 100;
    return D < 1000 ? 1000 : D;
}

int64 Survival(const int* an, const KNpc& npc)
{
    const auto attr = [&npc](int nId) { return static_cast<int64>(npc.GetMagicAttribValue(nId)); };
    const int64 life =
        Pos(npc.m_nCurLifeMax) + Pos(an[204]) + Pos(npc.m_nCurManaMax) * Clamp(an[205], 0, 100) / 100;
    const int64 f10 = an[UPA_NPC_VALUE_F];
    const int64 dv = f10 <= 0 ? 0 : std::min<int64>(f10 * 100 / (f10 + 1000), 100);
    // Life divided by the share of damage that gets through: 5000 life at 4000 ten-thousandths
    // counts as 12500. The floor of 1000 limits this gain to ten times and keeps the divisor above
    // 0.
    int64 V = life * 10000 / DamageTaken(an, npc);
    V = V * (dv + 100) / 100;
    V += V * Clamp(attr(magic_anti_damage_npc), 0, 75) / 400;
    if (attr(magic_anti_death) > 0)
        V += V / 10;
    return V < 1 ? 1 : V;
}

// O must be the finished offence and SRate the state score of the same damage pass, since several
// terms are shares of them.
int64 Sustain(const int* an, const KNpc& npc, int64 O, int64 SRate)
{
    const auto attr = [&npc](int nId) { return static_cast<int64>(npc.GetMagicAttribValue(nId)); };
    int64 U = (Pos(an[143]) + Pos(an[144])) * (Clamp((Pos(an[145]) + Pos(an[146])) / 2, 0, 200) + 100) * 5 / 100;
    U += (Pos(an[141]) + Pos(an[142])) * O / 800;
    U += Clamp((Pos(an[155]) + Pos(an[157]) + Pos(an[160])) / 3, 0, 100) * O / 200;
    U += (Pos(an[156]) + Pos(an[158]) + Pos(an[159])) / 4;
    U += Pos(an[161]) * 20 + Pos(an[168]) * 10;
    U += (Pos(an[147]) + Pos(attr(magic_chst_tnl_max))) * 15;
    U += Clamp(an[207], 0, 100) * O / 400;
    U += Pos(attr(magic_hit2life_p)) * Pos(npc.m_nCurLifeMax) / 10000;
    U += Clamp(attr(magic_enhance_damage2npc), 0, 200) * O / 400;
    U += SRate * 5;
    // Bonuses to state effects count only when the skills carry such effects; without them the
    // fields add nothing.
    if (SRate > 0)
    {
        int64 C = 0;
        for (const int nField : {66, 68, 69, 70, 72, 73, 74, 177})
            C += Pos(an[nField]);
        for (const int nId : {magic_coldenhance_p, magic_poisonenhance_p, magic_burntime_enhance_p,
                              magic_stuntime_enhance_p, magic_frozentime_enhance_p, magic_antimovetime_enhance_p,
                              magic_palsytime_enhance_p})
            C += Pos(attr(nId));
        C += (Pos(an[84]) + Pos(an[85]) + Pos(an[86]) + Pos(an[87]) + Pos(an[88]) + Pos(an[94])) / 2;
        C += Pos(an[62]);
        U += 2 * C;
    }
    return U;
}

// A plain sum without an upper cap. Fields 89 to 93 count half, and negative values count as 0, so
// one bad field cannot cancel another.
int64 ControlResistance(const int* an, const KNpc& npc)
{
    const auto attr = [&npc](int nId) { return static_cast<int64>(npc.GetMagicAttribValue(nId)); };
    int64 K = 0;
    for (const int nId : {magic_thoigian_docphat_giam, magic_ignorenegativestate_p, magic_badstatus_ratereduce_p,
                          magic_anti_hitrecover_p, magic_anti_stun_p})
        K += Pos(attr(nId));
    for (const int nField : {176, 75, 77, 78, 79, 81, 82, 83, 57, 58, 59, 60, 61, 63, 64, 65})
        K += Pos(an[nField]);
    K += (Pos(an[89]) + Pos(an[90]) + Pos(an[91]) + Pos(an[92]) + Pos(an[93])) / 2;
    for (int nField = 100; nField <= 105; ++nField)
        K += Pos(an[nField]);
    return K;
}
}

int g_CalcCombatPower(const KUiPlayerAttribute* pSheet, KNpc* pNpc, KSkill* pSkill)
{
    if (!pSheet || !pNpc)
        return 0;
    const int* an = pSheet->an;
    const KDamageRate rate = DamageRate(an, *pNpc, pSkill);
    const int64 O = Offence(an, *pNpc, rate.nDamage);
    const int64 V = Survival(an, *pNpc);
    const int64 U = Sustain(an, *pNpc, O, rate.nState);
    const int64 K = ControlResistance(an, *pNpc);
    // A geometric mean rewards balance: 900 survival and 400 offence give 10 * 600 = 6000. The
    // product is formed in double because it could exceed 64 bits.
    const int64 P = static_cast<int64>(10.0 * std::sqrt(static_cast<double>(V) * static_cast<double>(O)));
    const int64 nResult = P + 3 * K + U;
    return static_cast<int>(Clamp(nResult, 0, INT_MAX));
}

int g_CalcSkillStateScore(KSkill* pSkill, KNpc* pNpc)
{
    if (!pSkill || !pNpc)
        return 0;
    // A broken chain is no failure here: the skill is then scored by its own records.
    if (KSkill* pBase = g_GetBaseSkill(pSkill))
        pSkill = pBase;
    KMagicAttrib in[KSkill::DAMAGE_SLOTS], out[KSkill::DAMAGE_SLOTS];
    for (int i = 0; i < KSkill::DAMAGE_SLOTS; ++i)
        in[i] = pSkill->m_DamageAttribs.Attrib[i];
    pNpc->BuildSkillDamage(pSkill->GetSkillId(), pSkill->IsPhysical() != 0, in, out);
    // This record is read from the skill itself and not from the built output, and it counts only
    // if the slot really holds that attribute type.
    const KMagicAttrib& hurt = pSkill->m_DamageAttribs.Attrib[SKILL_DOHURT_SLOT];
    int64 s = hurt.nAttribType == magic_skill_dohurt && hurt.nValue[0] > 0 ? hurt.nValue[0] : 0;
    for (const int i : {10, 11})
        if (out[i].nValue[0] != 0)
            s += Pos(out[i].nValue[1]);
    if (out[13].nValue[0] != 0)
        s += 18;
    // The first value is a percentage of the second: 50 and 40 add 20. A second value of 0 or less
    // is replaced by 18, so 50 then adds 9.
    for (int i = 14; i <= 19; ++i)
        s += Clamp(out[i].nValue[0], 0, 100) * (out[i].nValue[1] > 0 ? out[i].nValue[1] : 18) / 100;
    return static_cast<int>(s > STATE_SCORE_LIMIT ? STATE_SCORE_LIMIT : s);
}

int g_GetSkillHitCount(KSkill* pSkill)
{
    const KSkill* pBase = g_GetBaseSkill(pSkill);
    // The flag is tested again because a chain that used up its steps can end on a skill that is
    // not a base skill. The id range protects the template table look-up.
    if (!pBase || !pBase->m_bIsBaseSkill || pBase->m_nChildSkillId < 1 || pBase->m_nChildSkillId > MISSLE_TEMPLATE_LIMIT)
        return 1;
    const int64 nCount = std::max(g_MisslesLib[pBase->m_nChildSkillId].m_nDamageCount, 1);
    const int64 n = nCount * std::max(pBase->m_nChildSkillNum, 1);
    return n > INT_MAX ? INT_MAX : n == 0 ? 1 : static_cast<int>(n);
}

// The step limit ends chains that loop through several skills; a skill that names itself is caught
// at once and gives null.
KSkill* g_GetBaseSkill(KSkill* pSkill)
{
    for (int nStep = 0; nStep < BASE_SKILL_STEPS; ++nStep)
    {
        if (!pSkill || pSkill->m_bIsBaseSkill)
            return pSkill;
        const int nId = pSkill->m_nChildSkillId;
        // The child's own level setting comes first, then the level of the skill at hand, and 1
        // when neither is positive.
        const int nLevel = pSkill->m_nChildSkillLevel > 0 ? pSkill->m_nChildSkillLevel
                           : pSkill->m_nLevel > 0    ? pSkill->m_nLevel
                                                     : 1;
        if (nId < 1 || nId > CHILD_SKILL_ID_LIMIT || nLevel < 1 || nLevel > SKILL_LEVEL_LIMIT)
            return nullptr;
        KSkill* pNext = SkillAt(nId, nLevel);
        if (!pNext || pNext == pSkill || nId == pSkill->GetSkillId())
            return nullptr;
        pSkill = pNext;
    }
    return pSkill;
}
