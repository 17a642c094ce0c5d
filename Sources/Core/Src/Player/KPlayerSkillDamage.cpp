// The character window's damage figures of a skill for the player's NPC, and its two point
// requests (attribute points, skill points).
#include <cstdint>
#include <cstring>

#include "Start/CoreGlobals.h"
#include "Item/MagicAttribName.h"
#include "Npc/KNpc.h"
#include "KPlayer.h"
#include "PlayerSheetRecords.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"

namespace
{
enum
{
    C2S_ADD_BASE_ATTRIBUTE = 88,
    C2S_ADD_SKILL_LEVEL = 89,
    // The damage figures and the attack rating are worked out for levels 1 to 59 only, because
    // both test the level with >= against this value.
    MAX_SKILL_LEVEL = 60,
    ELEMENTS = 5,
    FIRST_DAMAGE_SLOT = 9,   // the damage table's slots of physical, cold, fire, lightning, poison
};

// This order indexes the sets, the bonus pairs and the ranges in the record, and kElementKind
// follows it. It differs from the order of the slots in the skill's damage table, so an element is
// never turned into a slot by adding.
enum ELEMENT
{
    E_PHYSICS = 0,
    E_POISON = 1,
    E_COLD = 2,
    E_FIRE = 3,
    E_LIGHTNING = 4,
};

// nFrom is the skill looked for and nTo the one given back; the first pair that matches wins.
struct KSkillPair
{
    int nFrom;
    int nTo;
};

// The left-hand skills whose figures another skill shows.
const KSkillPair kDamageSkill[] = {
    {22, 20},     {202, 16},    {206, 86},    {207, 89},    {208, 92},    {211, 159},   {216, 10},
    {219, 30},    {220, 32},    {221, 35},    {222, 37},    {225, 41},    {281, 282},   {317, 318},
    {326, 322},   {327, 323},   {333, 332},   {404, 34},    {405, 29},    {406, 31},    {407, 324},
    {408, 325},   {718, 712},   {1083, 1055}, {1086, 1058}, {1087, 1059}, {1088, 1060},
};

// Skills shown together with a companion whose damage adds to theirs.
const KSkillPair kCompanionSkill[] = {
    {302, 301},   {328, 329},   {336, 382},   {337, 338},   {339, 340},   {353, 354},   {355, 383},
    {357, 389},   {362, 363},   {368, 162},   {372, 373},   {375, 387},   {380, 331},   {1058, 1077},
    {1061, 1099}, {1063, 1064}, {1065, 1093}, {1067, 1095}, {1069, 1097}, {1070, 1098}, {1073, 1072},
    {1075, 1131}, {1079, 1105}, {1080, 1108}, {1081, 1109}, {1110, 1113}, {1351, 1363}, {1355, 1363},
    {1360, 1363}, {1384, 1385}, {1891, 1892}, {1910, 1916}, {1911, 1912}, {1927, 1928}, {1930, 1948},
    {1939, 1940}, {1967, 1962}, {1969, 1970}, {1985, 1992},
};

// The default lets one search serve two needs: the damage map passes the id itself, so an unlisted
// skill stands for itself, and the companion search passes 0 for none.
template <size_t N>
int Lookup(const KSkillPair (&table)[N], int nSkillId, int nDefault)
{
    for (const KSkillPair& pair : table)
        if (pair.nFrom == nSkillId)
            return pair.nTo;
    return nDefault;
}

// The damage kind codes of the maximum-damage bonuses, in element order.
const int kElementKind[ELEMENTS] = {magic_physicsdamage_v, magic_poisondamage_v, magic_colddamage_v,
                                    magic_firedamage_v, magic_lightingdamage_v};

// The product is formed in 64 bits before the division, so large damage times a large percentage
// does not overflow on the way. The result is cut toward zero: 150 at 33 percent gives 4950 / 100
// = 49.
int Percent(std::int64_t nValue, std::int64_t nPercent)
{
    return static_cast<int>(nValue * nPercent / 100);
}

// The record of a damage attribute in the skill's table, null when its slot holds another.
const KMagicAttrib* DamageAttrib(const KSkill& skill, int nAttrib)
{
    for (const KMagicAttrib& attrib : skill.m_DamageAttribs.Attrib)
        if (attrib.nAttribType == nAttrib)
            return &attrib;
    return nullptr;
}

// A missing attribute counts as 0, so callers can add the result without a test. Use DamageAttrib
// where missing and zero must be told apart.
int DamageValue(const KSkill& skill, int nAttrib)
{
    const KMagicAttrib* pAttrib = DamageAttrib(skill, nAttrib);
    return pAttrib ? pAttrib->nValue[0] : 0;
}

// One skill's figures while they are worked out.
struct KElementRange
{
    // Both arrays start at zero because the steps mostly add to them, and an element the skill
    // lacks must stay at 0.
    int nMin[ELEMENTS] = {};
    int nMax[ELEMENTS] = {};
};

// The bonus percentages of one skill for the NPC (the skill-list and attribute bonuses).
struct KSkillBonus
{
    // m and t are percentages, and w is their sum on a base of 100. g is a flat amount added after
    // the percentage, and u is the skill's own scale, applied last to the whole range.
    int m, t, g, w, u;
};

KSkillBonus BonusOf(const KNpc& npc, const KSkill& skill, int nSkillId)
{
    KSkillBonus bonus = {};
    auto A = [&npc](int nAttrib) { return std::int64_t(npc.GetMagicAttribValue(nAttrib)); };
    // The skill enhancement attribute counts twice. For skills that use attack rating the lost
    // share of life adds more: attribute 40 with 250 of 1000 life left gives 40 * 750 / 1000 = 30.
    // The test for maximum life keeps the division from zero.
    std::int64_t m = npc.m_SkillList.GetAddSkillDamage(nSkillId) + 2 * A(magic_skill_enhance);
    if (skill.IsUseAR() && npc.m_nCurLifeMax > 0)
        m += A(magic_lifetoskill_enhance) * (npc.m_nCurLifeMax - npc.m_nCurLife) / npc.m_nCurLifeMax;
    // A player without mana has no mana to turn into damage.
    const std::int64_t t =
        npc.m_nCurManaMax > 0 ? std::int64_t(npc.m_nCurMana) * A(magic_manatoskill_enhance) / npc.m_nCurManaMax : 0;
    // Only skills that are not physical turn life and mana into flat damage. The two divisors
    // differ: life 2000 at 5 gives 100, while mana 3000 at 200 gives 60, together 160.
    std::int64_t g = 0;
    if (!skill.IsPhysical())
        g = std::int64_t(npc.m_nCurLife) * A(magic_life2damage_magic_p) / 100 +
            A(magic_mana2damage_magic_p) * npc.m_nCurMana / 10000;
    bonus.m = static_cast<int>(m);
    bonus.t = static_cast<int>(t);
    bonus.g = static_cast<int>(g);
    // The whole multiplier in percent: m of 30 and t of 15 give 145, so a base value of 200
    // becomes 290.
    bonus.w = bonus.m + bonus.t + 100;
    bonus.u = DamageValue(skill, magic_scale_dmg_p);
    return bonus;
}
}

