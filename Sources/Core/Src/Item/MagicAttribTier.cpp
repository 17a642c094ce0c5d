/*
 * Turns the value of one item attribute into short display text: a tier detail, or a coloured
 * label for gold, signet and ornament attributes. Two constant tables give the tier sizes by
 * attribute id; a formatter looks up the row, derives a step, divides the value by it and prints
 * into the caller's buffer. Gold labels and the tier detail read different columns of the first
 * table, so one value can have a different tier in each. Nothing is kept between calls.
 */
#include "MagicAttribTier.h"

#include <cstdio>

#include "MagicAttribName.h"

// The columns are id, gold top value, detail base and a reserved number that no function here
// reads. For magic_lifemax_v a gold tier is 100 / 10 = 10 points, while a detail tier is 200 / 10
// = 20. Removing a row without lowering ATTRIB_TIER_ROWS would leave a zeroed row at the end.
const KAttribTierRow g_AttribTierTable[ATTRIB_TIER_ROWS] = {
    {magic_lifemax_v, 100, 200, 20}, {magic_lifemax_p, 10, 10, 1},
    {magic_lifereplenish_v, 10, 10, 1}, {magic_manamax_v, 100, 200, 20},
    {magic_manamax_p, 10, 10, 1}, {magic_manareplenish_v, 10, 10, 1},
    {magic_staminamax_v, 100, 200, 20}, {magic_staminamax_p, 10, 10, 1},
    {magic_staminareplenish_v, 10, 10, 1}, {magic_strength_v, 20, 20, 5},
    {magic_dexterity_v, 20, 20, 5}, {magic_vitality_v, 20, 20, 5}, {magic_energy_v, 20, 20, 5},
    {magic_poisonres_p, 30, 25, 3}, {magic_fireres_p, 30, 25, 3}, {magic_lightingres_p, 30, 25, 3},
    {magic_physicsres_p, 30, 25, 3}, {magic_coldres_p, 30, 25, 3},
    {magic_freezetimereduce_p, 30, 30, 3}, {magic_burntimereduce_p, 30, 30, 3},
    {magic_poisontimereduce_p, 30, 30, 3}, {magic_poisondamagereduce_v, 20, 20, 2},
    {magic_stuntimereduce_p, 30, 30, 3}, {magic_fastwalkrun_p, 20, 20, 2},
    {magic_visionradius_p, 10, 10, 1}, {magic_fasthitrecover_v, 20, 20, 2},
    {magic_allres_p, 10, 10, 1}, {magic_attackspeed_v, 20, 20, 2}, {magic_castspeed_v, 20, 20, 2},
    {magic_meleedamagereturn_v, 50, 50, 5}, {magic_meleedamagereturn_p, 10, 10, 1},
    {magic_rangedamagereturn_v, 50, 50, 5}, {magic_rangedamagereturn_p, 10, 10, 1},
    {magic_addphysicsdamage_v, 50, 50, 5}, {magic_addfiredamage_v, 50, 50, 5},
    {magic_addcolddamage_v, 50, 50, 5}, {magic_addlightingdamage_v, 50, 50, 5},
    {magic_addpoisondamage_v, 20, 20, 2}, {magic_addphysicsdamage_p, 50, 100, 10},
    {magic_palsytime_reduce_p, 30, 30, 3}, {magic_palsyrate_reduce_p, 10, 10, 1},
    {magic_damage2addmana_p, 10, 10, 1}, {magic_lucky_v, 20, 20, 2},
    {magic_steallifeenhance_p, 10, 10, 1}, {magic_stealmanaenhance_p, 10, 10, 1},
    {magic_allskill_v, 10, 10, 1}, {magic_addphysicsmagic_v, 50, 50, 5},
    {magic_addcoldmagic_v, 50, 50, 5}, {magic_addfiremagic_v, 50, 50, 5},
    {magic_addlightingmagic_v, 50, 50, 5}, {magic_addpoisonmagic_v, 20, 20, 2},
    {magic_deadlystrikeenhance_p, 20, 20, 2}, {magic_stun_enhance_p, 20, 20, 2},
    {magic_badstatus_timereduce_p, 20, 20, 2}, {magic_manashield_p, 10, 10, 1},
    {magic_adddefense_v, 100, 100, 10}, {magic_adddefense_p, 20, 20, 2},
    {magic_fatallystrikeenhance_p, 10, 10, 1}, {magic_physicsresmax_p, 10, 10, 1},
    {magic_coldresmax_p, 10, 10, 1}, {magic_fireresmax_p, 10, 10, 1},
    {magic_lightingresmax_p, 10, 10, 1}, {magic_poisonresmax_p, 10, 10, 1},
    {magic_allresmax_p, 10, 10, 1}, {magic_coldenhance_p, 20, 20, 2},
    {magic_fireenhance_p, 20, 20, 2}, {magic_lightingenhance_p, 20, 20, 2},
    {magic_poisonenhance_p, 20, 20, 2}, {magic_magicenhance_p, 20, 20, 2},
    {magic_attackratingenhance_v, 200, 200, 20}, {magic_attackratingenhance_p, 50, 50, 5},
    {magic_metalskill_v, 10, 10, 1}, {magic_woodskill_v, 10, 10, 1},
    {magic_waterskill_v, 10, 10, 1}, {magic_fireskill_v, 10, 10, 1},
    {magic_earthskill_v, 10, 10, 1}, {magic_fatallystrikeres_p, 20, 20, 2},
    {magic_dynamicmagicshield_v, 300, 300, 30}, {magic_staticmagicshield_p, 20, 20, 2},
    {magic_expenhance_p, 20, 20, 2}, {magic_poisondamagereturn_v, 50, 50, 5},
    {magic_poisondamagereturn_p, 10, 10, 1}, {magic_returnres_p, 10, 10, 1},
    {magic_frozentime_reduce_p, 30, 30, 3}, {magic_critical_damage_p, 40, 40, 4},
    {magic_lifereplenish_p, 10, 10, 1}, {magic_all_attribute_v, 20, 20, 2},
    {magic_manareplenish_p, 10, 10, 1}, {magic_anti_hitrecover_p, 20, 20, 2},
    {magic_magicdamage_p, 40, 40, 4}, {magic_anti_stun_p, 20, 20, 2},
    {magic_deadlystrike_res_p, 20, 20, 2}, {magic_enhancehit_p, 40, 40, 4},
    {magic_block_rate, 20, 20, 2}, {magic_lucky_p, 20, 20, 2}, {magic_st_kim_giam, 10, 10, 1},
    {magic_st_moc_giam, 10, 10, 1}, {magic_st_thuy_giam, 10, 10, 1},
    {magic_st_hoa_giam, 10, 10, 1}, {magic_st_tho_giam, 10, 10, 1},
    {magic_expenhance_s, 30, 30, 3},
};

