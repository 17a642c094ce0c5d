/*
 * Checks the lookup between magic attribute ids and names in both directions: an id outside the
 * table gives "normal_end", and a name must match exactly, case and blanks included, or the answer
 * is -1.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Item/MagicAttribName.h"

TEST(MagicAttribNames, NamesById)
{
    struct Case
    {
        int id;
        const char* name;
    } cases[] = {
        {0, "skill_begin"},      {52, "crafting_empty"},     {85, "lifemax_v"},
        {333, "addskill_v"},     {430, "burntime_enhance_v"}, {431, "normal_end"},
        {432, "normal_end"},     {100000, "normal_end"},     {-1, "normal_end"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(g_MagicAttribNameOf(c.id), c.name) << c.id;
}

TEST(MagicAttribNames, IdsByExactName)
{
    struct Case
    {
        const char* name;
        int id;
    } cases[] = {
        {"lifemax_v", 85},  {"normal_end", 431}, {"skill_begin", 0}, {"LIFEMAX_V", -1},
        {"lifemax", -1},    {"lifemax_v ", -1},  {"", -1},           {nullptr, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g_FindMagicAttribId(c.name), c.id) << (c.name ? c.name : "(null)");
}

TEST(MagicAttribNames, EveryNameIsShortAndFindsItsOwnId)
{
    for (int id = 0; id < MAGIC_ATTRIB_NAME_COUNT; ++id)
    {
        EXPECT_LT(strlen(g_MagicAttribName[id]), 100u) << id;
        // Also proves the names unique, since a name used twice would find the same id both times
        // and fail for one of them.
        EXPECT_EQ(g_FindMagicAttribId(g_MagicAttribName[id]), id) << g_MagicAttribName[id];
    }
}