int g_MapDamageSkill(int nSkillId)
{
    return Lookup(kDamageSkill, nSkillId, nSkillId);
}

// Fills the record in two passes of CalcSkillDamageInfo, one for the skill and one for its
// companion if it has one, then adds up the columns they wrote.
void KPlayer::GetSkillDamageInfo(KUiPlayerAttribute* pRecord)
{
    if (!pRecord)
        return;
    int* an = pRecord->an;
    // Only an id of 0 is replaced by the mapped left-hand skill. An id the caller set is used as
    // it stands, without the map.
    if (an[UPA_DAMAGE_SKILL_ID] == 0)
        an[UPA_DAMAGE_SKILL_ID] = g_MapDamageSkill(m_nLeftSkill);
    const int nSkillId = an[UPA_DAMAGE_SKILL_ID];
    // Both passes share the level field. If it was 0, the first pass stores the main skill's level
    // there and the companion is then worked out at that same level, not at its own.
    CalcSkillDamageInfo(pRecord, nSkillId, &an[UPA_DAMAGE_SKILL_LEVEL], 1);
    const int nCompanion = Lookup(kCompanionSkill, nSkillId, 0);
    if (nCompanion)
        CalcSkillDamageInfo(pRecord, nCompanion, &an[UPA_DAMAGE_SKILL_LEVEL], 2);

    // Each element has four columns: minimum and maximum of the skill, then minimum and maximum of
    // the companion. With 10 to 20 and 5 to 8 the total becomes 15 to 28.
    std::int64_t nSum[4] = {};
    for (int e = 0; e < ELEMENTS; ++e)
        for (int i = 0; i < 4; ++i)
            nSum[i] += an[USD_ELEMENT_RANGES_20 + 4 * e + i];
    an[USD_TOTAL_MIN] = static_cast<int>(nSum[0] + nSum[2]);
    an[USD_TOTAL_MAX] = static_cast<int>(nSum[1] + nSum[3]);
    an[USD_COMPANION_SUMS_2] = an[USD_COMPANION_SUMS_2 + 1] = 0;
    an[USD_COUNTS_2] = an[USD_COUNTS_2 + 1] = 1;
}

