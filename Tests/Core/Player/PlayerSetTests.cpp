/*
 * Checks the player tables that g_PlayerSet.Init reads from a game folder, the lookups made on
 * them, and a player's task values. PlayerTables writes six small files whose numbers are easy to
 * trace, and its tests call Init before they ask for values. Init fails when one of the files is
 * missing, and it resets the players part of the way through, so the place of a file in the list
 * matters. The last fixture runs the same start on a generated game folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "GameFolder.h"
#include "KIniFile.h"
#include "Player/KPlayer.h"
#include "Player/KPlayerSet.h"
#include "LooseGameFolder.h"

namespace
{
const char kDir[] = "\\settings\\npc\\player\\";

// AMissingFileStopsTheStartAtOnce relies on this order: the first four files are read before the
// players are reset, the last two after. Some rows and cells are missing, such as T2 of level 2,
// and the tests expect defaults for them.
const std::pair<std::string, std::string> kFiles[] = {
    {"level_exp.txt", "Level\tExp\tT0\tT1\tT2\r\n1\t100\t0\t7\t9\r\n2\t250\t0\t8\r\n3\t600\r\n"},
    {"level_add.txt", "S\tc2\tc3\tc4\tc5\tc6\tc7\tc8\tc9\tc10\tc11\tc12\tc13\tc14\tc15\tc16\r\n"
                      "metal\t12\t2\t3\t6\t14\t1\t2\t9\t10\t20\t30\t40\t50\t15\t16\r\n"
                      "wood\t10\t2\t2\t8\t12\t1\t3\t3\t10\t20\t10\t10\t10\t5\t5\r\n"},
    {"magic_level_exp.txt", "SkillId\tLEVEL1\tLEVEL10\tLEVEL2\r\n10\t5\t6\t7\r\n1\t999999\t1000000\t3\r\n"},
    {"level_lead_exp.txt", "Level\tExp\tMembers\r\n1\t100\t2\r\n2\t400\t3\r\n3\t900\r\n"},
    {"NewPlayerBaseAttribute.ini", "[metal]\r\nStrength=35\r\nDexterity=25\r\nVitality=24\r\nEngergy=15\r\n"
                                   "[earth]\r\nStrength=30\r\nLucky=3\r\n"},
    {"stamina.ini", "[stamina]\r\nKillRunSub=20\r\n"},
};

// Small tables of the test's own: levels 1..3 with TransLife columns, two series rows, skills 1 and
// 10 (whose names begin alike), three leadership rows.
class PlayerTables : public tq::LooseGameFolder
{
protected:
    void SetUp() override
    {
        tq::LooseGameFolder::SetUp();
        // Written anew for each test, so a file taken away by one test is back for the next.
        for (const auto& file : kFiles)
            Write(file.first, file.second);
    }
    void Write(const std::string& name, const std::string& text) { WriteGameFile(kDir + name, text); }
    void Remove(const std::string& name) { RemoveGameFile(kDir + name); }
};
}

TEST_F(PlayerTables, LevelsSeriesAndResistances)
{
    ASSERT_EQ(g_PlayerSet.Init(), 1);
    // The result is the Exp cell plus the column for transLife: 100 + 7 = 107, 100 + 9 = 109, 250
    // + 8 = 258. A missing cell adds nothing, which gives 600 for level 3, and a transLife of -1
    // or above 9 gives the plain Exp. Level 4 has no row, and 0 and 201 are out of range, so these
    // three give 0.
    struct Case
    {
        int level, transLife, exp;
    } cases[] = {{1, 0, 100}, {1, 1, 107}, {1, 2, 109}, {2, 1, 258}, {3, 9, 600}, {0, 0, 0}, {201, 0, 0},
                 {4, 0, 0},   {1, 10, 100}, {1, 255, 100}, {1, -1, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(g_PlayerSet.GetLevelExp(c.level, c.transLife), c.exp) << c.level << ", " << c.transLife;

    EXPECT_EQ(g_PlayerSet.GetLifePerVitality(0), 14);
    EXPECT_EQ(g_PlayerSet.GetStaminaPerVitality(0), 1);
    EXPECT_EQ(g_PlayerSet.GetManaPerEnergy(1), 3);
    EXPECT_EQ(g_PlayerSet.GetManaPerEnergy(2), 0) << "a series without its row";
    EXPECT_EQ(g_PlayerSet.GetLifePerVitality(5), 0);
    EXPECT_EQ(g_PlayerSet.GetLifePerLevel(0), 12);
    EXPECT_EQ(g_PlayerSet.GetStaminaPerLevel(1, 0), 3);
    EXPECT_EQ(g_PlayerSet.GetStaminaPerLevel(2, 0), 0);
    // 16 is the last cell of the metal row and wood has 5 there, so here the second argument is
    // the series and the first picks the column.
    EXPECT_EQ(g_PlayerSet.GetSeriesValue15(1, 0), 16);
    // A percentage of the level: 50 * 10 / 100 = 5 with metal's cell of 10.
    EXPECT_EQ(g_PlayerSet.GetLevelResist1(0, 50), 5);
    EXPECT_EQ(g_PlayerSet.GetLevelResist5(0, 7), 3) << "7 * 50 / 100, truncated";
    EXPECT_EQ(g_PlayerSet.GetLevelResist1(0, 201), 0);
    EXPECT_EQ(g_PlayerSet.GetLevelResist1(-1, 10), 0);
}

TEST_F(PlayerTables, SkillLevelsLeadershipAndStartingValues)
{
    ASSERT_EQ(g_PlayerSet.Init(), 1);
    EXPECT_EQ(g_PlayerSet.GetMagicLevelExp(1, 1), 9999990) << "999999 is still in tenths";
    EXPECT_EQ(g_PlayerSet.GetMagicLevelExp(1, 10), 1000000) << "above 999999 as it is";
    // The cell holds 3 and is multiplied by ten. LEVEL10 stands before LEVEL2 in the file, so the
    // column is found by its name, not by its position.
    EXPECT_EQ(g_PlayerSet.GetMagicLevelExp(1, 2), 30);
    EXPECT_EQ(g_PlayerSet.GetMagicLevelExp(10, 1), 50) << "skill 10's own row, not skill 1's";
    // There is no row for skill 2 and no column LEVEL3; both give 0.
    EXPECT_EQ(g_PlayerSet.GetMagicLevelExp(2, 1), 0);
    EXPECT_EQ(g_PlayerSet.GetMagicLevelExp(1, 3), 0);

    // The search starts at the hint and goes upward: with 50 points, hint 0 gives level 1 but hint
    // 2 gives 2. Zero points give level 1 even with hint 5. Reaching a row's Exp leads to the next
    // level, so 100 is level 2 and 899 is still level 3. Past 900 no further row stops the search,
    // and it ends at level 100.
    struct Case
    {
        int exp, hint, level;
    } leads[] = {{0, 5, 1}, {50, 0, 1}, {100, 0, 2}, {450, 0, 3}, {899, 0, 3}, {350, 1, 2}, {50, 2, 2},
                 {450, 2, 3}, {5000, 100, 100}, {5000, 0, 100}};
    for (const Case& c : leads)
        EXPECT_EQ(g_PlayerSet.GetLeadLevel(c.exp, c.hint), c.level) << c.exp << ", hint " << c.hint;
    EXPECT_EQ(g_PlayerSet.GetLeadLevelExp(2), 400);
    EXPECT_EQ(g_PlayerSet.GetLeadLevelExp(0), 0);
    EXPECT_EQ(g_PlayerSet.GetLeadLevelExp(101), 0);
    EXPECT_EQ(g_PlayerSet.GetLeadLevelMemberCount(2), 3);
    EXPECT_EQ(g_PlayerSet.GetLeadLevelMemberCount(3), 1) << "a missing cell is one member";
    EXPECT_EQ(g_PlayerSet.GetLeadLevelMemberCount(0), 1);
    // 0 points are level 1 with 2 members; 150 points are level 2 with 3.
    EXPECT_EQ(g_PlayerSet.GetLeadMemberCountByExp(0), 2);
    EXPECT_EQ(g_PlayerSet.GetLeadMemberCountByExp(150), 3);

    const KPlayerSet::KBaseAttribute* metal = g_PlayerSet.GetBaseAttribute(0);
    ASSERT_NE(metal, nullptr);
    EXPECT_EQ(metal->nEnergy, 15) << "the key is spelt Engergy";
    // The metal section has no Lucky key, so the default 10 holds; earth, series 4, sets 3. Series
    // 5 does not exist and gives a null pointer.
    EXPECT_EQ(metal->nLucky, 10);
    EXPECT_EQ(g_PlayerSet.GetBaseAttribute(4)->nLucky, 3);
    EXPECT_EQ(g_PlayerSet.GetBaseAttribute(5), nullptr);
    const KStaminaRules& stamina = g_PlayerSet.m_Stamina;
    // KillRunSub is the one key in the stamina file; the three values below are defaults.
    EXPECT_EQ(stamina.nKillRunSub, 20);
    EXPECT_EQ(stamina.nNormalAdd, 1);
    EXPECT_EQ(stamina.nTongWarRunSub, 8);
    EXPECT_EQ(stamina.nSitAdd, 10);
}

TEST_F(PlayerTables, AMissingFileStopsTheStartAtOnce)
{
    for (size_t i = 0; i < sizeof(kFiles) / sizeof(kFiles[0]); ++i)
    {
        const std::string& file = kFiles[i].first;
        Remove(file);
        // 77 serves as a marker: it turns to 0 if Init gets as far as resetting the players before
        // it fails.
        Player[CLIENT_PLAYER_INDEX].m_nExp = 77;
        EXPECT_EQ(g_PlayerSet.Init(), 0) << file;
        // The players are reset after the leadership table, before the starting attributes.
        EXPECT_EQ(Player[CLIENT_PLAYER_INDEX].m_nExp, i >= 4 ? 0 : 77) << file;
        // Put back before the next round, so one file at a time is missing and the last Init finds
        // them all.
        Write(file, kFiles[i].second);
    }
    EXPECT_EQ(g_PlayerSet.Init(), 1);
}

TEST_F(PlayerTables, TheStartResetsBothPlayers)
{
    for (KPlayer& player : Player)
    {
        // Values that differ from the starting ones, so the checks below show a reset and not an
        // untouched player.
        player.m_nExp = 5;
        player.m_nLeadLevel = 9;
    }
    ASSERT_EQ(g_PlayerSet.Init(), 1);
    for (int i = 0; i < MAX_PLAYER; ++i)
    {
        const KPlayer& player = Player[i];
        EXPECT_EQ(player.GetPlayerIndex(), i);
        EXPECT_EQ(player.m_Node.m_nIndex, i);
        EXPECT_EQ(player.m_nExp, 0);
        // This is level 1 of level_exp.txt, so that table must be read before the players are
        // reset.
        EXPECT_EQ(player.m_nNextLevelExp, 100);
        EXPECT_EQ(player.m_nLeadLevel, 1);
        EXPECT_EQ(player.m_nClickCounter, 5);
        EXPECT_STREQ(player.m_szSpeakerName, "Elmsworn");
        EXPECT_EQ(player.m_nDisplayOption[0], 1);
        EXPECT_EQ(player.m_nDisplayOption[1], 1);
        EXPECT_EQ(player.m_nDisplayOption[2], 0);
    }
}

TEST(PlayerTask, TextsValuesAndTheSpecialIds)
{
    KPlayer& player = Player[0];
    KPlayerTask& task = player.m_cTask;
    // Player[0] is global and no fixture resets it here, so the test clears the tasks at both ends
    // and sets the special values back to 0 itself.
    task.Clear();
    task.SetTaskText(player, 5, "fifteen letters");
    EXPECT_STREQ(task.GetTaskText(5), "fifteen letters") << "15 characters fit";
    EXPECT_EQ(task.GetTaskValue(5), 0);
    task.SetTaskText(player, 6, "12");
    task.SetTaskText(player, 6, "1234567890123456");
    EXPECT_EQ(task.GetTaskValue(6), 12) << "a 16-character text is ignored";
    // Ids 516 and 513 lie above the last task slot, 511, and go to fields of the player. 512
    // belongs to neither and reads as 0 and an empty text.
    task.SetTaskText(player, 516, "7");
    EXPECT_EQ(player.m_nSpecialValue516, 7);
    EXPECT_TRUE(player.IsSpecialValueSet());
    task.SetTaskText(player, 513, "-3");
    EXPECT_EQ(player.m_nSpecialValue513, -3);
    task.SetTaskText(player, 600, "9");
    task.SetTaskText(player, 512, "9");
    task.SetTaskText(player, -1, "9");
    EXPECT_EQ(task.GetTaskValue(512), 0);
    EXPECT_STREQ(task.GetTaskText(512), "");
    task.SetTaskValue(511, -42);
    EXPECT_EQ(task.GetTaskValue(511), -42);
    // Temporary values have slots up to 99; a text for 100 is ignored.
    task.SetTempText(99, "8");
    task.SetTempText(100, "8");
    EXPECT_EQ(task.GetTempValue(99), 8);
    EXPECT_EQ(task.GetTempValue(100), 0);
    task.Clear();
    EXPECT_EQ(task.GetTaskValue(511), 0);
    EXPECT_EQ(task.GetTempValue(99), 0);
    player.m_nSpecialValue516 = player.m_nSpecialValue513 = 0;
}

namespace
{
class GeneratedPlayerTables : public tq::GeneratedGameFolder
{
};
}

TEST_F(GeneratedPlayerTables, TheGameFolderHasEveryTable)
{
    ASSERT_EQ(g_PlayerSet.Init(), 1);
    // Level 200 with transLife 9 is the far corner of the table: level 201 gives 0, and a
    // transLife of 10 adds nothing.
    EXPECT_GT(g_PlayerSet.GetLevelExp(200, 9), g_PlayerSet.GetLevelExp(199, 9));
    EXPECT_GT(g_PlayerSet.GetLeadLevelExp(100), 0);
    for (int series = 0; series < KPlayerSet::SERIES; ++series)
    {
        EXPECT_GT(g_PlayerSet.GetLifePerVitality(series), 0) << series;
        EXPECT_GT(g_PlayerSet.GetBaseAttribute(series)->nStrength, 0) << series;
    }
    // Ten files, NewPlayerIni00.ini to NewPlayerIni09.ini. The default is 0, so a missing key
    // fails the check just as a missing file does.
    for (int i = 0; i < 10; ++i)
    {
        char szFile[64];
        std::snprintf(szFile, sizeof(szFile), "\\settings\\npc\\player\\NewPlayerIni%02d.ini", i);
        KIniFile ini;
        ASSERT_TRUE(ini.Load(szFile)) << szFile;
        int nValue = 0;
        ini.GetInteger("ROLE", "iinside", 0, &nValue);
        EXPECT_GT(nValue, 0) << szFile;
    }
}
