// The data queries of skills, on a skills table of the test's own, and the item helpers they share.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <cstring>
#include <string>

#include "Shell/CoreQueryHelpers.h"
#include "Start/CoreSettings.h"
#include "GameDataCodes.h"
#include "GameTime.h"
#include "Item/KItem.h"
#include "GameDataRecords.h"
#include "Shell/KCoreShell.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "KUiNpcRef.h"
#include "KUiSkillData.h"
#include "LooseGameFolder.h"
#include "Skill/KSkillManager.h"
#include "TeamRecords.h"
#include "TextBytes.h"
#include "WorldTest.h"

namespace
{
// Checks what the core shell answers when asked for skill and player data, using five made-up
// skills instead of the game's own table. SetUp writes that table into a loose game folder, loads
// it and starts the skill manager from it, and TearDown undoes this because the settings, manager,
// player and NPC are globals. A test calls GetGameData with a query code and a buffer, then checks
// both the returned number and what was written. Queries about learned skills first need a local
// player that knows them. Item stacks, locks and luck are checked directly on a KItem, and the
// nearby-player lists on a small map.
class SkillQueries : public tq::LooseGameFolder
{
protected:
    void SetUp() override
    {
        tq::LooseGameFolder::SetUp();
        // The rows differ where the queries branch: EqtLimit 6, -2 or 55, LRSkill 0, 1 or 2,
        // MaxLevel 7 against 20, and Attrib 1 for skill 14 alone. Changing a value here changes
        // the expected results further down.
        WriteGameFile("\\settings\\Skills.txt",
                      "SkillName\tSkillId\tSkillStyle\tEqtLimit\tLRSkill\tMaxLevel\tAttrib\tSkillDesc\r\n"
                      "blade\t10\t0\t6\t1\t20\t5\tcuts\r\n"
                      "open hand\t11\t0\t6\t0\t20\t5\tpushes\r\n"
                      "any\t12\t0\t-2\t0\t7\t5\tdoes anything\r\n"
                      "odd\t13\t0\t55\t2\t20\t5\tstrange\r\n"
                      "fist\t14\t0\t-2\t0\t20\t1\tbasic\r\n");
        g_OrdinSkillsSetting.Load("\\settings\\Skills.txt");
        ASSERT_EQ(g_SkillManager.Init(), 1);
    }
    void TearDown() override
    {
        // The player must stop pointing at the NPC slot before that slot is emptied.
        Player[CLIENT_PLAYER_INDEX].m_nIndex = 0;
        Npc[kNpc].m_SkillList.Clear();
        Npc[kNpc].Reset();
        g_OrdinSkillsSetting.Clear();
        // The manager is initialised again after the settings are cleared, so that it does not
        // keep this table's skills for later tests.
        g_SkillManager.Init();
        tq::LooseGameFolder::TearDown();
    }
    static constexpr int kNpc = 6;
    // The local player with its NPC, which knows the skills given at level 1.
    static void LocalPlayerKnows(std::initializer_list<int> skills)
    {
        // The link has to hold both ways: the NPC gets the player's index and the player gets the
        // NPC's.
        KNpc& npc = Npc[kNpc];
        npc.Reset();
        npc.m_nIndex = kNpc;
        npc.m_nKind = kind_player;
        npc.m_nLevel = 90;
        npc.m_nCurLifeMax = npc.m_nCurLife = 100;
        npc.SetPlayerIndex(CLIENT_PLAYER_INDEX);
        Player[CLIENT_PLAYER_INDEX].m_nIndex = kNpc;
        // A failed assertion leaves this helper but not the calling test, which goes on with fewer
        // skills.
        for (const int nSkill : skills)
            ASSERT_GT(npc.m_SkillList.Add(nSkill, 1, 0, 0), 0) << nSkill;
    }
    static std::string Tag(int nSkill, int nFaction)
    {
        // The filler shows whether the query wrote at all: an expected empty tag fails if "xxxx"
        // is still there.
        char szTag[GDC_WEAPON_TAG_SIZE] = "xxxx";
        // Skill and faction travel in one number, so skill 10 of faction 3 is 10 * 2000 + 3 =
        // 20003.
        EXPECT_EQ(g_CoreShell.GetGameData(GDC_WEAPON_TAG, szTag, nSkill * 2000 + nFaction, 0), 0);
        return szTag;
    }
};
}