// Part 1 resets the shared fields, writes what the NPC brings and fills the first two columns.
// Part 2 leaves those fields standing, adds its own values to the sets and fills the last two
// columns, so it must run after part 1.
void KPlayer::CalcSkillDamageInfo(KUiPlayerAttribute* pRecord, int nSkillId, int* pnLevel, int nPart)
{
    // 1. Only for the player's NPC and a part of the record.
    if (m_nIndex <= 0 || m_nIndex >= MAX_NPC || !pRecord || !pnLevel || (nPart != 1 && nPart != 2))
        return;
    int* an = pRecord->an;
    if (nPart == 1)
    {
        // The reset comes before the skill is checked, so these fields read 0 when there is no
        // skill or its level is out of range.
        an[USD_PHYSICS_ENHANCE] = 0;
        std::memset(&an[USD_PHYSICS_SET_5], 0, sizeof(int) * 20);
        an[USD_CRITICAL_DAMAGE] = an[USD_DEADLY_STRIKE] = 0;
    }
    // 2. The skill at its level.
    if (nSkillId == 0)
        return;
    const KNpc& L = Npc[m_nIndex];
    // A level of 0 asks for the NPC's current level, which is written back through the pointer for
    // the caller and the next pass.
    if (*pnLevel == 0)
        *pnLevel = L.m_SkillList.GetCurrentLevel(nSkillId);
    if (*pnLevel < 1 || *pnLevel >= MAX_SKILL_LEVEL)
        return;
    const KSkill* pSkill = g_SkillManager.GetCachedSkill(nSkillId, *pnLevel);
    if (!pSkill || pSkill->GetSkillStyle() < 0 || pSkill->GetSkillStyle() > 3)
        return;
    const KSkill& skill = *pSkill;
    const bool bPhysical = skill.IsPhysical() != 0;
    auto A = [&L](int nAttrib) { return L.GetMagicAttribValue(nAttrib); };
    // Later steps add to this set through pnSet, so a companion lands in the physical or magic set
    // by its own kind, not by that of the main skill.
    int* pnSet = &an[bPhysical ? USD_PHYSICS_SET_5 : USD_MAGIC_SET_5];
    // Zero for physical skills, which lets the steps below add the energy figures without asking
    // for the kind again.
    const int nEnergyMin = bPhysical ? 0 : L.m_nEnergyDamage;
    const int nEnergyMax = bPhysical ? 0 : L.m_nBaseEnergyDamage;

    // 3. What the NPC brings to the skill's kind.
    if (nPart == 1)
    {
        // With an attribute of 30 this shows 230 for a skill that uses attack rating and 180 for
        // one that does not.
        an[USD_CRITICAL_DAMAGE] = 200 + A(magic_critical_damage_p) - (skill.IsUseAR() ? 0 : 50);
        for (int e = 0; e < ELEMENTS; ++e)
        {
            // Two neighbouring numbers per element: the bonus asked for with true at the even
            // place, the one with false at the odd place.
            an[USD_MAX_DAMAGE_BONUS_10 + 2 * e] = L.GetMaxDamageBonus(kElementKind[e], true);
            an[USD_MAX_DAMAGE_BONUS_10 + 2 * e + 1] = L.GetMaxDamageBonus(kElementKind[e], false);
        }
        if (bPhysical)
        {
            an[USD_PHYSICS_ENHANCE] = L.GetWeaponKindBonus();
            // The sets hold upper values: index 1 of the weapon's pair and index 2 of the added
            // damage. Poison has one value, taken from index 0.
            pnSet[E_PHYSICS] = L.m_nWeaponDamage[1] + L.m_nAddPhysicsDamage;
            pnSet[E_POISON] = L.m_nAddPoisonDamage[0];
            pnSet[E_COLD] = L.m_nAddColdDamage[2];
            pnSet[E_FIRE] = L.m_nAddFireDamage[2];
            pnSet[E_LIGHTNING] = L.m_nAddLightDamage[2];
            an[USD_DEADLY_STRIKE] = L.GetWeaponKindBonus2();
        }
        else
        {
            pnSet[E_PHYSICS] = L.m_nAddPhysicsMagic;
            pnSet[E_POISON] = L.m_nAddPoisonMagic[0];
            pnSet[E_COLD] = L.m_nAddColdMagic[2];
            pnSet[E_FIRE] = L.m_nAddFireMagic[2];
            pnSet[E_LIGHTNING] = L.m_nAddLightMagic[2];
            an[USD_DEADLY_STRIKE] = A(magic_deadlystrikeenhance_magic_p);
        }
    }

    // 4. The bonus percentages.
    const KSkillBonus b = BonusOf(L, skill, nSkillId);

    // 5. Deadly and fatal strike.
    if (nPart == 1)
    {
        // The enhancing attribute is only a fallback; a skill that has both adds just the first to
        // what the NPC brought.
        const KMagicAttrib* pDeadly = DamageAttrib(skill, magic_deadlystrike_p);
        if (!pDeadly)
            pDeadly = DamageAttrib(skill, magic_deadlystrikeenhance_p);
        if (pDeadly)
            an[USD_DEADLY_STRIKE] += pDeadly->nValue[0];
        an[USD_FATALLY_STRIKE] = DamageValue(skill, magic_fatallystrike_p) + A(magic_fatallystrikeenhance_p);
    }

    KElementRange r;
    // 6. Physical, from the skill's first damage slot.
    const KMagicAttrib& first = skill.m_DamageAttribs.Attrib[FIRST_DAMAGE_SLOT];
    // This slot holds either a percentage on the weapon's damage or a flat damage value. With any
    // other attribute in it the physical range stays 0.
    if (first.nAttribType == magic_physicsenhance_p)
    {
        const int p = first.nValue[0];
        if (bPhysical)
            an[USD_PHYSICS_ENHANCE] += p;
        // The percentages are added together, not multiplied one by one. With p of 50, a weapon
        // bonus of 20, m of 10 and t of 0, C is 180, so a weapon minimum of 100 plus 20 added
        // damage gives 216.
        const int C = p + L.GetWeaponKindBonus() + b.m + b.t + 100;
        r.nMin[E_PHYSICS] += Percent(L.m_nWeaponDamage[0] + L.m_nAddPhysicsDamage, C);
        r.nMax[E_PHYSICS] += Percent(L.m_nWeaponDamage[1] + L.m_nAddPhysicsDamage, C);
    }
    else if (first.nAttribType == magic_physicsdamage_v)
    {
        pnSet[E_PHYSICS] += first.nValue[2] + nEnergyMin;
        r.nMin[E_PHYSICS] += Percent(first.nValue[0], b.w);
        r.nMax[E_PHYSICS] += Percent(first.nValue[2], b.w);
        if (!bPhysical)
        {
            // Flat amounts come after the percentage and are not raised by it, though the skill's
            // scale in step 11 still covers them.
            r.nMin[E_PHYSICS] += L.m_nAddPhysicsMagic + b.g + nEnergyMin;
            r.nMax[E_PHYSICS] += L.m_nAddPhysicsMagic + b.g + nEnergyMax;
        }
    }

    // 7..9. Cold, fire and lightning; a physical skill always gets what the NPC adds.
    struct KElementRule
    {
        int nElement, nAttrib;
        const int* pnAdded;     // physical skills
        const int* pnMagic;     // magic skills
        int nMinExtra, nMaxExtra;
        int nAddedMinScale, nAddedMaxScale;
    };
    // Fire enhancement raises only the maximum and lightning enhancement only the minimum. At 30
    // each and w of 100, a skill value of 100 to 200 becomes 100 to 260 for fire and 130 to 200
    // for lightning.
    const int nFire = A(magic_fireenhance_p);
    const int nLightning = A(magic_lightingenhance_p);
    const KElementRule rules[] = {
        {E_COLD, magic_colddamage_v, L.m_nAddColdDamage, L.m_nAddColdMagic, 0, 0, 100, 100},
        {E_FIRE, magic_firedamage_v, L.m_nAddFireDamage, L.m_nAddFireMagic, 0, nFire, 100, nFire + 100},
        {E_LIGHTNING, magic_lightingdamage_v, L.m_nAddLightDamage, L.m_nAddLightMagic, nLightning, 0,
         nLightning + 100, 100},
    };
    for (const KElementRule& rule : rules)
    {
        const KMagicAttrib* pAttrib = DamageAttrib(skill, rule.nAttrib);
        const int e = rule.nElement;
        if (pAttrib)
        {
            pnSet[e] += pAttrib->nValue[2] + nEnergyMin;
            r.nMin[e] += Percent(pAttrib->nValue[0], rule.nMinExtra + b.w);
            r.nMax[e] += Percent(pAttrib->nValue[2], rule.nMaxExtra + b.w);
        }
        // The NPC's added damage counts for a physical skill even when the skill lacks the
        // element. A magic skill gets its additions only for an element it has.
        if (bPhysical)
        {
            r.nMin[e] += Percent(rule.pnAdded[0], rule.nAddedMinScale);
            r.nMax[e] += Percent(rule.pnAdded[2], rule.nAddedMaxScale);
        }
        else if (pAttrib)
        {
            r.nMin[e] += rule.pnMagic[0] + nEnergyMin + b.g;
            r.nMax[e] += rule.pnMagic[2] + nEnergyMax + b.g;
        }
    }

    // 10. Poison: one value.
    if (const KMagicAttrib* pPoison = DamageAttrib(skill, magic_poisondamage_v))
    {
        const int v = pPoison->nValue[0];
        pnSet[E_POISON] += v;
        // Poison takes only a seventh of the flat life and mana amount: 160 adds 22. Only the
        // minimum is set here, as the maximum is copied from it in step 12.
        r.nMin[E_POISON] = Percent(v, b.w) +
                           (bPhysical ? L.m_nAddPoisonDamage[0] : L.m_nAddPoisonMagic[0] + nEnergyMin + b.g / 7);
    }
    else if (bPhysical)
        r.nMin[E_POISON] = L.m_nAddPoisonDamage[0];

    // 11. The skill's own scale.
    if (b.u)
        for (int e = 0; e < ELEMENTS; ++e)
        {
            // The scale is added on top of the range: 200 with u of 25 becomes 250. It must come
            // before the maximum-damage bonuses, which work on the scaled values.
            r.nMin[e] += Percent(r.nMin[e], b.u);
            r.nMax[e] += Percent(r.nMax[e], b.u);
        }

    // 12. The maximum-damage bonuses of the NPC.
    r.nMin[E_POISON] = L.ApplyMaxDamageBonus(r.nMin[E_POISON], magic_poisondamage_v, bPhysical);
    r.nMax[E_POISON] = r.nMin[E_POISON];
    // For these four the bonus touches only the maximum; poison had it applied to its single value
    // above.
    for (int e : {E_PHYSICS, E_COLD, E_FIRE, E_LIGHTNING})
        r.nMax[e] = L.ApplyMaxDamageBonus(r.nMax[e], kElementKind[e], bPhysical);

    const int nColumn = nPart == 1 ? 0 : 2;
    for (int e = 0; e < ELEMENTS; ++e)
    {
        // For cold, element 2, part 1 writes places 8 and 9 of the block and part 2 writes places
        // 10 and 11.
        an[USD_ELEMENT_RANGES_20 + 4 * e + nColumn] = r.nMin[e];
        an[USD_ELEMENT_RANGES_20 + 4 * e + nColumn + 1] = r.nMax[e];
    }
}

