// The data queries of skills, on a skills table of the test's own, and the item helpers they share.
#include <gtest/gtest.h>

#include <string>

#include "CoreQueryHelpers.h"
#include "CoreSettings.h"
#include "GameDataCodes.h"
#include "GameTime.h"
#include "Item/KItem.h"
#include "KCoreShell.h"
#include "LooseGameFolder.h"
#include "Skill/KSkillManager.h"
#include "TextBytes.h"

namespace
{
// Gives the skill manager a small table written to a loose file, so that the expected tags and
// names depend on these four rows.
class SkillQueries : public tq::LooseGameFolder
{
protected:
    void SetUp() override
    {
        tq::LooseGameFolder::SetUp();
        WriteGameFile("\\settings\\Skills.txt",
                      "SkillName\tSkillId\tSkillStyle\tEqtLimit\tLRSkill\tMaxLevel\r\n"
                      "blade\t10\t0\t6\t1\t20\r\n"
                      "open hand\t11\t0\t6\t0\t20\r\n"
                      "any\t12\t0\t-2\t0\t7\r\n"
                      "odd\t13\t0\t55\t0\t20\r\n");
        // The file must be written before it is loaded, and loaded before Init builds the skills
        // from it.
        g_OrdinSkillsSetting.Load("\\settings\\Skills.txt");
        ASSERT_EQ(g_SkillManager.Init(), 1);
    }
    void TearDown() override
    {
        // The table and the manager are global. Running Init again on the cleared table keeps
        // these skills out of later tests.
        g_OrdinSkillsSetting.Clear();
        g_SkillManager.Init();
        tq::LooseGameFolder::TearDown();
    }
    static std::string Tag(int nSkill, int nFaction)
    {
        // Filled beforehand, so an expected empty tag proves that the query wrote to the buffer.
        char szTag[GDC_WEAPON_TAG_SIZE] = "xxxx";
        // Skill and faction travel in one number: skill 10 of faction 3 is 20003.
        EXPECT_EQ(g_CoreShell.GetGameData(GDC_WEAPON_TAG, szTag, nSkill * 2000 + nFaction, 0), 0);
        return szTag;
    }
};
}

TEST_F(SkillQueries, WeaponTagsFollowTheFactionAndTheEquipmentLimit)
{
    // Skills 10 and 11 share limit 6 and differ in LRSkill, which turns NĐB into NĐC for faction
    // 3. An unknown limit (55), skill (99) or faction (15) gives an empty tag.
    struct Case
    {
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
    // The skill id itself is passed in the pointer argument; it is not an address.
    EXPECT_EQ(g_CoreShell.GetGameData(GDC_SKILL_NAME_AND_LEVELS, reinterpret_cast<void*>(12),
                                      reinterpret_cast<intptr_t>(szName), 0),
              7);
    EXPECT_STREQ(szName, "any");
    // Skill 2001 is not in the table: the result is 0 and the old name is wiped.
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
    // raised to 1, and an item with a maximum of 1 reports no remainder.
    EXPECT_EQ(item.SetStack(10), 5);
    EXPECT_EQ(item.m_nStackCount, 5);
    EXPECT_EQ(item.SetStack(3), 0);
    EXPECT_EQ(item.m_nStackCount, 3);
    EXPECT_EQ(item.SetStack(0), 0);
    EXPECT_EQ(item.m_nStackCount, 1);
    item.m_nMaxStack = 1;
    EXPECT_EQ(item.SetStack(10), 0);
    EXPECT_EQ(item.m_nStackCount, 1);

    // Item times count from the large number added here, so the present is 1000 and a lock of 60
    // ends at 1060. The former clock is kept because the setting is global.
    const KCalendarClock previous = g_SetCalendarClock([] { return 1000LL + 1451581200LL; });
    item.SetLockTime(60);
    EXPECT_EQ(item.m_sLockState, 1);
    EXPECT_EQ(item.m_nUnlockTime, 1060);
    // A negative time becomes the lock state itself and sets no unlock time.
    item.SetLockTime(-2);
    EXPECT_EQ(item.m_sLockState, -2);
    EXPECT_EQ(item.m_nUnlockTime, 0);
    item.SetLockTime(0);
    EXPECT_EQ(item.m_sLockState, 0);
    // An item expires once its time lies before the present: 999 has passed, 1000 has not, and 0
    // means no expiry.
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