// The reserved fields are left out of the rows and so become zero. An attribute missing here, such
// as magic_visionradius_p, gets no signet or ornament label.
const KSignetTierRow g_SignetTierTable[SIGNET_TIER_ROWS] = {
    {magic_lifemax_v, 20}, {magic_lifemax_p, 2}, {magic_lifereplenish_v, 1}, {magic_manamax_v, 20},
    {magic_manamax_p, 2}, {magic_manareplenish_v, 1}, {magic_staminamax_v, 20},
    {magic_staminamax_p, 2}, {magic_staminareplenish_v, 1}, {magic_strength_v, 2},
    {magic_dexterity_v, 2}, {magic_vitality_v, 2}, {magic_energy_v, 2}, {magic_poisonres_p, 2},
    {magic_fireres_p, 2}, {magic_lightingres_p, 2}, {magic_physicsres_p, 2}, {magic_coldres_p, 2},
    {magic_freezetimereduce_p, 3}, {magic_burntimereduce_p, 3}, {magic_poisontimereduce_p, 3},
    {magic_poisondamagereduce_v, 2}, {magic_stuntimereduce_p, 3}, {magic_fastwalkrun_p, 2},
    {magic_fasthitrecover_v, 2}, {magic_allres_p, 1}, {magic_attackspeed_v, 2},
    {magic_castspeed_v, 2}, {magic_meleedamagereturn_v, 5}, {magic_meleedamagereturn_p, 1},
    {magic_rangedamagereturn_v, 5}, {magic_rangedamagereturn_p, 1}, {magic_addphysicsdamage_v, 5},
    {magic_addfiredamage_v, 5}, {magic_addcolddamage_v, 5}, {magic_addlightingdamage_v, 5},
    {magic_addpoisondamage_v, 2}, {magic_addphysicsdamage_p, 10}, {magic_palsytime_reduce_p, 3},
    {magic_palsyrate_reduce_p, 1}, {magic_lucky_v, 2}, {magic_allskill_v, 1},
    {magic_addphysicsmagic_v, 5}, {magic_addcoldmagic_v, 5}, {magic_addfiremagic_v, 5},
    {magic_addlightingmagic_v, 5}, {magic_addpoisonmagic_v, 2}, {magic_deadlystrikeenhance_p, 2},
    {magic_stun_enhance_p, 2}, {magic_badstatus_timereduce_p, 2}, {magic_manashield_p, 1},
    {magic_adddefense_v, 10}, {magic_adddefense_p, 2}, {magic_coldenhance_p, 2},
    {magic_fireenhance_p, 2}, {magic_lightingenhance_p, 2}, {magic_poisonenhance_p, 2},
    {magic_magicenhance_p, 2}, {magic_attackratingenhance_v, 20}, {magic_attackratingenhance_p, 5},
    {magic_dynamicmagicshield_v, 30}, {magic_staticmagicshield_p, 2}, {magic_expenhance_p, 2},
    {magic_poisondamagereturn_v, 5}, {magic_returnres_p, 1}, {magic_frozentime_reduce_p, 3},
    {magic_critical_damage_p, 4}, {magic_lifereplenish_p, 1}, {magic_all_attribute_v, 2},
    {magic_manareplenish_p, 1}, {magic_magicdamage_p, 4}, {magic_anti_stun_p, 2},
    {magic_enhancehit_p, 4}, {magic_block_rate, 2}, {magic_lucky_p, 2},
};

