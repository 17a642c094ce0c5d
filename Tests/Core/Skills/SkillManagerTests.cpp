/*
 * Checks how a skills table becomes skill objects that are looked up by id and level. Each test
 * writes its own table into a loose game folder, loads it into the global settings and initialises
 * the global manager from it. Skills are then asked for twice or with bad keys, to show which
 * requests share an object and which get none.
 */
#include <gtest/gtest.h>

#include "CoreSettings.h"
#include "LooseGameFolder.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"

namespace
{
class Skills : public tq::LooseGameFolder
{
protected:
    int Init(const std::string& table)
    {
        // The file must be written and loaded before the manager's Init, whose result depends on
        // the loaded rows.
        WriteGameFile("\\settings\\Skills.txt", table);
        g_OrdinSkillsSetting.Load("\\settings\\Skills.txt");
        return g_SkillManager.Init();
    }
};
}

TEST_F(Skills, SkillsAreMadeOncePerIdAndLevel)
{
    ASSERT_EQ(Init("SkillName\tSkillId\tSkillStyle\tAttrib\r\n"
                   "fist\t1\t0\t1\r\n"
                   "aura\t2\t3\t7\r\n"
                   "broken\t3\t4\t0\r\n"
                   "none\t4\t-1\t0\r\n"
                   "low\t0\t0\t0\r\n"
                   "high\t2001\t0\t0\r\n"
                   "fist again\t1\t0\t2\r\n"),
              1);
    KSkill* fist = g_SkillManager.GetCachedSkill(1, 5);
    ASSERT_NE(fist, nullptr);
    EXPECT_STREQ(fist->GetSkillName(), "fist again") << "a later row of an id wins";
    EXPECT_EQ(fist->GetSkillId(), 1);
    EXPECT_EQ(fist->m_nLevel, 5);
    EXPECT_EQ(fist->m_nAttrib, 2);
    EXPECT_EQ(g_SkillManager.GetCachedSkill(1, 5), fist);
    KSkill* fist1 = g_SkillManager.GetCachedSkill(1, 1);
    ASSERT_NE(fist1, nullptr);
    EXPECT_NE(fist1, fist);
    EXPECT_STREQ(fist1->GetSkillName(), "fist again") << "copied from the level made first";
    EXPECT_EQ(fist1->m_nLevel, 1);
    EXPECT_EQ(g_SkillManager.GetCachedSkill(2, 60)->GetSkillStyle(), 3);

    struct Case
    {
        // In turn: styles 4 and -1, an id without a row, ids 0 and 2001 that have rows but lie out
        // of range, levels 0 and 61 on either side of 1..60, and a negative id.
        int id, level;
    } none[] = {{3, 1}, {4, 1}, {5, 1}, {0, 1}, {2001, 1}, {1, 0}, {1, 61}, {-1, 1}};
    for (const Case& c : none)
        EXPECT_EQ(g_SkillManager.GetCachedSkill(c.id, c.level), nullptr) << c.id << ", " << c.level;
}

TEST_F(Skills, AnEmptyTableHasNoSkills)
{
    EXPECT_EQ(Init("SkillName\tSkillId\r\n"), 0);
    EXPECT_EQ(g_SkillManager.GetCachedSkill(1, 1), nullptr);
}
