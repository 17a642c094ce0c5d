#pragma once

// Automatic play of the local player in a map of the test's choice: the player's world of
// PlayerWorldTest, the windows' answers of the kit (tq::AutoPlayWindows) as the client callback,
// the local time of the schedules at a fixed hour, and automatic play back to its start values.
//
//   class MyTest : public AutoPlayTest {};
//   TEST_F(MyTest, ...) { KNpc& npc = EnterMap(kField); Set(APS_PICK_UP, 1); RunFrames(18); ... }
#include <cstring>
#include <string>
#include <vector>

#include "AutoPlay/AutoPlayTime.h"
#include "AutoPlay/KAutoPlay.h"
#include "AutoPlayMaps.h"
#include "AutoPlayQuery.h"
#include "AutoPlaySettingIds.h"
#include "AutoPlayWindows.h"
#include "FakeClock.h"
#include "PlayerWorldFixture.h"
#include "Shell/KCoreShell.h"
#include "TextBytes.h"

// Seconds since 1970 at a local time (UTC+7) of the week from Tuesday 2 January 2024.
inline unsigned LocalTime(int nDaysAfterTuesday, int nHour, int nMinute)
{
    const unsigned kTuesdayMidnight = 1704128400;
    return kTuesdayMidnight + nDaysAfterTuesday * 86400u + nHour * 3600u + nMinute * 60u;
}

// Message 126: a general command.
inline std::string General(int nCommand, int a, int b, int c)
{
    return tq::MessageBuilder(126).U16(16).U16(nCommand).I32(a).I32(b).I32(c).Bytes();
}

class AutoPlayTest : public PlayerWorldTest
{
protected:
    static constexpr int kField = 2;               // any map that is neither a town nor special
    static constexpr int kFrames = 18;             // a second of game frames
    static constexpr std::uint32_t kServerId = 77;
    // The town of the service positions: map 1 where the generated Vân Khê lies, and where the
    // player stands in it.
    static constexpr int kTownX = 52096;
    static constexpr int kTownY = 206144;

    AutoPlayTest() : m_Windows(g_CoreShell), m_Time(LocalTime(0, 10, 0)) {}

    void SetUp() override
    {
        PlayerWorldTest::SetUp();
        g_pClientCallback = &m_Windows;
        Me().SetPlayerIndex(CLIENT_PLAYER_INDEX);
        AutoPlay() = KAutoPlay();
    }
    void TearDown() override
    {
        AutoPlay() = KAutoPlay();
        Me().m_cTask.Clear();
        PlayerWorldTest::TearDown();
    }

    static KAutoPlay& AutoPlay() { return Me().m_cAutoPlay; }
    static KAutoPlayWork& Work() { return AutoPlay().m_Work; }
    static int Set(int nId, intptr_t nValue, int nIndex = 0, int nExtra = 0)
    {
        return g_CoreShell.AutoPlaySetting(nId, nValue, nIndex, nExtra);
    }

    // The player, with full life and mana, at a point of a map of this id of 3 x 3 regions from
    // region (left, top), after its load; the map of the small map's place unless told.
    KNpc& EnterMap(int nMapId, int nX = 5800, int nY = 21800, int nLeft = 10, int nTop = 20)
    {
        ResetWorld();   // the sub-world's files are read anew
        AddMap(nMapId, "Map" + std::to_string(nMapId), nLeft, nTop, 3, 3);
        EXPECT_EQ(SubWorld[0].LoadMap(nMapId, RegionId(nLeft + 1, nTop + 1), 1), 1);
        m_nNpc = PlaceLocal(nX, nY, kServerId);
        KNpc& npc = Npc[m_nNpc];
        npc.m_nCurLifeMax = npc.m_nCurLife = 100;
        npc.m_nCurManaMax = npc.m_nCurMana = 100;
        npc.m_bActionDone = 1;
        return npc;
    }
    KNpc& EnterTown(int nX = kTownX, int nY = kTownY) { return EnterMap(1, nX, nY, 100, 200); }

    // Game frames of the player, as the region holding its NPC runs them.
    static void RunFrames(int nCount)
    {
        for (int i = 0; i < nCount; ++i)
            Me().Activate();
    }
    std::vector<std::vector<long long>> Notices(unsigned uId) const
    {
        std::vector<std::vector<long long>> calls;
        for (const tq::RecordedCall& call : m_Windows.Notices(uId))
            calls.push_back({call.n[1], call.n[2]});
        return calls;
    }
    std::vector<std::string> Statuses() const
    {
        std::vector<std::string> texts;
        for (const tq::RecordedCall& call : m_Windows.Notices(CORENOTIFY_AUTOPLAY_MESSAGE))
            texts.push_back(call.s[1]);
        return texts;
    }
    // The sent messages of one protocol id.
    std::vector<std::string> SentOf(int nId) const
    {
        std::vector<std::string> messages;
        for (const std::string& message : Sent())
            if (!message.empty() && static_cast<unsigned char>(message[0]) == nId)
                messages.push_back(message);
        return messages;
    }

    // A 32-bit field at a byte offset of each sent message of a protocol id, in order.
    std::vector<int> SentField(int nId, std::size_t uOffset) const
    {
        std::vector<int> values;
        for (const std::string& message : SentOf(nId))
        {
            int nValue = 0;
            if (message.size() >= uOffset + sizeof(nValue))
                std::memcpy(&nValue, message.data() + uOffset, sizeof(nValue));
            values.push_back(nValue);
        }
        return values;
    }
    // The item indexes of the use requests (message 90) sent, in order.
    std::vector<int> UsedItems() const { return SentField(90, 4); }
    // The walks and runs sent.
    std::size_t Moves() const { return SentOf(75).size() + SentOf(76).size(); }
    // A stack of an item kind at a place of the player's list; its index.
    static int AddStack(int nGenre, int nDetail, int nPlace, int nX, int nY, int nCount = 1)
    {
        const int nIdx = MakeItem(nGenre, nDetail, 1, 1, nCount > 1 ? 100 : 1);
        if (!nIdx || !List().Add(nIdx, nPlace, nX, nY))
            return 0;
        Item[nIdx].m_nStackCount = nCount;
        return nIdx;
    }

    tq::AutoPlayWindows m_Windows;
    tq::FakeClock<&g_pfnSystemSeconds> m_Time;
};