namespace
{
enum
{
    DEFAULT_TIER_BASE = 10,
    DEFAULT_TIER_MAX = 10,
    RESISTANCE_TIER_BASE = 25,
};

// Scans from the top, so the first of two rows with the same id would win; nullptr means the id
// has no row.
const KAttribTierRow* FindTierRow(int nAttrib)
{
    for (const KAttribTierRow& row : g_AttribTierTable)
        if (row.nAttrib == nAttrib)
            return &row;
    return nullptr;
}

// Zero stands for no row; both callers test for it before dividing.
int SignetStep(int nAttrib)
{
    for (const KSignetTierRow& row : g_SignetTierTable)
        if (row.nAttrib == nAttrib)
            return row.nStep;
    return 0;
}

// The four resistances whose tier detail counts on the resistance scale.
bool IsScaledResistance(int nAttrib)
{
    return nAttrib == magic_poisonres_p || nAttrib == magic_fireres_p || nAttrib == magic_physicsres_p ||
           nAttrib == magic_coldres_p;
}

// value / step, rounded towards +infinity.
int TierUp(int nValue, int nStep)
{
    // Integer division drops the remainder, so a positive remainder adds one: 45 with step 20
    // gives 2 and remainder 5, hence 3, while 40 stays 2. The step must not be zero.
    return nValue / nStep + (nValue % nStep > 0 ? 1 : 0);
}

// Red for the top tier, then earth, yellow and green as the tier climbs.
void WriteLabel(char* pszOut, int nTier, int nRedTier, int nEarthBelow, int nYellowBelow)
{
    // The red test comes first and is an equality, so a tier beyond the red one ends up green.
    // With limits 10, 4 and 7, tiers 1 to 3 are earth, 4 to 6 yellow, 7 to 9 green, 10 red and 11
    // green again.
    const char* pszForm = nTier == nRedTier       ? "<color=255,0,66>[+%d]<color> "
                          : nTier < nEarthBelow   ? "<color=earth>[+%d]<color> "
                          : nTier < nYellowBelow  ? "<color=yellow>[+%d]<color> "
                                                  : "<color=green>[+%d]<color> ";
    snprintf(pszOut, ATTRIB_TIER_TEXT_SIZE, pszForm, nTier);
}

// A row's position is its tier, so the rows must stay in rising order of nUpTo. The range inside
// pszForm is fixed text and does not follow nUpTo by itself. The form takes the value first and
// the tier second.
struct KResistanceTier
{
    int nUpTo;
    const char* pszForm;
};

// The resistance scale; 25 itself is the tier-10 value and above it is the maximum.
const KResistanceTier kResistanceTiers[] = {
    {2, "%d (<color=green>T%d<color> 1-2) "},    {5, "%d (<color=green>T%d<color> 3-5)"},
    {8, "%d (<color=green>T%d<color> 6-8) "},    {11, "%d (<color=green>T%d<color> 9-11) "},
    {14, "%d (<color=green>T%d<color> 12.14) "}, {17, "%d (<color=green>T%d<color> 15-17) "},
    {20, "%d (<color=green>T%d<color> 18-20) "}, {23, "%d (<color=green>T%d<color> 21-23) "},
    {24, "%d (<color=green>T%d<color> 24-25) "},
};
}

int g_GetAttribTierBase(int nAttrib)
{
    const KAttribTierRow* pRow = FindTierRow(nAttrib);
    return pRow ? pRow->nTierBase : DEFAULT_TIER_BASE;
}

