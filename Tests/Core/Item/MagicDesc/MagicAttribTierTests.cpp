/*
 * Checks the texts that rate an attribute's value by tier: the detailed form with the tier's value
 * range, and the short [+n] labels for gold, signet and ornament attributes. The writers share one
 * signature, so a single helper runs them over tables of cases. Strings are compared whole, with
 * trailing blanks and brackets, so changing a text by one space means changing it here too. The
 * last test keeps two lookup tables to one row per attribute.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Item/MagicAttribName.h"
#include "Item/MagicAttribTier.h"

namespace
{
typedef void (*Writer)(char*, int, int);

// The writers are not told the buffer's size, so ATTRIB_TIER_TEXT_SIZE has to hold the longest
// text they can produce.
std::string Written(Writer write, int id, int value)
{
    char text[ATTRIB_TIER_TEXT_SIZE];
    write(text, id, value);
    return text;
}
}

TEST(AttribTiers, BasesOfTheTable)
{
    EXPECT_EQ(g_GetAttribTierBase(magic_strength_v), 20);
    EXPECT_EQ(g_GetAttribTierBase(magic_lifemax_v), 200);
    EXPECT_EQ(g_GetAttribTierBase(magic_addphysicsdamage_p), 100);
    // An attribute without a row, even a negative id, gets a base of 10, which makes each tier one
    // point wide.
    EXPECT_EQ(g_GetAttribTierBase(magic_skill_begin), 10) << "no row";
    EXPECT_EQ(g_GetAttribTierBase(-5), 10);
}

TEST(AttribTiers, TierDetails)
{
    struct Case
    {
        // The base is the value at which tier 10 ends, and a started tier counts: strength has
        // base 20, so 13 * 10 / 20 = 6.5 gives T7 and 21 gives T11. For INT_MAX the range ends at
        // 2147483660, past what an int holds, so it needs wider arithmetic. Fire, cold, physics
        // and poison resistance use uneven ranges instead: fire 4 is T2 with 3-5, and poison 90
        // stays at T10.
        int id, value;
        const char* text;
    } cases[] = {
        {magic_strength_v, 20, "20 <color=Yellow>(T10)<color> "},
        {magic_strength_v, 13, "13 (<color=green>T7<color> 13-14 MA: 97)"},
        {magic_strength_v, 1, "1 (<color=green>T1<color> 0-2 MA: 97)"},
        {magic_strength_v, 3, "3 (<color=green>T2<color> 3-4 MA: 97)"},
        {magic_strength_v, 21, "21 T11 (<color=green>21-22<color>) MA: 97"},
        {magic_staminareplenish_v, 7, "7 <color=green>(T7)<color> MA: 96"},
        {magic_staminareplenish_v, 14, "14 T14 (<color=green>14-14<color>) MA: 96"},
        {magic_skill_begin, 4, "4 (<color=green>MA: 0<color>) "},
        {magic_lifemax_v, 0, "0 (<color=green>MA: 85<color>) "},
        {magic_lifemax_v, -3, "-3 (<color=green>MA: 85<color>) "},
        {magic_lifemax_v, INT_MAX, "2147483647 T107374183 (<color=green>2147483641-2147483660<color>) MA: 85"},
        {magic_fireres_p, 25, "25 <color=Yellow>(T10)<color> "},
        {magic_fireres_p, -4, "-4 (<color=green>T1<color> 1-2) "},
        {magic_fireres_p, 4, "4 (<color=green>T2<color> 3-5)"},
        {magic_coldres_p, 13, "13 (<color=green>T5<color> 12.14) "},
        {magic_physicsres_p, 23, "23 (<color=green>T8<color> 21-23) "},
        {magic_poisonres_p, 24, "24 (<color=green>T9<color> 24-25) "},
        {magic_poisonres_p, 90, "90 (<color=green>T10<color> 25 MAX) "},
        {magic_lightingres_p, 13, "13 (<color=green>T7<color> 13-14 MA: 103)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(&g_FormatAttribTier, c.id, c.value), c.text) << c.id << ", " << c.value;
}

TEST(AttribTiers, LabelTiers)
{
    struct Case
    {
        const char* what;
        Writer write;
        // Gold rounds up and signets round down: life 21 at 10 a tier gives +3, while 119 at 20 a
        // tier gives +5. The colour 255,0,66 marks the exact top tier, and a value above it falls
        // back to green. Without a row, gold counts one point a tier and a signet writes nothing;
        // a value of 0 gives an empty label.
        int id, value;
        const char* text;
    } cases[] = {
        {"gold step 10", &g_GetGoldAttribLabel, magic_lifemax_v, 150, "<color=green>[+15]<color> "},
        {"gold top tier", &g_GetGoldAttribLabel, magic_lifemax_v, 100, "<color=255,0,66>[+10]<color> "},
        {"gold rounds up", &g_GetGoldAttribLabel, magic_lifemax_v, 21, "<color=earth>[+3]<color> "},
        {"gold yellow", &g_GetGoldAttribLabel, magic_lifemax_v, 55, "<color=yellow>[+6]<color> "},
        {"gold green from 7", &g_GetGoldAttribLabel, magic_lifemax_v, 70, "<color=green>[+7]<color> "},
        {"gold without a row", &g_GetGoldAttribLabel, magic_skill_cost_v, 5, "<color=yellow>[+5]<color> "},
        {"gold of 0", &g_GetGoldAttribLabel, magic_lifemax_v, 0, ""},
        {"gold of id 0", &g_GetGoldAttribLabel, 0, 50, ""},
        {"signet top tier", &g_GetSignetAttribLabel, magic_lifemax_v, 300, "<color=255,0,66>[+15]<color> "},
        {"signet truncates", &g_GetSignetAttribLabel, magic_lifemax_v, 119, "<color=earth>[+5]<color> "},
        {"signet yellow", &g_GetSignetAttribLabel, magic_lifemax_v, 180, "<color=yellow>[+9]<color> "},
        {"signet green", &g_GetSignetAttribLabel, magic_lifemax_v, 200, "<color=green>[+10]<color> "},
        {"signet above the top", &g_GetSignetAttribLabel, magic_manareplenish_v, 16,
         "<color=green>[+16]<color> "},
        {"signet without a row", &g_GetSignetAttribLabel, magic_skill_cost_v, 50, ""},
        {"ornament top tier", &g_GetOrnamentAttribLabel, magic_lifemax_p, 20, "<color=255,0,66>[+10]<color> "},
        {"ornament earth", &g_GetOrnamentAttribLabel, magic_palsytime_reduce_p, 11, "<color=earth>[+3]<color> "},
        {"ornament yellow", &g_GetOrnamentAttribLabel, magic_lifemax_p, 12, "<color=yellow>[+6]<color> "},
        {"ornament green", &g_GetOrnamentAttribLabel, magic_lifemax_p, 30, "<color=green>[+15]<color> "},
        {"ornament of 0", &g_GetOrnamentAttribLabel, magic_lifemax_p, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(c.write, c.id, c.value), c.text) << c.what;
}

TEST(AttribTiers, TablesHaveOneRowPerAttribute)
{
    // Starting j behind i compares each pair once and never a row with itself. With two rows for
    // one attribute, a lookup by id could not tell which was meant.
    for (int i = 0; i < ATTRIB_TIER_ROWS; ++i)
        for (int j = i + 1; j < ATTRIB_TIER_ROWS; ++j)
            EXPECT_NE(g_AttribTierTable[i].nAttrib, g_AttribTierTable[j].nAttrib) << i << ", " << j;
    for (int i = 0; i < SIGNET_TIER_ROWS; ++i)
        for (int j = i + 1; j < SIGNET_TIER_ROWS; ++j)
            EXPECT_NE(g_SignetTierTable[i].nAttrib, g_SignetTierTable[j].nAttrib) << i << ", " << j;
}