// Gives 0 for every case without a rating: no NPC, a level out of range, an unfit style or a skill
// that does not use attack rating. Button 0 means the left skill and any other value the right
// one; the damage map is not applied.
void KPlayer::GetSkillAttackRating(int* pnOut, int nButton)
{
    if (!pnOut)
        return;
    *pnOut = 0;
    if (m_nIndex <= 0 || m_nIndex >= MAX_NPC)
        return;
    const KNpc& npc = Npc[m_nIndex];
    const int nSkillId = nButton == 0 ? m_nLeftSkill : m_nRightSkill;
    const int nLevel = npc.m_SkillList.GetCurrentLevel(nSkillId);
    if (nLevel < 1 || nLevel >= MAX_SKILL_LEVEL)
        return;
    const KSkill* pSkill = g_SkillManager.GetCachedSkill(nSkillId, nLevel);
    if (!pSkill || pSkill->GetSkillStyle() < 0 || pSkill->GetSkillStyle() > 3 || !pSkill->IsUseAR())
        return;
    *pnOut = npc.m_nCurAttackRating;
    // The skill's percentage is taken from the base rating but added to the current one: base 400
    // at 25 percent adds 100.
    if (const KMagicAttrib* pRating = DamageAttrib(*pSkill, magic_attackrating_p))
        *pnOut += Percent(npc.m_nBaseAttackRating, pRating->nValue[0]);
}

