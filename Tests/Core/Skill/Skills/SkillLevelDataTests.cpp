/*
 * Drives the per-level settings of a skill from a generated tab-separated table through a Lua
 * script into the fields and attribute lists of a KSkill. Header and Row build the table, the
 * fixture writes the echo script, and LoadSkills takes both in before a test asks g_SkillManager
 * for a level. That first request is what runs the script, once per setting, so output has to be
 * captured before it. The last test leaves table and script out and passes settings straight to
 * SetLevelValue.
 */
#include <gtest/gtest.h>

#include <string>

#include "Item/MagicAttribName.h"
#include "OutputCapture.h"
#include "SkillsTest.h"

namespace
{
// Hands the data back as the result: "n<k>" as the number k times the level, "table" as a table,
// "" as the text 42; skill_desc gets a text of the level.
const char kEchoScript[] = "function GetSkillLevelData(setting, data, level)\n"
                           "  if setting == \"skill_desc\" then return \"level \" .. level end\n"
                           "  if data == \"table\" then return {} end\n"
                           "  if data == \"\" then return \"42\" end\n"
                           "  if strsub(data, 1, 1) == \"n\" then return tonumber(strsub(data, 2)) * level end\n"
                           "  return data\n"
                           "end\n";

// The cells follow the column order of Header, with style fixed at 0. Row(10, "s", {{"a", "1"}})
// gives "10", "skill", "0", "s", "a", "1", joined by tabs. A row may carry fewer pairs than the
// header has columns for.
std::string Row(int nId, const std::string& script, const std::vector<std::pair<std::string, std::string>>& settings)
{
    std::string row = std::to_string(nId) + "\tskill\t0\t" + script;
    for (const auto& setting : settings)
        row += "\t" + setting.first + "\t" + setting.second;
    return row + "\r\n";
}

// The setting columns are numbered from 1, so Header(2) ends in LvlSetting1, LvlData1,
// LvlSetting2, LvlData2. Pass at least as many settings as the longest row holds, or its last
// pairs have no column.
std::string Header(int nSettings)
{
    std::string header = "SkillId\tSkillName\tSkillStyle\tLvlSetScript";
    for (int b = 1; b <= nSettings; ++b)
        header += "\tLvlSetting" + std::to_string(b) + "\tLvlData" + std::to_string(b);
    return header + "\r\n";
}

class LevelData : public SkillsTest
{
protected:
    void SetUp() override
    {
        SkillsTest::SetUp();
        WriteGameFile("\\script\\skill\\echo.lua", kEchoScript);
    }
};

// Reads the first nCount entries, so it suits only lists that are filled from the front. The
// damage list is not one of them: it holds entries at 9 and 10 with a count of 2.
std::vector<int> Ids(const KSkillAttribList& list)
{
    std::vector<int> ids;
    for (int i = 0; i < list.nCount; ++i)
        ids.push_back(list.Attrib[i].nAttribType);
    return ids;
}
}

