/*
 * Loads the skill table, the settings and the level experience of the generated game folder into
 * the game's globals, then asks the skill manager for every level of every skill and checks some
 * figures against known values. The four loads come first because the skill levels are built on
 * demand from what they leave behind. The globals outlive the test, so the teardown empties them
 * before the base fixture's own.
 */
#include <gtest/gtest.h>

#include <string>

#include "Start/CoreSettings.h"
#include "GameFolder.h"
#include "Item/MagicAttribName.h"
#include "Player/KPlayerSet.h"
#include "OutputCapture.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"
#include "TextBytes.h"

namespace
{
class GeneratedSkills : public tq::GeneratedGameFolder
{
protected:
    // The skill table is cleared before Init() runs again, so the manager starts over on an empty
    // table and not on this folder's skills.
    void TearDown() override
    {
        g_OrdinSkillsSetting.Clear();
        g_GameSetting.Clear();
        g_PlayerSet.m_MagicLevelExp.Clear();
        g_SkillManager.Init();
        tq::GeneratedGameFolder::TearDown();
    }
};
}

TEST_F(GeneratedSkills, EveryLevelOfTheGameFolderSkillsLoadsThroughItsScript)
{
    ASSERT_EQ(g_OrdinSkillsSetting.Load("\\settings\\Skills.txt"), 1);
    ASSERT_EQ(g_SkillManager.Init(), 1);
    ASSERT_EQ(g_PlayerSet.LoadMagicLevelExp(), 1);
    ASSERT_EQ(g_GameSetting.Load("\\settings\\GameSetting.ini"), 1);
    // Opened before the first GetCachedSkill, so the empty text expected after the loop covers the
    // loading of every level.
    OutputCapture output(1);
    int nLevels = 0;
    // An id whose maximum level is below 1 adds nothing to the count.
    for (int id = 1; id <= KSkillManager::MAX_SKILL; ++id)
        for (int level = 1; level <= g_SkillManager.GetMaxLevel(id); ++level, ++nLevels)
            ASSERT_NE(g_SkillManager.GetCachedSkill(id, level), nullptr) << id << " " << level;
    EXPECT_EQ(output.Text(), "");
    // With the skill offer's ten skills of 20 levels.
    EXPECT_EQ(nLevels, 324);

    const KSkill* pPalm = g_SkillManager.GetCachedSkill(170, 3);
    EXPECT_EQ(pPalm->m_DamageAttribs.Attrib[10].nAttribType, magic_colddamage_v);
    EXPECT_EQ(pPalm->m_DamageAttribs.Attrib[10].nValue[0], 57);
    EXPECT_EQ(pPalm->m_nValue2, 7);
    EXPECT_EQ(pPalm->HasLifeReplenish(), 1);
    EXPECT_STREQ(pPalm->GetLevelDesc(), tq::Tcvn3(u8"Cấp 3").c_str());
    const KSkill* pStep = g_SkillManager.GetCachedSkill(151, 2);
    ASSERT_EQ(pStep->m_StateAttribs.nCount, 1);
    EXPECT_EQ(pStep->m_StateAttribs.Attrib[0].nValue[0], 12);
    EXPECT_EQ(pStep->m_StateAttribs.Attrib[0].nValue[1], 180);
    EXPECT_EQ(g_PlayerSet.GetMagicLevelExp(150, 3), 9000);
    char szName[32];
    g_GameSetting.GetString("WeaponLimit", "100", "", szName, sizeof szName);
    EXPECT_EQ(std::string(szName), tq::Tcvn3(u8"Phi tiêu"));
}