bool KPlayer::ApplyAddBaseAttribute(int nKind, int nCount)
{
    if (nKind < 0 || nKind > 3 || nCount < 1)
        return false;
    // Six bytes: code, kind, then the count from offset 2 in the machine's byte order. The
    // player's points are not changed here; the call only sends the request.
    unsigned char message[6] = {C2S_ADD_BASE_ATTRIBUTE, static_cast<unsigned char>(nKind)};
    std::memcpy(message + 2, &nCount, sizeof nCount);
    return g_SendNetMessage(message, sizeof message);
}

bool KPlayer::ApplyAddSkillLevel(int nSkillId, int nCount)
{
    if (m_nIndex <= 0 || m_nIndex >= MAX_NPC || nCount < 1)
        return false;
    const KSkillList& list = Npc[m_nIndex].m_SkillList;
    // The skill must already be in the list, the points must cover the count, and the new level
    // may reach 60 but not pass it: 55 plus 5 goes out, 55 plus 6 does not.
    if (!list.FindSkill(nSkillId) || m_nSkillPoint < nCount || nCount + list.GetLevel(nSkillId) > MAX_SKILL_LEVEL)
        return false;
    // Nine bytes without padding: code, skill id from offset 1, count from offset 5. The copies
    // avoid writing an int at an odd address.
    unsigned char message[9] = {C2S_ADD_SKILL_LEVEL};
    std::memcpy(message + 1, &nSkillId, sizeof nSkillId);
    std::memcpy(message + 5, &nCount, sizeof nCount);
    return g_SendNetMessage(message, sizeof message);
}