TEST_F(LevelData, ScriptResultsGoToTheDamageTableTheStateAndTheImmediateList)
{
    // Thirteen pairs for the thirteen setting columns. The order matters, because the expected
    // lists below keep the order of the row.
    LoadSkills(Header(13) + Row(10, "\\script\\skill\\echo.lua",
                                {{"physicsdamage_v", "10,0,0"},
                                 {"fireres_p", "10,180,0"},
                                 {"skill_param2_v", "3,7"},
                                 {"missle_speed_v", "n4"},
                                 {"colddamage_v", "5,90,0"},
                                 {"addskilldamage1", "150,20"},
                                 {"skill_desc", "x"},
                                 {"lifereplenish_v", "0,5"},
                                 {"skill_startevent", "1,0,77"},
                                 {"no_such_attribute", "1"},
                                 {"skill_flyevent", "1,5,88"},
                                 {"skill_cost_v", ""},
                                 {"coldres_p", "10,0,0"}}));
    // Asking for level 3 runs the script with level 3, which turns "n4" into 4 * 3 = 12 and
    // skill_desc into "level 3".
    KSkill* pSkill = g_SkillManager.GetCachedSkill(10, 3);
    ASSERT_NE(pSkill, nullptr);
    // The second number decides between the two lists: fireres_p with 180 goes to the state,
    // coldres_p with 0 goes here. The event settings stay in this list besides filling their own
    // fields.
    EXPECT_EQ(Ids(pSkill->m_ImmediateAttribs),
              std::vector<int>({magic_physicsdamage_v, magic_skill_startevent, magic_skill_flyevent, magic_coldres_p}));
    EXPECT_EQ(Ids(pSkill->m_StateAttribs), std::vector<int>({magic_fireres_p, magic_colddamage_v}));
    EXPECT_EQ(pSkill->m_StateAttribs.Attrib[0].nValue[1], 180) << "value 2 is the state's duration";
    // Damage attributes are entered twice, here and in the state or immediate list. Each sits at a
    // fixed index of its own (9 and 10 below), so nCount tells how many were set and not where
    // they end.
    EXPECT_EQ(pSkill->m_DamageAttribs.nCount, 2);
    EXPECT_EQ(pSkill->m_DamageAttribs.Attrib[9].nAttribType, magic_physicsdamage_v);
    EXPECT_EQ(pSkill->m_DamageAttribs.Attrib[10].nValue[0], 5);
    EXPECT_EQ(Ids(pSkill->m_MissleAttribs), std::vector<int>({magic_missle_speed_v}));
    EXPECT_EQ(pSkill->m_nMissleSpeed, 12) << "a number result, for level 3";
    EXPECT_EQ(pSkill->m_nValue2, 7) << "skill_param2_v takes the second number";
    EXPECT_EQ(pSkill->m_nAddSkillDamageNum, 1);
    // "150,20" reads as skill 150 gaining 20.
    EXPECT_EQ(pSkill->GetAddSkillDamage(150), 20);
    EXPECT_STREQ(pSkill->GetLevelDesc(), "level 3");
    EXPECT_EQ(pSkill->HasLifeReplenish(), 0) << "data beginning with 0 skips the setting";
    EXPECT_EQ(pSkill->m_bHasResistance, 1);
    // In both event settings the first number is the switch and the third the skill to start. The
    // fly event also uses the second one, as its time: "1,5,88" gives 5 and 88.
    EXPECT_EQ(pSkill->m_bStartEvent, 1);
    EXPECT_EQ(pSkill->m_nStartSkillId, 77);
    EXPECT_EQ(pSkill->m_nFlyEventTime, 5);
    EXPECT_EQ(pSkill->m_nFlySkillId, 88);
    // The script answers empty data with the text "42", so a number arriving as text is parsed
    // like any other data.
    EXPECT_EQ(pSkill->GetSkillCost(0), 42) << "empty data still asks the script";
    EXPECT_EQ(g_SkillManager.GetCachedSkill(10, 2)->m_nMissleSpeed, 8) << "each level runs the script for itself";
}

// The second of three settings returns a table, which is neither number nor text. The first keeps
// its effect, the second leaves the radius at its default of 50, and the third is not reached, so
// m_nValue1 stays 0 instead of 5.
TEST_F(LevelData, AResultOfAnotherKindEndsTheSettingsOfTheLevel)
{
    LoadSkills(Header(3) + Row(10, "\\script\\skill\\echo.lua",
                               {{"skill_cost_v", "7"}, {"skill_attackradius", "table"}, {"skill_param1_v", "5"}}));
    // The level is loaded by the request below, and the message is printed at that moment, so the
    // capture has to start first.
    OutputCapture output(1);
    KSkill* pSkill = g_SkillManager.GetCachedSkill(10, 1);
    const std::string text = output.Text();
    ASSERT_NE(pSkill, nullptr) << "the level stays usable";
    EXPECT_EQ(pSkill->GetSkillCost(0), 7);
    EXPECT_EQ(pSkill->GetAttackRadius(), 50);
    EXPECT_EQ(pSkill->m_nValue1, 0);
    EXPECT_NE(text.find("[Error!] LoadSkillLevelData Lv.1 Setting: skill_attackradius Data: table\n"),
              std::string::npos)
        << text;
}