TEST_F(SkillQueries, WeaponTagsFollowTheFactionAndTheEquipmentLimit)
{
    struct Case
    {
        // Skill 12 has limit -2 and gets a tag even in faction 7, where skill 10 with limit 6 gets
        // none. Limit 55, the unlisted skill 99 and faction 15 give an empty tag.
        int nSkill, nFaction;
        const char* pszTag;
    } cases[] = {{10, 3, u8"NĐB"}, {11, 3, u8"NĐC"}, {10, 0, u8"TLQ"}, {12, 2, u8"ĐMB"}, {12, 14, u8"BĐB"},
                 {11, 10, u8"HKQ"}, {12, 7, u8"TNĐ"}, {10, 7, ""},      {13, 3, ""},      {99, 3, ""},
                 {10, 15, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(Tag(c.nSkill, c.nFaction), tq::Tcvn3(c.pszTag)) << c.nSkill << " of faction " << c.nFaction;
}

TEST_F(SkillQueries, SkillNamesWithTheLevelsLeft)
{
    char szName[64] = "old";
    // The skill id is passed in the pointer parameter and the name buffer in the next one. No
    // skill has been learned here, so all 7 levels of skill 12 are left.
    EXPECT_EQ(g_CoreShell.GetGameData(GDC_SKILL_NAME_AND_LEVELS, reinterpret_cast<void*>(12),
                                      reinterpret_cast<intptr_t>(szName), 0),
              7);
    EXPECT_STREQ(szName, "any");
    // An id without a skill must also clear the buffer, which still holds "any" from the call
    // before.
    EXPECT_EQ(g_CoreShell.GetGameData(GDC_SKILL_NAME_AND_LEVELS, reinterpret_cast<void*>(2001),
                                      reinterpret_cast<intptr_t>(szName), 0),
              0);
    EXPECT_STREQ(szName, "");
}

TEST(ItemHelpers, StacksLocksExpiryAndLuck)
{
    KItem item;
    item.m_nMaxStack = 5;
    // SetStack returns what did not fit: 10 into a stack of 5 leaves 5 over. A count of 0 is
    // raised to 1.
    EXPECT_EQ(item.SetStack(10), 5);
    EXPECT_EQ(item.m_nStackCount, 5);
    EXPECT_EQ(item.SetStack(3), 0);
    EXPECT_EQ(item.m_nStackCount, 3);
    EXPECT_EQ(item.SetStack(0), 0);
    EXPECT_EQ(item.m_nStackCount, 1);
    item.m_nMaxStack = 1;
    // An item that does not stack keeps a count of 1 and reports nothing left over, unlike the 5
    // above.
    EXPECT_EQ(item.SetStack(10), 0);
    EXPECT_EQ(item.m_nStackCount, 1);

    // Item times count from 1451581200 on the calendar clock, so this clock reads as 1000 and a
    // lock of 60 ends at 1060.
    const KCalendarClock previous = g_SetCalendarClock([] { return 1000LL + 1451581200LL; });
    item.SetLockTime(60);
    EXPECT_EQ(item.m_sLockState, 1);
    EXPECT_EQ(item.m_nUnlockTime, 1060);
    // A negative lock time is stored as the state itself and has no unlock time.
    item.SetLockTime(-2);
    EXPECT_EQ(item.m_sLockState, -2);
    EXPECT_EQ(item.m_nUnlockTime, 0);
    item.SetLockTime(0);
    EXPECT_EQ(item.m_sLockState, 0);
    // The expiry time must lie before the present 1000: 999 has expired, 1000 has not, and 0 means
    // that the item does not expire.
    item.m_nExpireTime = 999;
    EXPECT_TRUE(item.IsExpired());
    item.m_nExpireTime = 1000;
    EXPECT_FALSE(item.IsExpired());
    item.m_nExpireTime = 0;
    EXPECT_FALSE(item.IsExpired());
    g_SetCalendarClock(previous);

    struct Case
    {
        int a, b, nTier;
    } tiers[] = {{9, 0, 0}, {10, 3, 6}, {19, 0, 7}, {20, 0, 8}};
    for (const Case& c : tiers)
    {
        item.m_wLuck[0] = static_cast<std::uint16_t>(c.a);
        item.m_wLuck[1] = static_cast<std::uint16_t>(c.b);
        EXPECT_EQ(g_GetItemLuckTier(&item), c.nTier) << c.a << " + " << c.b;
    }
    const KFlaggedValue on{7, 1}, off{7, 0};
    EXPECT_EQ(g_GetFlaggedValue(&on), 7);
    EXPECT_EQ(g_GetFlaggedValue(&off), 0);
    EXPECT_EQ(g_GetFlaggedValue(nullptr), 0);
}

TEST_F(SkillQueries, TheStateTextsAndTheTipOfASkill)
{
    KUiSkillStateText text = {};
    text.nSkillId = 12;
    text.nLevel = 1;
    EXPECT_EQ(g_CoreShell.GetGameData(GDC_SKILL_STATE_TEXT, &text, 0, 0), 0);
    EXPECT_STREQ(text.szName, "any");
    EXPECT_STREQ(text.szText, "does anything");
    // For an unknown skill the test asks for an empty name and leaves the return value open.
    KUiSkillStateText unknown = {};
    unknown.nSkillId = 99;
    unknown.nLevel = 1;
    g_CoreShell.GetGameData(GDC_SKILL_STATE_TEXT, &unknown, 0, 0);
    EXPECT_EQ(unknown.szName[0], 0);

    LocalPlayerKnows({12});
    KUiObject skill = {};
    skill.nGenre = UOG_SKILL_LISTED;
    skill.nId = 12;
    char szTip[GDC_TIP_TEXT_SIZE] = "old";
    EXPECT_EQ(g_CoreShell.GetGameData(GDC_OBJECT_TIP, &skill, reinterpret_cast<intptr_t>(szTip), 0), 0);
    EXPECT_NE(std::string(szTip).find("any"), std::string::npos) << szTip;
    // The buffer still holds the first tip, so the empty text proves that this query cleared it.
    EXPECT_EQ(g_CoreShell.GetGameData(GDC_OBJECT_FULL_TIP, &skill, reinterpret_cast<intptr_t>(szTip), 0), 0);
    EXPECT_STREQ(szTip, "") << "the full tip is for items only";
}

TEST_F(SkillQueries, TheHandListsTakeTheSkillsOfEitherHandAndTheirOwn)
{
    // LRSkill sorts the skills: 10 has 1 and goes left, 13 has 2 and goes right, 11 has 0 and goes
    // to both. With the basic attack in front, each list has 3 records.
    LocalPlayerKnows({10, 11, 13, 14});
    KUiSkillData left[24] = {}, right[24] = {};
    EXPECT_EQ(g_CoreShell.GetGameData(GDC_HAND_SKILLS, left, 0, 0), 3);
    EXPECT_EQ(left[0].nGenre, UOG_SKILL_HAND) << "the weapon's basic attack leads";
    EXPECT_EQ(left[1].nSkillId, 10) << "a left-hand skill";
    EXPECT_EQ(left[2].nSkillId, 11) << "a skill for either hand";
    EXPECT_EQ(g_CoreShell.GetGameData(GDC_HAND_SKILLS, right, 1, 0), 3);
    EXPECT_EQ(right[1].nSkillId, 11);
    EXPECT_EQ(right[2].nSkillId, 13) << "a right-hand skill; the basic skill 14 is in neither list";
}

// The skill picker has room for 65 records and tells the query no size.
TEST_F(SkillQueries, NoListOfThePickerPassesSixtyFiveRecords)
{
    std::string table = "SkillName\tSkillId\tSkillStyle\tEqtLimit\tLRSkill\tMaxLevel\tAttrib\tSkillDesc\r\n";
    // Ids 20 to 98 make 79 skills, more than the 65 records allowed, with LRSkill running through
    // 0, 1 and 2.
    for (int nId = 20; nId < 20 + 79; ++nId)
        table += "skill\t" + std::to_string(nId) + "\t0\t-2\t" + std::to_string(nId % 3) + "\t20\t5\tany\r\n";
    WriteGameFile("\\settings\\Skills.txt", table);
    g_OrdinSkillsSetting.Load("\\settings\\Skills.txt");
    ASSERT_EQ(g_SkillManager.Init(), 1);
    LocalPlayerKnows({});
    for (int nId = 20; nId < 20 + 79; ++nId)
        ASSERT_GT(Npc[kNpc].m_SkillList.Add(nId, 1, 0, 0), 0) << "every slot of the list taken";
    for (int nMode = 0; nMode <= 12; ++nMode)
    {
        // The 66th record is a guard: its bytes must still be 0x5A after the query, whichever mode
        // was asked for.
        KUiSkillData records[66];
        std::memset(records, 0x5A, sizeof records);
        const int nCount = g_CoreShell.GetGameData(GDC_HAND_SKILLS, records, nMode, 0);
        EXPECT_GT(nCount, 0) << nMode;
        EXPECT_LE(nCount, 65) << nMode;
        const unsigned char* pAfter = reinterpret_cast<const unsigned char*>(&records[65]);
        EXPECT_TRUE(std::all_of(pAfter, pAfter + sizeof(KUiSkillData), [](unsigned char b) { return b == 0x5A; }))
            << "mode " << nMode << " wrote past the 65th record";
    }
}

namespace
{
class NearbyPlayers : public WorldTest
{
};
}

TEST_F(NearbyPlayers, PlayersOutsideTheTeamAreCountedAndListedWithinTheCapacity)
{
    OpenSmallMap();
    const int me = PlacePlayer(5888, 22016);
    const int a = AddNpcAt(5700, 21600, kind_player);
    const int b = AddNpcAt(5800, 21700, kind_player);
    const int monster = AddNpcAt(5900, 21800, kind_normal);
    ASSERT_TRUE(me && a && b && monster);
    std::strcpy(Npc[a].m_szName, "Ann");
    std::strcpy(Npc[b].m_szName, "Bob");
    Npc[a].m_dwServerId = 71;
    Npc[b].m_dwServerId = 72;
    Npc[b].m_nPlayerValue2 = 100;
    // Without a buffer the query just counts; with one, the next parameter is its capacity in
    // records.
    EXPECT_EQ(g_CoreShell.GetGameData(GDC_NEARBY_PLAYERS, nullptr, 0, 0), 2) << "neither the player nor a monster";
    KUiTeamPlayer records[3] = {};
    EXPECT_EQ(g_CoreShell.GetGameData(GDC_NEARBY_PLAYERS, records, 1, 0), 1) << "one record of room";
    EXPECT_EQ(records[1].uPlayerId, 0u);
    EXPECT_EQ(g_CoreShell.GetGameData(GDC_NEARBY_PLAYERS, records, 3, 0), 2);
    // The order of the list is not promised, so Bob's record is found by his server id.
    const KUiTeamPlayer& bob = records[0].uPlayerId == 72 ? records[0] : records[1];
    EXPECT_STREQ(bob.szName, "Bob");
    EXPECT_EQ(bob.nNpcIndex, b);
    EXPECT_EQ(bob.nExpNeeded, 100);
    // The team holds server ids, not NPC indices, so 71 leaves out Ann.
    g_Team[0].m_nMember[0] = 71;
    EXPECT_EQ(g_CoreShell.GetGameData(GDC_NEARBY_PLAYERS, nullptr, 0, 0), 1) << "a team member is left out";

    // This query counts Ann although she is now in the team, and the player as well.
    EXPECT_EQ(g_CoreShell.GetGameData(GDC_ALL_NEARBY_PLAYERS, nullptr, 0, 0), 3) << "every player, the own too";
    KUiNpcRef refs[2] = {};
    EXPECT_EQ(g_CoreShell.GetGameData(GDC_ALL_NEARBY_PLAYERS, refs, 2, 0), 2);
    EXPECT_GT(refs[1].nNpcIndex, 0);
}