void g_FormatAttribTier(char* pszOut, int nAttrib, int nValue)
{
    // Cleared first, so the early return on a zero step leaves a valid empty text.
    pszOut[0] = 0;
    int nBase = g_GetAttribTierBase(nAttrib);
    const bool bResistance = IsScaledResistance(nAttrib);
    // The fixed base overrides the table for these four, which keeps the equality test below on
    // the same scale as kResistanceTiers.
    if (bResistance)
        nBase = RESISTANCE_TIER_BASE;
    else if (nBase == 0)
    {
        snprintf(pszOut, ATTRIB_TIER_TEXT_SIZE, "%d", nValue);
        return;
    }
    // An exact hit on the base is settled before either scale, which is why 25 never reaches the
    // resistance rows.
    if (nValue == nBase)
    {
        snprintf(pszOut, ATTRIB_TIER_TEXT_SIZE, "%d <color=Yellow>(T10)<color> ", nValue);
        return;
    }
    if (bResistance)
    {
        int nTier = 1;
        // The first row whose limit is not below the value wins: 10 passes 2, 5 and 8, stops at 11
        // and prints T4.
        for (const KResistanceTier& tier : kResistanceTiers)
        {
            if (nValue <= tier.nUpTo)
            {
                snprintf(pszOut, ATTRIB_TIER_TEXT_SIZE, tier.pszForm, nValue, nTier);
                return;
            }
            ++nTier;
        }
        // Reached by values above 25, since 24 is the last limit and 25 has already returned.
        snprintf(pszOut, ATTRIB_TIER_TEXT_SIZE, "%d (<color=green>T%d<color> 25 MAX) ", nValue, 10);
        return;
    }
    if (nAttrib <= 0 || nValue <= 0)
    {
        snprintf(pszOut, ATTRIB_TIER_TEXT_SIZE, "%d (<color=green>MA: %d<color>) ", nValue, nAttrib);
        return;
    }
    // A base below 10 would give step 0, and the return keeps TierUp from dividing by it.
    const int nStep = nBase / 10;
    if (nStep == 0)
        return;
    const int nTier = TierUp(nValue, nStep);
    // The bounds enclose the values that round up to this tier. With base 200 and value 45 the
    // step is 20 and the tier 3, so the range is 20 * 2 + 1 = 41 to 60. The products are long long
    // because rounding up can carry the upper bound past the int range.
    const long long nLow = nTier < 2 ? 0 : nStep * (nTier - 1LL) + 1;
    const long long nHigh = nStep * static_cast<long long>(nTier);
    // With base 10 the step is 1, so tier and value are the same number and the range is left out.
    if (nTier <= 10 && nBase == DEFAULT_TIER_BASE)
        snprintf(pszOut, ATTRIB_TIER_TEXT_SIZE, "%d <color=green>(T%d)<color> MA: %d", nValue, nValue, nAttrib);
    else if (nTier <= 10)
        snprintf(pszOut, ATTRIB_TIER_TEXT_SIZE, "%d (<color=green>T%d<color> %lld-%lld MA: %d)", nValue, nTier,
                 nLow, nHigh, nAttrib);
    else
        snprintf(pszOut, ATTRIB_TIER_TEXT_SIZE, "%d T%d (<color=green>%lld-%lld<color>) MA: %d", nValue, nTier,
                 nLow, nHigh, nAttrib);
}

// Uses the gold column and rounds up, so a started tier counts in full: magic_strength_v has top
// value 20 and step 2, and 7 becomes tier 4, yellow. An attribute without a row still gets a
// label, with step 1.
void g_GetGoldAttribLabel(char* pszOut, int nAttrib, int nValue)
{
    pszOut[0] = 0;
    const KAttribTierRow* pRow = FindTierRow(nAttrib);
    const int nTierMax = pRow ? pRow->nTierMax : DEFAULT_TIER_MAX;
    const int nStep = nTierMax / 10;
    if (nValue == 0 || nStep == 0 || nAttrib == 0)
        return;
    WriteLabel(pszOut, TierUp(nValue, nStep), 10, 4, 7);
}

// Rounds down, unlike the gold label: with step 20 a value of 119 is tier 5, earth, and 120 is
// tier 6, yellow. Red is tier 15.
void g_GetSignetAttribLabel(char* pszOut, int nAttrib, int nValue)
{
    pszOut[0] = 0;
    const int nStep = SignetStep(nAttrib);
    if (nValue == 0 || nStep == 0 || nAttrib == 0)
        return;
    WriteLabel(pszOut, nValue / nStep, 15, 6, 10);
}

// Same step and rounding as the signet label, but with the gold colour limits: 200 at step 20 is
// tier 10, red here and green on a signet.
void g_GetOrnamentAttribLabel(char* pszOut, int nAttrib, int nValue)
{
    pszOut[0] = 0;
    const int nStep = SignetStep(nAttrib);
    if (nValue == 0 || nStep == 0 || nAttrib == 0)
        return;
    WriteLabel(pszOut, nValue / nStep, 10, 4, 7);
}