// Covers a script that does not compile, one that fails while running and one that does not exist,
// next to a working script and a row with no script at all.
TEST_F(LevelData, AScriptThatDoesNotLoadOrFailsLeavesTheLevelWithItsRowsDataAndSaysWhy)
{
    // The parameter list lacks its closing bracket, so the script cannot be compiled.
    WriteGameFile("\\script\\skill\\syntax.lua", "function GetSkillLevelData(setting, data, level\n  return 1\nend\n");
    // Answers skill_cost_v and calls an undefined function for anything else, so the failure comes
    // at the second setting, after the first has taken effect.
    WriteGameFile("\\script\\skill\\fails.lua", "function GetSkillLevelData(setting, data, level)\n"
                                                "  if setting == \"skill_cost_v\" then return 7 end\n"
                                                "  return no_such_function(data)\nend\n");
    // The messages count the header as row 1, so skills 10, 11 and 12 are reported as rows 2, 3
    // and 4.
    LoadSkills(Header(2) + Row(10, "\\script\\skill\\syntax.lua", {{"skill_cost_v", "7"}}) +
               Row(11, "\\script\\skill\\fails.lua", {{"skill_cost_v", "7"}, {"skill_attackradius", "80"}}) +
               Row(12, "\\script\\skill\\missing.lua", {{"skill_cost_v", "7"}}) +
               Row(13, "\\script\\skill\\echo.lua", {{"skill_cost_v", "7"}}) + Row(14, "", {{"skill_cost_v", "7"}}));
    OutputCapture output(1);
    for (int nId : {10, 11, 12})
    {
        const KSkill* pSkill = g_SkillManager.GetCachedSkill(nId, 1);
        ASSERT_NE(pSkill, nullptr) << "skill " << nId << " can be cast, shown and described";
        EXPECT_EQ(pSkill->GetSkillId(), nId);
        EXPECT_EQ(pSkill->GetAttackRadius(), 50) << "skill " << nId << ": the row's data";
    }
    // The 7 in the table is only input for the script. With no script run, the cost stays 0.
    EXPECT_EQ(g_SkillManager.GetCachedSkill(10, 1)->GetSkillCost(0), 0);
    EXPECT_EQ(g_SkillManager.GetCachedSkill(11, 1)->GetSkillCost(0), 7) << "what came before the failure stays";
    const std::string text = output.Text();
    EXPECT_NE(text.find("[Error!] Can't load [nRowId: 2][\\script\\skill\\syntax.lua]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Error!] Skill level script failed [nRowId: 3][\\script\\skill\\fails.lua] Lv.1 "
                        "Setting: skill_attackradius\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[Error!] Can't load [nRowId: 4][\\script\\skill\\missing.lua]\n"), std::string::npos) << text;
    {
        // A level whose script failed is cached too, so asking again neither runs the script nor
        // repeats the message.
        OutputCapture again(1);
        EXPECT_NE(g_SkillManager.GetCachedSkill(11, 1), nullptr);
        EXPECT_EQ(again.Text(), "") << "a level is loaded once";
    }
    ASSERT_NE(g_SkillManager.GetCachedSkill(13, 1), nullptr);
    EXPECT_EQ(g_SkillManager.GetCachedSkill(13, 1)->GetSkillCost(0), 7);
    ASSERT_NE(g_SkillManager.GetCachedSkill(14, 1), nullptr) << "a level without a script keeps the row's data";
    EXPECT_EQ(g_SkillManager.GetCachedSkill(14, 1)->GetSkillCost(0), 0);
}

TEST_F(LevelData, SettingsAreParsedAndRoutedByAttributeName)
{
    // A bare skill without table or script, so what is checked is the parsing and routing of
    // SetLevelValue alone.
    KSkill skill;
    EXPECT_EQ(skill.SetLevelValue(1, "skill_misslenum_v", "4"), 1);
    EXPECT_EQ(skill.m_nChildSkillNum, 4);
    EXPECT_EQ(skill.SetLevelValue(1, "skill_mintimepercastonhorse_v", "9,0,0"), 1);
    EXPECT_EQ(skill.GetTimePerCast(1), 9);
    // The horse time fills its field and also enters the immediate list, while skill_misslenum_v
    // before it filled only its field.
    EXPECT_EQ(Ids(skill.m_ImmediateAttribs), std::vector<int>({magic_skill_mintimepercastonhorse_v}));
    EXPECT_EQ(skill.SetLevelValue(1, "skill_misslenum", "4"), 0) << "only an exact name";
    // The text is split at the commas, and a part that is no number counts as 0 without making the
    // call fail.
    EXPECT_EQ(skill.SetLevelValue(1, "missle_range", "-3,x,9"), 1);
    EXPECT_EQ(skill.m_MissleAttribs.Attrib[0].nValue[0], -3);
    EXPECT_EQ(skill.m_MissleAttribs.Attrib[0].nValue[1], 0) << "a missing number is 0";
    for (int i = 0; i < 5; ++i)
        skill.SetLevelValue(1, "skill_appendskill", std::to_string(100 + i).c_str());
    // The five ids 100 to 104 fill the array, so a sixth is dropped and the last one remains 104.
    skill.SetLevelValue(1, "skill_appendskill", "200");
    EXPECT_EQ(skill.m_nAppendSkillNum, 5);
    EXPECT_EQ(skill.m_nAppendSkillId[4], 104);

    // The second number, 18, sends each of these to the state list, which is still empty here.
    // Exactly MAX_ATTRIBS calls succeed; the next returns 0, prints the message and leaves the
    // count alone.
    for (int i = 0; i < KSkillAttribList::MAX_ATTRIBS; ++i)
        ASSERT_EQ(skill.SetLevelValue(1, "lifemax_v", "1,18,0"), 1);
    OutputCapture output(1);
    EXPECT_EQ(skill.SetLevelValue(1, "lifemax_v", "1,18,0"), 0);
    EXPECT_EQ(output.Text(), "[ERROR!] IMPORTAIN Limited m_nStateAttribsNum \n");
    EXPECT_EQ(skill.m_StateAttribs.nCount, KSkillAttribList::MAX_ATTRIBS);
}
