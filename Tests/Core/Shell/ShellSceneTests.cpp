// The core shell's scene operations on a small world of the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "CoreOperations.h"
#include "Shell/KCoreShell.h"
#include "World/KSubWorld.h"
#include "World/KSubWorldSet.h"
#include "KUiPlayerBaseInfo.h"
#include "KUiSceneInfo.h"
#include "ProtocolTest.h"
#include "TestSupport.h"

namespace
{
// Each test starts with the player's NPC at map point (5888, 22016), which the position checks
// below rely on.
class ShellScene : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        m_nPlayer = PlaceLocal(5888, 22016, 900);
    }
    // Looked up anew through the player's NPC, so it gives the player's world only once SetUp has
    // set m_nPlayer.
    KSubWorld& World() { return SubWorld[Npc[m_nPlayer].m_nSubWorldIndex]; }
    int m_nPlayer = 0;
};

TEST_F(ShellScene, ThePlaceRecordTakesTheMinuteOfTheDayAndThePlaceValues)
{
    EXPECT_EQ(g_CoreShell.SceneOperation(SOP_PLACE_INFO, nullptr, 0), 0);
    tq::Restore<int> keepFrame(World().m_nFrameCounter);
    tq::Restore<int> keepFlag(World().m_nPlaceValuesFlag);
    // 144000 / 100 gives 1440 minutes, exactly one day, so the minute wraps to 0.
    World().m_nFrameCounter = 144000;
    World().m_nPlaceValuesFlag = 0;
    // Set while the flag is 0, so a tax rate of 0 shows that the flag decides and not the stored
    // value. The same 7 must appear once the flag is 1.
    World().m_nPlaceValues[16] = 7;
    KUiSceneInfo info;
    // The 0x55 fill makes a field the call leaves alone differ from the zeros expected below.
    std::memset(&info, 0x55, sizeof(info));
    EXPECT_EQ(g_CoreShell.SceneOperation(SOP_PLACE_INFO, &info, 0), 0);
    EXPECT_EQ(info.nMinuteOfDay, 0) << "144000 / 100 is the whole day";
    EXPECT_EQ(info.nTaxRate, 0) << "no place values: all zero";
    EXPECT_EQ(info.szOccupyTong[0], 0);
    // 150099 / 100 is 1500 with the rest dropped, and 1500 - 1440 leaves minute 60 of the next
    // day.
    World().m_nFrameCounter = 150099;
    World().m_nPlaceValuesFlag = 1;
    // Nine bytes are the eight letters and the closing zero. They end before index 16, so the 7
    // stored there stays.
    std::memcpy(World().m_nPlaceValues, "Bang Hoa", 9);
    World().m_nPlaceValues[17] = 12;
    g_CoreShell.SceneOperation(SOP_PLACE_INFO, &info, 0);
    EXPECT_EQ(info.nMinuteOfDay, 60);
    EXPECT_STREQ(info.szOccupyTong, "Bang Hoa");
    EXPECT_EQ(info.nTaxRate, 7);
    EXPECT_EQ(info.nPriceRate, 12);
    EXPECT_EQ(info.szOccupation[sizeof(info.szOccupation) - 1], 0);
    std::memset(World().m_nPlaceValues, 0, sizeof(World().m_nPlaceValues));
}

TEST_F(ShellScene, ThePlaceRecordHasTheViewsFocusAndThePlaceMapHeadNoPosition)
{
    KUiSceneInfo place, head;
    // Without this fill, a zero position could be left-over memory and not something the call
    // wrote.
    std::memset(&head, 0x55, sizeof(head));
    g_CoreShell.SceneOperation(SOP_PLACE_INFO, &place, 0);
    EXPECT_EQ(g_CoreShell.SceneOperation(SOP_PLACE_MAP_HEAD, &head, 0), 0);
    EXPECT_NE(place.nX, 0);
    EXPECT_NE(place.nY, 0);
    EXPECT_EQ(head.nX, 0);
    EXPECT_EQ(head.nY, 0);
    EXPECT_EQ(head.nPlaceId, place.nPlaceId);
    EXPECT_STREQ(head.szPlaceName, place.szPlaceName);
    EXPECT_EQ(head.nMinuteOfDay, place.nMinuteOfDay);
}

TEST_F(ShellScene, TheBaseInfoOfThePlayer)
{
    std::snprintf(Player[CLIENT_PLAYER_INDEX].m_szAccountName, 32, "acc");
    std::snprintf(Npc[m_nPlayer].m_szName, sizeof(Npc[m_nPlayer].m_szName), "Hoa");
    // The sex is checked through the template: the female one must give btSex 1.
    Npc[m_nPlayer].m_nTemplateId = NPC_TEMPLATE_FEMALE;
    Npc[m_nPlayer].m_nCurCamp = 2;
    KUiPlayerBaseInfo info;
    std::memset(&info, 0x55, sizeof(info));
    EXPECT_EQ(g_CoreShell.SceneOperation(SOP_PLAYER_BASE_INFO, &info, 0), 0);
    EXPECT_STREQ(info.szAccount, "acc");
    EXPECT_STREQ(info.szRoleName, "Hoa");
    EXPECT_EQ(info.nMapId, World().m_SubWorldID);
    EXPECT_EQ(info.btSex, 1);
    EXPECT_EQ(info.btCurCamp, 2);
    EXPECT_EQ(info.nX, 5888);
    EXPECT_EQ(info.nY, 22016);
    EXPECT_EQ(g_CoreShell.SceneOperation(SOP_PLAYER_BASE_INFO, nullptr, 0), 0);
    // Player is global, so the name would otherwise outlive this test.
    Player[CLIENT_PLAYER_INDEX].m_szAccountName[0] = 0;
}

TEST_F(ShellScene, AListEntryRemovesTheOrdinaryNpcs)
{
    const int nOrdinary = AddNpcAt(5900, 22016, kind_normal);
    // In turn: an index one past 49, an empty name, no number, no separator, and an index below 0.
    for (const char* text : {"50;Lan", "3;", "x;Lan", "3Lan", "-1;Lan"})
        g_CoreShell.SceneOperation(SOP_LIST_ENTRY, const_cast<char*>(text), 0);
    // A living NPC's m_nIndex equals its own slot, so a mismatch is how the test sees a removal.
    EXPECT_EQ(Npc[nOrdinary].m_nIndex, nOrdinary) << "not an index 0..49 with a name";
    g_CoreShell.SceneOperation(SOP_LIST_ENTRY, nullptr, 0);
    char entry[] = "3;Lan";
    g_CoreShell.SceneOperation(SOP_LIST_ENTRY, entry, 0);
    EXPECT_NE(Npc[nOrdinary].m_nIndex, nOrdinary);
    EXPECT_EQ(Npc[m_nPlayer].m_nIndex, m_nPlayer);
    for (unsigned code : {15u, 16u, 17u, 22u, 100u})
        EXPECT_EQ(g_CoreShell.SceneOperation(code, entry, 1), 0);
}
}
