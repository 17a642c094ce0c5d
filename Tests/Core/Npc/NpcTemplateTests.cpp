/*
 * Checks how the values of an NPC template reach a KNpc: a table row becomes a cached template,
 * and Load or LoadTemplate copies it into the NPC. The NpcTables tests write small tables and ini
 * files of their own; the GeneratedNpcTables tests load the generated folder's tables and follow
 * each template on to its resource node. The tables, the template cache and NpcSet are globals, so
 * a test loads what it needs before the first lookup and clears the cache where a template number
 * has to be read again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "GameFolder.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "NpcTables.h"
#include "Npc/KNpcResList.h"
#include "OutputCapture.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"
#include "TextBytes.h"

namespace
{
using Rows = std::vector<std::vector<std::string>>;

std::unique_ptr<KNpc> NewNpc()
{
    return std::make_unique<KNpc>();
}

// The set's player base values and PK rates: stand, walk and run frames (male, female), walk and
// run speed, attack and hurt frames, the special and the plain PK rate.
std::vector<int> SetValues()
{
    // The expected vectors of two tests below follow this order, so a value added or moved here
    // has to be moved there too.
    return {NpcSet.m_nStandFrame[0], NpcSet.m_nStandFrame[1], NpcSet.m_nWalkFrame[0], NpcSet.m_nWalkFrame[1],
            NpcSet.m_nRunFrame[0],   NpcSet.m_nRunFrame[1],   NpcSet.m_nWalkSpeed,    NpcSet.m_nRunSpeed,
            NpcSet.m_nAttackFrame,   NpcSet.m_nHurtFrame,     NpcSet.m_nPKSpecialRate, NpcSet.m_nPKRate};
}

TEST_F(NpcTables, ATemplateIsReadOnceAndKeptWhileTheTableChanges)
{
    LoadNpcSetting({{"Id", "Name", "Kind", "WalkFrame"}, {"0", "Wolf", "0", "9"}});
    KNpcTemplate* pFirst = g_GetNpcTemplate(0);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_STREQ(pFirst->m_szName, "Wolf");
    EXPECT_EQ(pFirst->m_nWalkFrames, 9);
    EXPECT_EQ(pFirst->m_bLoaded, 1);

    // Row 0 now says Bear with 3 walk frames. Template 0 was already read and stays Wolf with 9,
    // while template 1 is first asked for after this load and comes out as Hare.
    LoadNpcSetting({{"Id", "Name", "Kind", "WalkFrame"}, {"0", "Bear", "0", "3"}, {"1", "Hare", "0", "4"}});
    EXPECT_EQ(g_GetNpcTemplate(0), pFirst) << "template 0 was read a second time";
    auto npc = NewNpc();
    npc->Load(0, 1);
    EXPECT_STREQ(npc->m_szName, "Wolf");
    EXPECT_EQ(npc->m_nWalkFrames, 9);
    EXPECT_STREQ(g_GetNpcTemplate(1)->m_szName, "Hare") << "a template not read yet comes from the table as it is";
}

// Template 0 has a row with an empty Kind cell and template 5 has no row. Both still give a
// template, not null, with defaults in place of what is missing.
TEST_F(NpcTables, AMissingRowOrCellGivesTheColumnDefaults)
{
    LoadNpcSetting({{"Id", "Name", "Kind", "Stature"}, {"0", "Wolf", "", "7"}});
    const KNpcTemplate* pPresent = g_GetNpcTemplate(0);
    const KNpcTemplate* pMissing = g_GetNpcTemplate(5);
    ASSERT_TRUE(pPresent && pMissing);
    EXPECT_EQ(pPresent->m_nKind, 0);
    EXPECT_EQ(pPresent->m_nStature, 7);
    EXPECT_STREQ(pMissing->m_szName, "");
    EXPECT_EQ(pMissing->m_nTemplateId, 5);
    // Frame counts and speeds default to numbers above 0 and HorseType to -1; the others listed
    // here default to 0. The column name is kept for the failure message of the loop below.
    const struct
    {
        const char* pszField;
        int nValue;
        int nDefault;
    } cases[] = {
        {"Kind", pMissing->m_nKind, 0},           {"Camp", pMissing->m_nCamp, 0},
        {"Series", pMissing->m_nSeries, 0},       {"HeadImage", pMissing->m_nHeadImage, 0},
        {"ClientOnly", pMissing->m_bClientOnly, 0}, {"CorpseIdx", pMissing->m_nCorpseIdx, 0},
        {"DeathFrame", pMissing->m_nDeathFrames, 12}, {"WalkFrame", pMissing->m_nWalkFrames, 15},
        {"StandFrame", pMissing->m_nStandFrames, 15}, {"StandFrame1", pMissing->m_nStandFrames1, 15},
        {"RunFrame", pMissing->m_nRunFrames, 15}, {"HurtFrame", pMissing->m_nHurtFrames, 10},
        {"WalkSpeed", pMissing->m_nWalkSpeed, 5}, {"AttackSpeed", pMissing->m_nAttackFrames, 20},
        {"CastSpeed", pMissing->m_nCastFrames, 20}, {"RunSpeed", pMissing->m_nRunSpeed, 10},
        {"ArmorType", pMissing->m_nArmorType, 0}, {"HelmType", pMissing->m_nHelmType, 0},
        {"WeaponType", pMissing->m_nWeaponType, 0}, {"HorseType", pMissing->m_nHorseType, -1},
        {"RideHorse", pMissing->m_bRideHorse, 0}, {"Stature", pMissing->m_nStature, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.nValue, c.nDefault) << c.pszField;
}

TEST_F(NpcTables, ColumnsAreFoundByTheirWholeHeaderName)
{
    // A lookup by the beginning of the header would read StandFrame1 as StandFrame.
    LoadNpcSetting({{"Id", "StandFrame1", "StandFrame", "Name"}, {"0", "21", "17", "Wolf"}});
    // StandFrame1 stands to the left, so a search that took a matching beginning would stop there
    // and give 21 for StandFrame, not 17.
    const KNpcTemplate* pTemplate = g_GetNpcTemplate(0);
    EXPECT_EQ(pTemplate->m_nStandFrames, 17);
    EXPECT_EQ(pTemplate->m_nStandFrames1, 21);
    EXPECT_STREQ(pTemplate->m_szName, "Wolf");
}

// Valid ids run from 0 to MAX_NPC_TEMPLATE - 1. That last id gives a template although the table
// is just a header, so the limit is the cache's and not the table's height.
TEST_F(NpcTables, TemplateIdsOutsideTheCacheLeaveTheNpcAsItIs)
{
    LoadNpcSetting({{"Id", "Name", "Kind"}});
    EXPECT_EQ(g_GetNpcTemplate(-1), nullptr);
    EXPECT_EQ(g_GetNpcTemplate(MAX_NPC_TEMPLATE), nullptr);
    EXPECT_NE(g_GetNpcTemplate(MAX_NPC_TEMPLATE - 1), nullptr);
    auto npc = NewNpc();
    npc->m_nWalkFrames = 33;
    npc->m_nKind = kind_partner;
    npc->LoadTemplate(MAX_NPC_TEMPLATE);
    npc->ApplyTemplate(MAX_NPC_TEMPLATE + 1);
    EXPECT_EQ(npc->m_nWalkFrames, 33);
    EXPECT_EQ(npc->m_nKind, kind_partner);
}

// Shared by the tests of an ordinary NPC and of a player. The frame counts and speeds all differ
// from one another, so two swapped columns would show. AIParam2 to AIParam6 have no column.
const Rows g_WolfTable = {
    {"Id", "Name", "Kind", "Camp", "Series", "HeadImage", "ClientOnly", "CorpseIdx", "DeathFrame", "WalkFrame",
     "StandFrame", "StandFrame1", "NpcResType", "RunFrame", "HurtFrame", "WalkSpeed", "AttackSpeed", "CastSpeed",
     "RunSpeed", "ArmorType", "HelmType", "WeaponType", "HorseType", "RideHorse", "Stature", "AIMode", "AIParam1",
     "AIParam7", "ActiveRadius"},
    {"0", "Wolf", "0", "5", "1", "3", "0", "2", "14", "11", "13", "19", "Wolfish", "9", "8", "7", "16", "18", "21",
     "4", "5", "6", "2", "1", "30", "5", "40", "9", "200"},
};

TEST_F(NpcTables, AnOrdinaryNpcTakesTheWholeTemplateAndItsBaseValues)
{
    LoadNpcSetting(g_WolfTable);
    auto npc = NewNpc();
    // Life is not in the table: Load takes the maximum from the base value set here, so the
    // current life goes from 3 to 250.
    npc->m_nBaseLifeMax = 250;
    npc->m_nCurLife = 3;
    npc->Load(0, 0);
    EXPECT_EQ(npc->m_nLevel, 1) << "level 0 becomes 1";
    EXPECT_STREQ(npc->m_szName, "Wolf");
    EXPECT_STREQ(npc->m_szTemplateName, "Wolf");
    EXPECT_EQ(npc->m_nKind, kind_normal);
    EXPECT_EQ(npc->m_nCamp, camp_animal);
    EXPECT_EQ(npc->m_nCurCamp, camp_animal);
    EXPECT_EQ(npc->m_nSeries, 1);
    EXPECT_EQ(npc->m_nHeadImage, 3);
    EXPECT_EQ(npc->m_nCorpseIdx, 2);
    EXPECT_EQ(npc->m_nDeathFrames, 14);
    EXPECT_EQ(npc->m_nWalkFrames, 11);
    EXPECT_EQ(npc->m_nStandFrames, 13);
    EXPECT_EQ(npc->m_nStandFrames1, 19);
    EXPECT_EQ(npc->m_nRunFrames, 9);
    EXPECT_EQ(npc->m_nHurtFrames, 8);
    EXPECT_EQ(npc->m_nAttackFrames, 16);
    EXPECT_EQ(npc->m_nCastFrames, 18);
    EXPECT_EQ(npc->m_nBaseWalkSpeed, 7);
    EXPECT_EQ(npc->m_nBaseRunSpeed, 21);
    EXPECT_FLOAT_EQ(npc->m_fWalkSpeed, 7.0f) << "the current speeds come from the base speeds";
    EXPECT_FLOAT_EQ(npc->m_fRunSpeed, 21.0f);
    EXPECT_EQ(npc->m_nArmorType, 4);
    EXPECT_EQ(npc->m_nHelmType, 5);
    EXPECT_EQ(npc->m_nWeaponType, 6);
    EXPECT_EQ(npc->m_nHorseType, 2);
    EXPECT_EQ(npc->m_bRideHorse, 1);
    EXPECT_EQ(npc->m_nStature, 30);
    EXPECT_EQ(npc->m_nTemplateId, 0);
    EXPECT_EQ(npc->m_nCurLife, 250);
    EXPECT_EQ(npc->m_nCurLifeMax, 250);
    // Column AIParam1 lands in index 0 and AIParam7 in index 6. Mode 5 leaves the last one at the
    // table's 9.
    EXPECT_EQ(npc->m_nAiMode, 5);
    EXPECT_EQ(npc->m_nAiParam[0], 40);
    EXPECT_EQ(npc->m_nAiParam[1], 12) << "a missing AI parameter is 12";
    EXPECT_EQ(npc->m_nAiParam[6], 9);
    EXPECT_EQ(npc->m_nBaseActiveRadius, 200);
    EXPECT_EQ(npc->m_Path.m_nNpcIndex, npc->m_nIndex);
}

// With modes 11, 12 and 17 the 9 in AIParam7 gives way to the mode number, while mode 5 keeps it.
// An empty mode cell ends with 12, not 9.
TEST_F(NpcTables, SomeAiModesMakeTheLastParameterTheModeItself)
{
    const struct
    {
        const char* pszMode;
        int nParam7;
    } cases[] = {{"11", 11}, {"12", 12}, {"17", 17}, {"5", 9}, {"", 12}};
    for (const auto& c : cases)
    {
        // Each pass writes another row 0. Without this call the second pass would still get the
        // template cached with mode 11.
        g_ClearNpcTemplateCache();
        LoadNpcSetting({{"Id", "Name", "AIMode", "AIParam7"}, {"0", "Wolf", c.pszMode, "9"}});
        auto npc = NewNpc();
        npc->Load(0, 3);
        EXPECT_EQ(npc->m_nAiParam[6], c.nParam7) << "AIMode " << c.pszMode;
        EXPECT_EQ(npc->m_nLevel, 3);
    }
}

// A player takes walk and stand frames, walk speed, armor and weapon from the template. Its name,
// kind, camp, run speed, attack frames, horse and current life stay.
TEST_F(NpcTables, APlayerWearingATemplateKeepsWhoItIs)
{
    LoadNpcSetting(g_WolfTable);
    auto npc = NewNpc();
    npc->m_nKind = kind_player;
    std::strcpy(npc->m_szName, "Tharnel");
    npc->m_nCamp = camp_justice;
    // The table has 21, 16 and 2 for this value and the next two, so one taken from it by mistake
    // would be seen.
    npc->m_nBaseRunSpeed = 10;
    npc->m_nAttackFrames = 20;
    npc->m_nHorseType = -1;
    npc->m_nCurLife = 77;
    npc->LoadTemplate(0);
    EXPECT_STREQ(npc->m_szName, "Tharnel");
    EXPECT_EQ(npc->m_nKind, kind_player);
    EXPECT_EQ(npc->m_nCamp, camp_justice);
    EXPECT_EQ(npc->m_nBaseRunSpeed, 10);
    EXPECT_EQ(npc->m_nAttackFrames, 20);
    EXPECT_EQ(npc->m_nHorseType, -1);
    EXPECT_EQ(npc->m_nCurLife, 77) << "a player's values are not restored from its base values";
    EXPECT_EQ(npc->m_nWalkFrames, 11);
    EXPECT_EQ(npc->m_nStandFrames, 13);
    EXPECT_EQ(npc->m_nBaseWalkSpeed, 7);
    EXPECT_EQ(npc->m_nArmorType, 4);
    EXPECT_EQ(npc->m_nWeaponType, 6);
}

// The test loads no NPC table: for the two player templates the frames and speeds come from
// NpcSet, with stand, walk and run frames chosen by gender.
TEST_F(NpcTables, PlayerCharactersTakeTheBaseValuesOfTheirGender)
{
    WriteGameFile("\\settings\\npc\\player\\BaseValue.ini",
                  "[Male]\r\nStandFrame=16\r\nWalkFrame=14\r\nRunFrame=12\r\n"
                  "[Female]\r\nStandFrame=18\r\nWalkFrame=13\r\nRunFrame=11\r\n"
                  "[Common]\r\nWalkSpeed=4\r\nRunSpeed=9\r\nAttackFrame=17\r\nHurtFrame=7\r\n");
    {
        OutputCapture out(1);
        NpcSet.Init();
    }
    const struct
    {
        int nTemplate;
        int nStand, nWalk, nRun;
        const char* pszResType;
    } cases[] = {{NPC_TEMPLATE_MALE, 16, 14, 12, "MainMan"}, {NPC_TEMPLATE_FEMALE, 18, 13, 11, "MainLady"}};
    for (const auto& c : cases)
    {
        auto npc = NewNpc();
        npc->m_nKind = kind_player;
        npc->Load(c.nTemplate, 40);
        EXPECT_EQ(npc->m_nTemplateId, c.nTemplate);
        EXPECT_EQ(npc->m_nLevel, 40);
        EXPECT_EQ(npc->m_nStandFrames, c.nStand) << c.nTemplate;
        EXPECT_EQ(npc->m_nWalkFrames, c.nWalk) << c.nTemplate;
        EXPECT_EQ(npc->m_nRunFrames, c.nRun) << c.nTemplate;
        EXPECT_EQ(npc->m_nBaseWalkSpeed, 4);
        EXPECT_EQ(npc->m_nBaseRunSpeed, 9);
        EXPECT_EQ(npc->m_nAttackFrames, 17);
        EXPECT_EQ(npc->m_nHurtFrames, 7);
        char szType[32];
        KNpc::GetNpcResType(c.nTemplate, szType, sizeof(szType));
        EXPECT_STREQ(szType, c.pszResType);
    }
}

// Template 0 names its type itself. Template 1 has an empty cell and gets MainMan, the
// CharacterName in the first data row of the kinds table.
TEST_F(NpcTables, ARowWithoutACharacterTypeTakesTheFirstTypeOfTheKindsTable)
{
    LoadNpcSetting({{"Id", "Name", "NpcResType"}, {"0", "Wolf", "Wolfish"}, {"1", "Scarecrow", ""}});
    LoadNpcKinds({{"CharacterName", "CharacterType"}, {"MainMan", "SpecialNpc"}, {"Wolfish", "NormalNpc"}});
    char szType[32];
    KNpc::GetNpcResType(0, szType, sizeof(szType));
    EXPECT_STREQ(szType, "Wolfish");
    KNpc::GetNpcResType(1, szType, sizeof(szType));
    EXPECT_STREQ(szType, "MainMan");
}

// Skill 41 has to be in the NPC's list and learned before it can be active. The object returned is
// the one for the current level, 3, not for the learned level, 2.
TEST_F(NpcTables, TheActiveSkillIsTheLearnedSkillAtItsCurrentLevel)
{
    // A failed ASSERT returns from the test at once; the guard clears the global skill table on
    // that way out too.
    tq::AtScopeEnd clear([] { g_OrdinSkillsSetting.Clear(); });
    WriteGameFile("\\settings\\Skills.txt", "SkillName\tSkillId\tSkillStyle\r\nclaw\t41\t0\r\n");
    ASSERT_TRUE(g_OrdinSkillsSetting.Load("\\settings\\Skills.txt"));
    ASSERT_EQ(g_SkillManager.Init(), 1);
    auto npc = NewNpc();
    // A reference into the list, so the later write to btLevel changes the NPC. The entry is the
    // fourth, so the skill has to be found by its id and not taken from the front.
    KSkillListEntry& entry = npc->m_SkillList.m_Skills[3];
    entry.nSkillId = 41;
    entry.btCurrentLevel = 3;
    npc->m_nActiveSkill = 41;
    EXPECT_EQ(npc->GetActiveSkillObj(), nullptr) << "not learned";
    entry.btLevel = 2;
    KSkill* pSkill = npc->GetActiveSkillObj();
    ASSERT_NE(pSkill, nullptr);
    EXPECT_EQ(pSkill->GetSkillId(), 41);
    EXPECT_EQ(pSkill->m_nLevel, 3);
    npc->m_nActiveSkill = 42;
    EXPECT_EQ(npc->GetActiveSkillObj(), nullptr) << "not in the list";
}

TEST_F(NpcTables, WithoutItsFilesTheSetKeepsItsDefaults)
{
    OutputCapture out(1);
    NpcSet.Init();
    // A missing PKSet.ini has rates of its own.
    EXPECT_EQ(SetValues(), (std::vector<int>{15, 15, 15, 15, 15, 15, 5, 10, 20, 12, 70, 20}));
}

// The generated game folder holds the tables the start-up loads.
class GeneratedNpcTables : public tq::GeneratedGameFolder
{
protected:
    // The cache has to be cleared as well as the tables, because a cached template stays when its
    // table changes and would reach the next test.
    void TearDown() override
    {
        g_NpcSetting.Clear();
        g_NpcKindSetting.Clear();
        g_ClearNpcTemplateCache();
        tq::GeneratedGameFolder::TearDown();
    }
};

// Takes each template of the table and both player templates through Load, and compares the type
// named for it with the resource node the NPC ends up with.
TEST_F(GeneratedNpcTables, EveryTemplateAndBothPlayersWearACharacterTypeOfTheResourceTables)
{
    ASSERT_TRUE(g_NpcSetting.Load("\\settings\\NpcS.txt"));
    ASSERT_TRUE(g_NpcKindSetting.Load("\\settings\\npcres\\NpcKinds.txt"));
    ASSERT_TRUE(g_NpcResList.Init());
    g_ClearNpcTemplateCache();
    // Names in the table are TCVN3 bytes, so the expected UTF-8 text is converted before it is
    // compared.
    EXPECT_EQ(std::string(g_GetNpcTemplate(4)->m_szName), tq::Tcvn3(u8"Sói xám"));
    EXPECT_EQ(g_GetNpcTemplate(4)->m_nCamp, camp_animal);
    EXPECT_EQ(g_GetNpcTemplate(0)->m_nKind, kind_dialoger);
    std::vector<int> templates = {NPC_TEMPLATE_MALE, NPC_TEMPLATE_FEMALE};
    // Row 1 is the header and template n is row n + 2, so a table of height 10 has templates 0 to
    // 8.
    for (int nTemplate = 0; nTemplate + 2 <= g_NpcSetting.GetHeight(); ++nTemplate)
        templates.push_back(nTemplate);
    for (int nTemplate : templates)
    {
        auto npc = NewNpc();
        npc->Load(nTemplate, 1);
        char szType[NPC_RES_NAME_SIZE];
        KNpc::GetNpcResType(nTemplate, szType, sizeof(szType));
        const KNpcResNode* pNode = npc->m_Res.GetNode();
        ASSERT_NE(pNode, nullptr) << "template " << nTemplate << " type " << szType;
        EXPECT_STREQ(pNode->GetName(), szType);
    }
    char szDefault[NPC_RES_NAME_SIZE];
    KNpc::GetNpcResType(7, szDefault, sizeof(szDefault));
    EXPECT_STREQ(szDefault, "MainMan") << "a template without a type wears the first one";
}

// m_nFeatureNpc holds the template whose look is worn. ChangeFeature(0) puts that look on and
// ChangeFeature(1) goes back to the character's own.
TEST_F(GeneratedNpcTables, APlayerWearsAnotherLookAndReturnsToItsOwn)
{
    ASSERT_TRUE(g_NpcSetting.Load("\\settings\\NpcS.txt"));
    ASSERT_TRUE(g_NpcKindSetting.Load("\\settings\\npcres\\NpcKinds.txt"));
    ASSERT_TRUE(g_NpcResList.Init());
    {
        OutputCapture out(1);
        NpcSet.Init();
    }
    g_ClearNpcTemplateCache();
    auto npc = NewNpc();
    npc->m_nKind = kind_player;
    npc->Load(NPC_TEMPLATE_MALE, 10);
    std::strcpy(npc->m_szName, "Tharnel");
    ASSERT_STREQ(npc->m_Res.GetNode()->GetName(), "MainMan");
    npc->m_nFeatureNpc = 4;
    npc->ChangeFeature(0);
    EXPECT_STREQ(npc->m_Res.GetNode()->GetName(), "GreyWolf");
    EXPECT_STREQ(npc->m_szName, "Tharnel");
    EXPECT_EQ(npc->m_nKind, kind_player);
    EXPECT_EQ(npc->m_nWalkFrames, g_GetNpcTemplate(4)->m_nWalkFrames);
    EXPECT_EQ(npc->m_nBaseWalkSpeed, g_GetNpcTemplate(4)->m_nWalkSpeed);
    // On the way back the frames and the walk speed have to come from NpcSet again and not from
    // template 4; index 0 is the male entry.
    npc->ChangeFeature(1);
    EXPECT_STREQ(npc->m_Res.GetNode()->GetName(), "MainMan");
    EXPECT_EQ(npc->m_nWalkFrames, NpcSet.m_nWalkFrame[0]);
    EXPECT_EQ(npc->m_nStandFrames, NpcSet.m_nStandFrame[0]);
    EXPECT_EQ(npc->m_nBaseWalkSpeed, NpcSet.m_nWalkSpeed);
    EXPECT_EQ(npc->m_nAttackFrames, NpcSet.m_nAttackFrame);
}

TEST_F(GeneratedNpcTables, TheSetReadsThePlayersBaseValuesAndThePkRates)
{
    OutputCapture out(1);
    NpcSet.Init();
    EXPECT_NE(out.Text().find("Init KNpcSet\n"), std::string::npos);
    // Walk speed 5, run speed 10 and hurt frames 12 equal the defaults of a set without files. The
    // other nine values differ from them and show that the files were read.
    EXPECT_EQ(SetValues(), (std::vector<int>{16, 18, 14, 14, 12, 12, 5, 10, 16, 12, 50, 10}));
}
}
