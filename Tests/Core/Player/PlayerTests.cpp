/*
 * Feeds hand-built server messages to the core and checks what they leave in the global Player and
 * Npc slots and which notices reach the client callback. The fixture writes small tables, loads
 * them and adds one NPC. Message 68 then ties that NPC to the local player, and most tests begin
 * with it because level-ups, experience, attribute changes and turning act on the bound NPC.
 * Expected numbers follow from the bytes in PlayerData and the rows written in SetUp, so a change
 * to either shifts the sums in many tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "CoreNotify.h"
#include "CoreOperations.h"
#include "FileNameId.h"
#include "Player/KPlayerSet.h"
#include "KUiObject.h"
#include "KUiSystemMessage.h"
#include "ProtocolTest.h"
#include "RecordingClientCallback.h"
#include "TextBytes.h"

namespace
{
const std::uint32_t kServerId = 4242;

// The local player's tables and starting attributes in the test's folder, its record empty, and
// an NPC of the server's id that message 68 can bind.
class PlayerCore : public ProtocolTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the file writes, the NPC and the message calls below
        // all rely on what it prepares.
        ProtocolTest::SetUp();
        const std::string dir = "\\settings\\npc\\player\\";
        // Level 3 has no T cells, so its extra experience counts as 0 and a TransLife 1 character
        // still needs just 700 there. Level 2 with TransLife 1 needs 300 + 60.
        WriteGameFile(dir + "level_exp.txt", "Level\tExp\tT0\tT1\r\n1\t100\t0\t50\r\n2\t300\t0\t60\r\n3\t700\r\n");
        // Metal: 10 life and 1 stamina per vitality, 4 mana per energy, resistances 10..50 per 100 levels.
        WriteGameFile(dir + "level_add.txt", "S\tc2\tc3\tc4\tc5\tc6\tc7\tc8\tc9\tc10\tc11\tc12\tc13\tc14\r\n"
                                             "metal\t0\t0\t0\t0\t10\t1\t4\t0\t100\t200\t300\t400\t500\r\n");
        WriteGameFile(dir + "magic_level_exp.txt", "SkillId\tLEVEL1\r\n");
        // The lead experience of 150 in PlayerData passes the 100 of level 1 but not the 400 of
        // level 2, which gives lead level 2 with 400 as the next goal.
        WriteGameFile(dir + "level_lead_exp.txt", "Level\tExp\r\n1\t100\r\n2\t400\r\n");
        WriteGameFile(dir + "NewPlayerBaseAttribute.ini", "[metal]\r\n");
        WriteGameFile(dir + "stamina.ini", "[stamina]\r\n");
        // Series 0, female: file 01.
        WriteGameFile(dir + "NewPlayerIni01.ini", "[ROLE]\r\nipower=30\r\niagility=21\r\niouter=25\r\niinside=14\r\n");
        // Init reads the tables, so every file it needs must be written above this line.
        ASSERT_EQ(g_PlayerSet.Init(), 1);
        m_nNpc = AddServerNpc(5800, 21800, kServerId);
        // The player's id is derived from this name when message 68 binds the NPC, so the name has
        // to be set before any test receives it.
        std::strcpy(Npc[m_nNpc].m_szName, "Hero");
        g_pClientCallback = &m_Callback;
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture and dies with it, while the pointer is global.
        // Clearing it first also keeps the clean-up below from adding notices.
        g_pClientCallback = nullptr;
        // Player is a global array that outlives the fixture, so items, money and the bound NPC
        // index would otherwise leak into the next test.
        Me().m_ItemList.RemoveAll();
        Me().Release();
        ProtocolTest::TearDown();
    }

    static KPlayer& Me() { return Player[CLIENT_PLAYER_INDEX]; }

    // Message 68: a level-2 metal woman with 500 life, 80 stamina, 300 mana, strength 41,
    // dexterity 26, vitality 25, energy 15, 1234 carried and 5678 stored.
    static tq::MessageBuilder PlayerData(std::uint32_t serverId = kServerId, int nTransLife = 1)
    {
        // The type byte and the fields add up to 91 bytes, with the server id in bytes 1 to 4. The
        // tests on cut and damaged data depend on both facts.
        tq::MessageBuilder m(68);
        m.U32(serverId).U8(2).U8(1).U8(0).U8(0).I32(500).I32(80).I32(300).I32(0);
        // In order: free attribute points, free skill points, strength, dexterity, vitality,
        // energy, luck, experience, TransLife level and lead experience.
        m.U16(3).U16(4).U16(41).U16(26).U16(25).U16(15).U16(7).I32(120).U8(nTransLife).I32(150);
        // The leading 0xFF is read as faction -1, meaning no current faction, while the 2 and the
        // 3 after it still give the first faction and the number of factions joined.
        m.U8(0xFF).U8(2).I32(3).I32(99).I32(17).U16(61).U16(62).I32(63).I32(1234).I32(5678).I32(8).U8(2).I32(777);
        return m.Zeros(4);
    }
    static std::string LevelUp(int bNew, int nLevel, int nPoints, int nSkillPoints)
    {
        // The points are new totals, not gains: a player who holds 3 and receives 5 is told of 2.
        // The last three values are the new maximum life, stamina and mana.
        return tq::MessageBuilder(107).I32(bNew).U8(nLevel).I32(0).I32(nPoints).I32(nSkillPoints).I32(600).I32(90).I32(
            350).Bytes();
    }
    std::vector<std::string> SystemTexts() const
    {
        // Texts keep the order in which the core raised them, which the level-up test compares as
        // a whole list.
        std::vector<std::string> texts;
        for (const auto& note : m_Callback.Notices(CORENOTIFY_SYSTEM_MESSAGE))
            texts.push_back(note.As<KUiSystemMessage>(0).szText);
        return texts;
    }

    // Index into Npc of the body that message 68 can bind. It differs from kServerId, the id by
    // which the server names the same NPC.
    int m_nNpc = 0;
    tq::RecordingClientCallback m_Callback;
};
}

TEST_F(PlayerCore, PlayerDataBindsTheNpcAndSetsThePlayerUp)
{
    // The 9 here and in the next line stands for leftovers of an earlier session. Without them the
    // checks for 0 at the end would pass even if nothing were reset.
    Me().m_cTask.SetTaskValue(3, 9);
    Me().m_cAutoPlay.m_Work.nKeptTarget = 9;
    Receive(PlayerData().Bytes());
    KPlayer& me = Me();
    const KNpc& npc = Npc[m_nNpc];
    ASSERT_EQ(me.m_nIndex, m_nNpc);
    EXPECT_EQ(me.m_dwID, g_FileName2Id("Hero"));
    EXPECT_EQ(me.m_bEntered, 1);
    EXPECT_EQ(npc.m_nKind, kind_player);
    EXPECT_EQ(npc.m_nPlayerIndex, CLIENT_PLAYER_INDEX);
    EXPECT_EQ(npc.m_nLevel, 2);
    EXPECT_EQ(npc.m_nGender, 1);
    EXPECT_EQ(npc.m_nSeries, 0);
    EXPECT_EQ(me.m_nAttributePoint, 3);
    EXPECT_EQ(me.m_nSkillPoint, 4);
    EXPECT_EQ(me.m_nBaseStrength, 41);
    EXPECT_EQ(me.m_nCurStrength, 41);
    EXPECT_EQ(me.m_nCurEnergy, 15);
    EXPECT_EQ(me.m_nLucky, 7);
    EXPECT_EQ(npc.m_nWeaponDamage[0], 10) << "strength / 4";
    EXPECT_EQ(npc.m_nWeaponDamage[1], 10);
    EXPECT_EQ(npc.m_nEnergyDamage, 15);
    EXPECT_EQ(npc.m_nBaseAttackRating, 6 * 26 - 28);
    EXPECT_EQ(npc.m_nBaseDefense, 8);
    EXPECT_EQ(me.m_nExp, 120);
    EXPECT_EQ(npc.m_btTransLife, 1);
    EXPECT_EQ(me.m_nNextLevelExp, 300 + 60) << "level 2 with TransLife 1";
    EXPECT_EQ(me.m_nLeadExp, 150);
    EXPECT_EQ(me.m_nLeadLevel, 2);
    EXPECT_EQ(me.m_nNextLevelLeadExp, 400);
    EXPECT_EQ(me.GetFaction(), -1);
    EXPECT_EQ(me.m_cFaction.m_nFirstFaction, 2);
    EXPECT_EQ(me.m_cFaction.m_nFactionCount, 3);
    EXPECT_EQ(me.m_nDataValue[2], 63);
    EXPECT_EQ(npc.m_nNpcDataValue, 99) << "the NPC value of the player data, which the chat pad reads";
    EXPECT_EQ(me.m_cChatRoom.m_nRoomId, 17);
    EXPECT_EQ(me.m_ItemList.GetEquipmentMoney(), 1234);
    EXPECT_EQ(me.m_ItemList.GetRepositoryMoney(), 5678);
    EXPECT_EQ(me.m_nExtraValue1, 8);
    EXPECT_EQ(me.m_nExtraValue2, 2);
    EXPECT_EQ(me.m_nTongJoinTime, 777);
    EXPECT_EQ(npc.m_nCurLifeMax, 500);
    EXPECT_EQ(npc.m_nCurStaminaMax, 80);
    EXPECT_EQ(npc.m_nCurManaMax, 300);
    EXPECT_EQ(npc.m_nBaseFireResist, 2) << "level 2 * 100 / 100";
    // The same rule as for fire with the last column of the metal row: 2 * 500 / 100 = 10.
    EXPECT_EQ(npc.m_nBasePhysicsResist, 10);
    EXPECT_EQ(npc.m_nCurColdResistMax, 75);
    // Neither this speed nor the vision radius below appears in the files of SetUp, so both must
    // come from the core's own defaults.
    EXPECT_EQ(npc.m_fRunSpeed, 10.0f);
    EXPECT_EQ(npc.m_nVisionRadius, 240);
    EXPECT_EQ(me.m_cTask.GetTaskValue(3), 0) << "the task values start anew";
    EXPECT_EQ(me.m_cAutoPlay.m_Work.nKeptTarget, 0) << "and automatic play";
    const auto notes = m_Callback.Notices(CORENOTIFY_PLAYER_BASE_INFO);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].n[1], 0);
    EXPECT_EQ(notes[0].n[2], 0);
}

TEST_F(PlayerCore, PlayerDataForAnNpcNotYetArrivedBindsNothing)
{
    // Recognisable amounts show that the message is dropped as a whole: had its money been taken
    // over, 1234 would replace the 11.
    Me().m_ItemList.SetMoney(11, 22, 0);
    Receive(PlayerData(kServerId + 1).Bytes());
    Receive(PlayerData(0).Bytes());
    EXPECT_EQ(Me().m_nIndex, 0);
    EXPECT_EQ(Me().m_bEntered, 0);
    EXPECT_EQ(Npc[0].m_nKind, kind_normal) << "slot 0 is never the player's";
    EXPECT_EQ(Npc[m_nNpc].m_nKind, kind_normal);
    EXPECT_EQ(Me().m_ItemList.GetEquipmentMoney(), 11);
    EXPECT_TRUE(m_Callback.Notices(CORENOTIFY_PLAYER_BASE_INFO).empty());
}

TEST_F(PlayerCore, CutLongAndDamagedPlayerDataChangeNothingOrStayInside)
{
    const std::string whole = PlayerData().Bytes();
    ASSERT_EQ(whole.size(), 91u);
    Receive(whole.substr(0, 90));
    // One byte too many is refused just like one byte too few, so the length check is for equality
    // and not for a minimum.
    Receive(whole + '\0');
    Receive(whole.substr(0, 5));
    EXPECT_EQ(Me().m_nIndex, 0) << "only a message of 91 bytes is handled";

    // Any bytes with the NPC's id: the series and the TransLife level stay inside their tables.
    std::srand(68);
    // The seed is fixed, so a failing round can be repeated with the same bytes.
    for (int round = 0; round < 64; ++round)
    {
        std::string damaged = whole;
        // Damage starts after the type byte and the server id. The message therefore still finds
        // its NPC, and each round reaches the code that uses the random series and TransLife level
        // as table indexes.
        for (size_t i = 5; i < damaged.size(); ++i)
            damaged[i] = static_cast<char>(std::rand());
        Receive(damaged);
        ASSERT_EQ(Me().m_nIndex, m_nNpc);
        EXPECT_GE(Npc[m_nNpc].m_nSeries, 0);
        EXPECT_LT(Npc[m_nNpc].m_nSeries, 5);
        EXPECT_LE(Npc[m_nNpc].m_btTransLife, 9);
        EXPECT_EQ(Me().m_nNextLevelExp, g_PlayerSet.GetLevelExp(Npc[m_nNpc].m_nLevel, Npc[m_nNpc].m_btTransLife));
    }
}

TEST_F(PlayerCore, PlayerDataAgainMovesThePlayerToItsNewNpc)
{
    Receive(PlayerData().Bytes());
    // The second NPC must exist before its message arrives, because a message for an unknown id
    // binds nothing.
    const int nOther = AddServerNpc(5810, 21810, kServerId + 7);
    Receive(PlayerData(kServerId + 7).Bytes());
    EXPECT_EQ(Me().m_nIndex, nOther);
    EXPECT_EQ(Npc[nOther].m_nPlayerIndex, CLIENT_PLAYER_INDEX);
    EXPECT_EQ(Npc[m_nNpc].m_nPlayerIndex, 0) << "the old body is no longer the player's";
}

TEST_F(PlayerCore, TaskBonusesRaiseTheAttributesOnEveryRebuild)
{
    Receive(PlayerData().Bytes());
    KPlayer& me = Me();
    // Task value 64 switches the bonuses on. Values 67 and 68 each pack two of them as first *
    // 10000 + second: 120003 is 12 strength and 3 dexterity, 50002 is 5 vitality and 2 energy.
    me.m_cTask.SetTaskText(me, 64, "1");
    me.m_cTask.SetTaskText(me, 67, "120003");
    me.m_cTask.SetTaskText(me, 68, "50002");
    // The second pass proves that a rebuild starts from the base values. If bonuses were added to
    // the current ones, strength would read 65 instead of 53.
    for (int rebuild = 0; rebuild < 2; ++rebuild)
    {
        EXPECT_EQ(me.RecalcAllAttributes(), 0);
        const KNpc& npc = Npc[m_nNpc];
        EXPECT_EQ(me.m_nCurStrength, 41 + 12);
        EXPECT_EQ(me.m_nCurDexterity, 26 + 3);
        EXPECT_EQ(me.m_nCurVitality, 25 + 5);
        EXPECT_EQ(me.m_nCurEnergy, 15 + 2);
        EXPECT_EQ(npc.m_nCurLifeMax, 500 + 5 * 10);
        EXPECT_EQ(npc.m_nCurStaminaMax, 80 + 5);
        EXPECT_EQ(npc.m_nCurManaMax, 300 + 2 * 4);
        // Three points of dexterity add 6 each to the attack rating, hence 18.
        EXPECT_EQ(npc.m_nCurAttackRating, 6 * 26 - 28 + 18);
        EXPECT_EQ(npc.m_nCurDefense, 8 + 1);
        EXPECT_EQ(npc.m_nEnergyDamage, 17);
        EXPECT_EQ(npc.m_nWeaponDamage[0], 53 / 4) << "bare hands hit with strength / 4";
    }
    // With the switch off, values 67 and 68 are still set but no longer count, and the next
    // rebuild returns to the plain attributes.
    me.m_cTask.SetTaskText(me, 64, "0");
    me.RecalcAllAttributes();
    EXPECT_EQ(me.m_nCurStrength, 41);
    EXPECT_EQ(Npc[m_nNpc].m_nCurLifeMax, 500);
}

TEST_F(PlayerCore, TheRebuildNeedsTheNpc)
{
    Me().m_nBaseStrength = 9;
    // The return value is 0 with and without an NPC, so only the untouched current strength shows
    // that the rebuild stopped early.
    EXPECT_EQ(Me().RecalcAllAttributes(), 0);
    EXPECT_EQ(Me().m_nCurStrength, 0) << "nothing without a bound NPC";
}

TEST_F(PlayerCore, LevelUpOfANewCharacterReadsItsStartingAttributes)
{
    Receive(PlayerData().Bytes());
    m_Callback.Clear();
    // The first argument marks a new character. Its base attributes are then taken from the
    // starting file, so strength falls from 41 to 30 and energy from 15 to 14.
    Receive(LevelUp(1, 3, 5, 6));
    KPlayer& me = Me();
    const KNpc& npc = Npc[m_nNpc];
    EXPECT_EQ(npc.m_nLevel, 3);
    EXPECT_EQ(me.m_nExp, 0);
    EXPECT_EQ(me.m_nNextLevelExp, 700);
    EXPECT_EQ(me.m_nBaseStrength, 30);
    EXPECT_EQ(me.m_nBaseDexterity, 21);
    EXPECT_EQ(me.m_nBaseVitality, 25);
    EXPECT_EQ(me.m_nCurEnergy, 14);
    EXPECT_EQ(me.m_nAttributePoint, 5);
    EXPECT_EQ(me.m_nSkillPoint, 6);
    EXPECT_EQ(npc.m_nCurLifeMax, 600);
    EXPECT_EQ(npc.m_nCurLife, 600);
    EXPECT_EQ(npc.m_nCurStamina, 90);
    EXPECT_EQ(npc.m_nCurMana, 350);
    EXPECT_EQ(npc.m_nBaseFireResist, 3);
    const std::vector<std::string> expected = {tq::Tcvn3(u8"Nhận được 2 điểm tiềm năng"),
                                               tq::Tcvn3(u8"Nhận được 2 điểm kỹ năng"),
                                               tq::Tcvn3(u8"Đẳng cấp đạt 3 cấp")};
    EXPECT_EQ(SystemTexts(), expected) << "no gain is shown for a new character";
    const auto messages = m_Callback.Notices(CORENOTIFY_SYSTEM_MESSAGE);
    ASSERT_EQ(messages.size(), 3u);
    const KUiSystemMessage points = messages[0].As<KUiSystemMessage>(0);
    EXPECT_EQ(points.btCategory, 2);
    EXPECT_EQ(points.btKind, SMK_STATUS_HINT);
    EXPECT_EQ(points.btPriority, 3);
    EXPECT_EQ(messages[1].As<KUiSystemMessage>(0).btKind, SMK_SKILL_HINT);
    EXPECT_EQ(messages[2].As<KUiSystemMessage>(0).btKind, SMK_INFORMATION);
    EXPECT_EQ(messages[2].As<KUiSystemMessage>(0).btPriority, 1);
    EXPECT_EQ(m_Callback.Notices(CORENOTIFY_PLAYER_ATTRIBUTES).size(), 1u);
    const auto skills = m_Callback.Notices(CORENOTIFY_SKILL_LIST);
    ASSERT_EQ(skills.size(), 1u);
    // The skill list notice carries the new total of skill points, not the gain of 2.
    EXPECT_EQ(skills[0].n[2], 6);
}

TEST_F(PlayerCore, LevelUpShowsTheMissingExperienceAndStopsWithoutItsFile)
{
    // TransLife 0 makes level 2 need exactly 300, without the extra 60.
    Receive(PlayerData(kServerId, 0).Bytes());
    m_Callback.Clear();
    // Both point totals equal those already held, so no point texts are raised and the experience
    // text comes first.
    Receive(LevelUp(0, 3, 3, 4));
    EXPECT_EQ(SystemTexts().front(), tq::Tcvn3(u8"Bạn nhận được <color=green>180 <color>điểm kinh nghiệm"))
        << "300 needed, 120 had";
    EXPECT_EQ(Me().m_nBaseStrength, 41) << "an old character keeps its attributes";

    RemoveGameFile("\\settings\\npc\\player\\NewPlayerIni01.ini");
    m_Callback.Clear();
    // The attributes are read after the level has been set. A missing file ends the handling
    // there, leaving the new level in place, the old strength, and no attribute notice.
    Receive(LevelUp(1, 4, 3, 4));
    EXPECT_EQ(Npc[m_nNpc].m_nLevel, 4) << "the steps before the file stay done";
    EXPECT_EQ(Me().m_nBaseStrength, 41);
    EXPECT_TRUE(m_Callback.Notices(CORENOTIFY_PLAYER_ATTRIBUTES).empty());
}

TEST_F(PlayerCore, ExperienceGainsAlwaysShowLossesUpToAMillion)
{
    Receive(PlayerData().Bytes());
    struct Case
    {
        int exp;
        std::string text;   // empty: none
    } cases[] = {
        {200, tq::Tcvn3(u8"Bạn nhận được <color=green>80 <color>điểm kinh nghiệm")},
        {150, tq::Tcvn3(u8"Bạn tổn thất <color=green>50 <color>điểm kinh nghiệm")},
        {1000150, tq::Tcvn3(u8"Bạn nhận được <color=green>1000000 <color>điểm kinh nghiệm")},
        {151, tq::Tcvn3(u8"Bạn tổn thất <color=green>999999 <color>điểm kinh nghiệm")},
        {-1000000, ""},
        {-1000000, ""},
    };
    // The cases run in order and each builds on the experience left by the one before, starting
    // from 120: 200 is a gain of 80, then 150 a loss of 50. The first -1000000 is a loss of
    // 1000151, too large to show, and the second changes nothing.
    for (const Case& c : cases)
    {
        m_Callback.Clear();
        Receive(tq::MessageBuilder(92).I32(c.exp).Bytes());
        EXPECT_EQ(Me().m_nExp, c.exp);
        const std::vector<std::string> texts = SystemTexts();
        EXPECT_EQ(texts.empty() ? std::string() : texts[0], c.text) << c.exp;
    }
    g_SetDisplayOption(COPT_STYLED_NUMBERS, 1);
    m_Callback.Clear();
    // From -1000000 this is a gain of 1000, the value expected in the floating number.
    Receive(tq::MessageBuilder(92).I32(-999000).Bytes());
    EXPECT_TRUE(SystemTexts().empty()) << "with styled numbers a gain rises over the player";
    int nShown = 0;
    for (const KNpcFloatNumber& number : Npc[m_nNpc].m_FloatNum.Slot)
        nShown += number.nFrames > 0 && number.nValue == 1000 && number.nKind == 6;
    EXPECT_EQ(nShown, 1);
}

TEST_F(PlayerCore, BaseAttributeMessages)
{
    Receive(PlayerData().Bytes());
    KPlayer& me = Me();
    const KNpc& npc = Npc[m_nNpc];
    // Clears the recorder before each message, so the notice counts below belong to the latest
    // call alone.
    auto attribute = [&](int nKind, int nValue, int nCurrent, int nPoints) {
        m_Callback.Clear();
        Receive(tq::MessageBuilder(109).U8(nKind).I32(nValue).I32(nCurrent).I32(nPoints).Bytes());
    };
    // Vitality rises from 25 to 28, and the metal row gives 3 * 10 life and 3 * 1 stamina on top
    // of 500 and 80.
    attribute(2, 28, 0, 9);
    EXPECT_EQ(me.m_nBaseVitality, 28);
    EXPECT_EQ(me.m_nAttributePoint, 9);
    EXPECT_EQ(npc.m_nBaseLifeMax, 530);
    EXPECT_EQ(npc.m_nCurLifeMax, 530);
    EXPECT_EQ(npc.m_nBaseStaminaMax, 83);
    EXPECT_EQ(m_Callback.Notices(CORENOTIFY_PLAYER_ATTRIBUTES).size(), 1u);
    // Energy rises from 15 to 20, which adds 5 * 4 mana to 300.
    attribute(3, 20, 0, 8);
    EXPECT_EQ(npc.m_nCurManaMax, 320);
    EXPECT_EQ(npc.m_nEnergyDamage, 20);
    attribute(1, 30, 0, 7);
    EXPECT_EQ(npc.m_nBaseAttackRating, 6 * 30 - 28) << "the rebuild's rating wins over 6 * dexterity";
    EXPECT_EQ(npc.m_nBaseDefense, 10);
    attribute(0, 44, 50, 6);
    EXPECT_EQ(me.m_nBaseStrength, 44);
    EXPECT_EQ(me.m_nCurStrength, 44) << "the rebuild starts from the base";
    // 4: back to the start, the maxima without the vitality and energy above it.
    attribute(4, 0, 0, 20);
    EXPECT_EQ(me.m_nBaseStrength, 30);
    EXPECT_EQ(me.m_nBaseVitality, 25);
    EXPECT_EQ(me.m_nBaseEnergy, 14);
    EXPECT_EQ(npc.m_nBaseLifeMax, 530 - 3 * 10);
    EXPECT_EQ(npc.m_nBaseManaMax, 320 - 6 * 4);
    EXPECT_EQ(me.m_nAttributePoint, 20);
    EXPECT_EQ(m_Callback.Notices(CORENOTIFY_PLAYER_ATTRIBUTES).size(), 1u);
    RemoveGameFile("\\settings\\npc\\player\\NewPlayerIni01.ini");
    // The points are stored before the starting file is read, so they change to 21 even though the
    // reset itself cannot be done.
    attribute(4, 0, 0, 21);
    EXPECT_EQ(me.m_nAttributePoint, 21);
    EXPECT_TRUE(m_Callback.Notices(CORENOTIFY_PLAYER_ATTRIBUTES).empty()) << "no file, no notification";
    attribute(5, 1, 1, 22);
    EXPECT_TRUE(m_Callback.Notices(CORENOTIFY_PLAYER_ATTRIBUTES).empty());
}

TEST_F(PlayerCore, TurningWhileStandingOrSitting)
{
    Receive(PlayerData().Bytes());
    KNpc& npc = Npc[m_nNpc];
    // Directions run from 0 to 63. Previous and next move by 8 and stop at the far end instead of
    // carrying the remainder: 8 gives 63, and 55 gives 0. Turning back adds 32 and does wrap, so
    // 63 gives 31.
    struct Case
    {
        void (KPlayer::*turn)();
        int from, to;
    } cases[] = {
        {&KPlayer::TurnToPrevDirection, 8, 63}, {&KPlayer::TurnToPrevDirection, 9, 1},
        {&KPlayer::TurnToPrevDirection, 0, 63}, {&KPlayer::TurnToNextDirection, 55, 0},
        {&KPlayer::TurnToNextDirection, 54, 62}, {&KPlayer::TurnToNextDirection, 63, 0},
        {&KPlayer::TurnToBackDirection, 31, 63}, {&KPlayer::TurnToBackDirection, 32, 0},
        {&KPlayer::TurnToBackDirection, 63, 31},
    };
    for (int action : {NPC_ACTION_STAND, NPC_ACTION_SIT})
        for (const Case& c : cases)
        {
            npc.m_nAction = action;
            npc.m_nDir = c.from;
            (Me().*c.turn)();
            EXPECT_EQ(npc.m_nDir, c.to) << "from " << c.from << ", action " << action;
        }
    npc.m_nAction = NPC_ACTION_RUN;
    npc.m_nDir = 8;
    Me().TurnToPrevDirection();
    Me().TurnToBackDirection();
    EXPECT_EQ(npc.m_nDir, 8) << "a running player does not turn";
}

TEST_F(PlayerCore, GeneralCommandBytes)
{
    EXPECT_TRUE(Me().SendGeneralCommand(0x1234, 1, -2, 0x01020304));
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], tq::MessageBuilder(126).U16(16).U16(0x1234).I32(1).I32(-2).I32(0x01020304).Bytes());
    // Without a network client the command must report failure instead of using the null pointer.
    g_pNetClient = nullptr;
    EXPECT_FALSE(Me().SendGeneralCommand(1, 0, 0, 0));
}

// The nine regions' step runs the player's work once, in the region its NPC stands in.
TEST_F(PlayerCore, EachFrameCountsTowardsTheNextClickMove)
{
    Receive(PlayerData().Bytes());
    Me().m_nClickCounter = 0;
    for (int frame = 0; frame < 2; ++frame)
        for (KRegion& region : SubWorld[0].m_Region)
            region.Activate();
    // Two frames give 2. Counting once in each of the nine regions would give 18.
    EXPECT_EQ(Me().m_nClickCounter, 2);
}

TEST_F(PlayerCore, MouseButtonSkillsMustBeLearned)
{
    Receive(PlayerData().Bytes());
    KSkillList& skills = Npc[m_nNpc].m_SkillList;
    skills.SetLevel(53, 1);
    m_Callback.Clear();
    // Skill 2 has no level in the list, so the button keeps 0 and no shortcut notice is raised.
    // That is why a single notice is expected after both calls.
    Me().SetLeftSkill(2);
    EXPECT_EQ(Me().m_nLeftSkill, 0);
    Me().SetLeftSkill(53);
    EXPECT_EQ(Me().m_nLeftSkill, 53);
    const auto notes = m_Callback.Notices(CORENOTIFY_SHORTCUT);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].As<KUiGenreId>(0).nGenre, 0x30003);
    EXPECT_EQ(notes[0].As<KUiGenreId>(0).nId, 53);
    EXPECT_EQ(notes[0].n[2], -1);
    // Bare hands take the configured skill: none here, so the buttons stay.
    Me().SetDefaultBasicSkill();
    EXPECT_EQ(Me().m_nLeftSkill, 53);
}
