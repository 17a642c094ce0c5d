/*
 * Checks the frame loop of automatic play: what stops it, what a wait holds back, and what its
 * schedules, town trips and team rules send. Most tests enter a map, change settings, set the fake
 * clock and run a number of frames, kFrames of them making one second. They then compare the sent
 * messages, the window notices and the counters in the work record. Entering a map starts a wait,
 * so tests either clear m_nWaitFrames or run long enough to outlast it. The tests at the end check
 * the local time and the map tables without the loop.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AutoPlayTest.h"
#include "CoreNotify.h"
#include "CoreOperations.h"

namespace
{
// Adds nothing to AutoPlayTest; it gives the loop tests a suite name of their own.
class AutoPlayLoop : public AutoPlayTest
{
};

// nFrame staying 0 shows that the loop ends before it counts the frame. Once the state is lifted,
// one second of frames counts as 1, so the blocked seconds are not made up for.
TEST_F(AutoPlayLoop, AStallGatheringOrDeathStopsEvenTheSecondsCounters)
{
    const std::vector<std::pair<const char*, std::function<void(KNpc&, int)>>> cases = {
        {"stall", [](KNpc& npc, int bOn) { npc.m_bStall = bOn; }},
        {"gathering", [](KNpc& npc, int bOn) { npc.m_btGatherPercent = bOn ? 40 : 0; }},
        {"death", [](KNpc& npc, int bOn) { npc.m_nAction = bOn ? NPC_ACTION_DEAD : NPC_ACTION_STAND; }},
    };
    KNpc& npc = EnterMap(1);
    for (const auto& [pszCase, set] : cases)
    {
        // A fresh object per case keeps the second counted at the end of one case out of the next.
        AutoPlay() = KAutoPlay();
        set(npc, 1);
        RunFrames(2 * kFrames);
        EXPECT_EQ(Work().nBagSortSeconds, 0) << pszCase;
        EXPECT_EQ(Work().nFrame, 0) << pszCase;
        set(npc, 0);
        RunFrames(kFrames);
        EXPECT_EQ(Work().nBagSortSeconds, 1) << "after the " << pszCase;
    }
}

// The wait is counted down to 0 by the very frames it holds, while the once-a-second counter
// reaches 3. The schedules run on the first frame that starts with the wait at 0.
TEST_F(AutoPlayLoop, WaitingFramesHoldAllButTheOnceASecondWork)
{
    EnterMap(kField);
    Set(APS_HOURLY_BATTLE, 1);
    Work().m_nWaitFrames = 3 * kFrames;
    RunFrames(3 * kFrames);
    EXPECT_EQ(Work().nBagSortSeconds, 3);
    EXPECT_EQ(Work().m_nWaitFrames, 0);
    EXPECT_EQ(Work().nScheduleCount, 0) << "the schedules wait";
    RunFrames(1);
    EXPECT_EQ(Work().nScheduleCount, 1);
    EXPECT_EQ(Work().nMapId, kField);
    EXPECT_EQ(Work().nMapKind, MAP_KIND_FIELD);
    EXPECT_EQ(g_CoreShell.GetAutoPlayState(), kField);
}

// Day 0 is a Tuesday. At 16:24 the sign-up goes out, with code 14 from a town and 15 from map 325.
// At 16:25 it is too late: map 1 sends nothing, and map 325 sends the journey to the default town
// point instead.
TEST_F(AutoPlayLoop, TheHourlyBattleIsJoinedInItsFirst25Minutes)
{
    struct Case
    {
        int nDay, nHour, nMinute, nMap;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {0, 21, 10, 1, {}},                                   // none on Tuesday evening
        {2, 21, 10, 1, {}},                                   // nor on Thursday
        {1, 21, 10, 1, {General(14, 0, 0, 0)}},
        {0, 16, 24, 1, {General(14, 0, 0, 0)}},
        {0, 16, 24, 325, {General(15, 0, 0, 0)}},             // from the waiting map
        {0, 16, 25, 1, {}},
        {0, 16, 25, 325, {General(30, 78, 50464, 103616)}},   // the waiting map is left
    };
    for (const Case& c : cases)
    {
        // World, map and automatic play are rebuilt per case, because a sign-up or a journey from
        // the case before would change the result. The messages are cleared after EnterMap, so
        // only the loop's own remain.
        ResetWorld();
        OpenSmallMap();
        AutoPlay() = KAutoPlay();
        EnterMap(c.nMap);
        Set(APS_HOURLY_BATTLE, 1);
        m_Time.Set(LocalTime(c.nDay, c.nHour, c.nMinute));
        m_Link.ClearSent();
        RunFrames(kFrames + 54);   // the wait after the map load, then the schedules' period
        EXPECT_EQ(Sent(), c.sent) << "day " << c.nDay << " " << c.nHour << ":" << c.nMinute << " map " << c.nMap;
    }
}

// Two seconds of frames give a single switch-off notice, and both counters stay 0, so the map is
// refused before the loop counts anything.
TEST_F(AutoPlayLoop, Map208SwitchesOffOnceAndRunsNoLoop)
{
    EnterMap(208);
    ASSERT_EQ(AutoPlay().Value(APS_SWITCH), 1);
    m_Windows.Clear();
    RunFrames(2 * kFrames);
    EXPECT_EQ(Notices(CORENOTIFY_AUTOPLAY_SWITCH), (std::vector<std::vector<long long>>{{0, 0}}));
    EXPECT_EQ(AutoPlay().Value(APS_SWITCH), 0);
    EXPECT_EQ(Work().nFrame, 0);
    EXPECT_EQ(Work().nBagSortSeconds, 0);
}

TEST_F(AutoPlayLoop, AFullBagInAFieldSendsThePlayerToTownEvenWithoutAScroll)
{
    KNpc& npc = EnterMap(kField);
    npc.m_nFightMode = 1;
    Set(APS_TOWN_FULL_BAG, 1);
    // One block of 7 by 12 placed at cell 0, 0 takes up the whole equipment room.
    Me().m_ItemList.m_aRooms[room_equipment].PlaceItem(0, 0, 1, 7, 12);
    Work().m_nWaitFrames = 0;
    RunFrames(2 * kFrames);
    EXPECT_EQ(Work().bGoingToTown, 1);
    EXPECT_EQ(Work().nTownStep, 0);
    const std::string text = tq::Tcvn3(u8"<color=green>rương đầy<color> -> phù phù phù");
    EXPECT_EQ(Statuses(), (std::vector<std::string>{text, text})) << "once a second";
    EXPECT_GT(npc.m_nChatLen, 0) << "and over the head";

    // Switched off, the bag is only complained about.
    Work().bGoingToTown = 0;
    // The trip flag was cleared by hand above. With the switch off, a further second neither shows
    // a status text nor sets the flag again.
    Set(APS_SWITCH, 0);
    m_Windows.Clear();
    RunFrames(kFrames);
    EXPECT_TRUE(Statuses().empty());
    EXPECT_EQ(Work().bGoingToTown, 0);
}

// The journey is sent once within six idle seconds, since the wait it starts holds the loop. That
// wait reads 35 because one of its 36 frames has already been counted down.
TEST_F(AutoPlayLoop, AnIdlePlayerInAFieldLeavesForTheTownPoint)
{
    EnterMap(kField);
    Work().m_nWaitFrames = 0;
    RunFrames(6 * kFrames);
    EXPECT_EQ(Sent(), (std::vector<std::string>{General(30, 78, 50464, 103616)})) << "no town point set";
    EXPECT_EQ(Work().m_nWaitFrames, 36 - 1);

    m_Link.ClearSent();
    Set(APS_TOWN_POINT, 0, 11);
    Set(APS_TOWN_POINT, 1, 1200);
    Set(APS_TOWN_POINT, 2, 3400);
    // Called directly, LeaveToTown takes no notice of the 35 waiting frames. The three slots of
    // the town point, map 11 and position 1200, 3400, follow the 30 in the message.
    EXPECT_EQ(AutoPlay().LeaveToTown(), 1);
    EXPECT_EQ(Sent(), (std::vector<std::string>{General(30, 11, 1200, 3400)}));
}

// The stay setting counts in map 520 alone: there it turns the result from 1 to 0, while the field
// map still returns 1 with it. Map 220 is refused without it.
TEST_F(AutoPlayLoop, LeavingForTownIsRefusedInSpecialMapsAndWhereThePlayerStays)
{
    struct Case
    {
        int nMap, bStay, nResult;
    };
    const Case cases[] = {{220, 0, 0}, {520, 1, 0}, {520, 0, 1}, {kField, 1, 1}};
    for (const Case& c : cases)
    {
        // The map id and kind are written straight into the work record, so no map has to be
        // loaded for the check.
        Work().nMapId = c.nMap;
        Work().nMapKind = g_GetMapKind(c.nMap);
        Set(APS_STAY_IN_520, c.bStay);
        EXPECT_EQ(AutoPlay().LeaveToTown(), c.nResult) << c.nMap;
    }
}

// A sign-up with team code 0 is sent whether or not the player is a captain. The code 3 * 101 + 1
// = 304 needs one, and here that means m_nFlag set together with m_nFigure 0.
TEST_F(AutoPlayLoop, TimedSignUpsOfATeamAreTheCaptains)
{
    struct Case
    {
        int nTeamCode, bCaptain;
        bool bSent;
    };
    const Case cases[] = {{0, 0, true}, {3 * 101 + 1, 0, false}, {3 * 101 + 1, 1, true}};
    for (const Case& c : cases)
    {
        ResetWorld();
        OpenSmallMap();
        AutoPlay() = KAutoPlay();
        EnterMap(1);
        Me().m_cTeam.m_nFlag = c.bCaptain;
        Me().m_cTeam.m_nFigure = 0;
        Set(APS_TIMED_SIGN_UPS, 1);
        // The time is given in minutes of the day: 16 * 60 + 24 = 984, which matches the clock set
        // to 16:24 below.
        g_CoreShell.AutoPlaySetting(APS_SIGN_UP, 16 * 60 + 24, 2, c.nTeamCode);
        m_Time.Set(LocalTime(0, 16, 24));
        Work().m_nWaitFrames = 0;
        m_Link.ClearSent();
        RunFrames(180);
        const std::vector<std::string> expected = c.bSent ? std::vector<std::string>{General(23, 26, 2, c.nTeamCode)}
                                                          : std::vector<std::string>{};
        EXPECT_EQ(Sent(), expected) << "code " << c.nTeamCode << ", captain " << c.bCaptain;
        EXPECT_EQ(Work().m_nAfterTravelFrames, c.bSent ? 180 : 0);
    }
}

// The switch is turned off and the notices cleared first, so the single notice checked comes from
// the refused attempt. The setting falls back to 0 within the same call.
TEST_F(AutoPlayLoop, SwitchingOnInASecretRealmWithoutThePassIsRefused)
{
    EnterMap(970);
    Set(APS_SWITCH, 0);
    m_Windows.Clear();
    Set(APS_SWITCH, 1);
    EXPECT_EQ(AutoPlay().Value(APS_SWITCH), 0);
    EXPECT_EQ(Notices(CORENOTIFY_AUTOPLAY_SWITCH), (std::vector<std::vector<long long>>{{0, 0}}));
    EXPECT_EQ(Statuses(), (std::vector<std::string>{tq::Tcvn3(u8"Khônng tìm thấy Bí Cảnh trong hành trang...")}));
}

// The setting has to be in place before EnterMap, because the load itself switches automatic play
// on, asks for the dialogs to be closed and starts the wait of 18 frames.
TEST_F(AutoPlayLoop, AMapLoadClosesTheWindowsAndWaits)
{
    Set(APS_ON_AFTER_MAP_CHANGE, 1);
    m_Windows.Clear();
    EnterMap(kField);
    EXPECT_EQ(Notices(CORENOTIFY_AUTOPLAY_SWITCH), (std::vector<std::vector<long long>>{{1, 0}}));
    EXPECT_EQ(Notices(CORENOTIFY_AUTOPLAY_QUERY), (std::vector<std::vector<long long>>{{0, APQ_CLOSE_DIALOGS}}));
    EXPECT_EQ(Work().nLoadedMapId, kField);
    EXPECT_EQ(Work().m_nWaitFrames, 18);
}

// Both quest steps are preset to 9, so a stored 0 can be told from a field left alone. Two cases
// read step * 10 + sub-step: 40 means step 4 with sub-step 0, and 60 means step 6 with sub-step 0.
TEST_F(AutoPlayLoop, TheWindowsAnswersAreStored)
{
    struct Case
    {
        int nValue, nAnswer;
        std::function<int()> read;
        int nRead;
    };
    KAutoPlayWork& w = Work();
    const Case cases[] = {
        {0, APA_STEP_RESET, [&w] { return w.nQuestSubStep; }, 0},
        {0, APA_STEP_RESET_B, [&w] { return w.nQuestSubStep; }, 0},
        {0, APA_REWARD_SHOWN, [&w] { return w.nQuestStep * 10 + w.nQuestSubStep; }, 40},
        {0, APA_HAND_IN_SHOWN, [&w] { return w.nQuestStep * 10 + w.nQuestSubStep; }, 60},
        {0, APA_CLOSED, [&w] { return w.nQuestSubStep; }, 4},
        {1, APA_DIALOG_OPEN, [&w] { return w.m_bDialogOpen; }, 1},
        {1, APA_REWARD_WINDOW_OPEN, [&w] { return w.m_bQuestWindowOpen; }, 1},
        {1, APA_HAND_IN_WINDOW_OPEN, [&w] { return w.m_bGiveWindowOpen; }, 1},
        {1, APA_SHOP_OPEN, [&w] { return w.m_bShopOpen; }, 1},
        {1, APA_STORAGE_OPEN, [&w] { return w.m_bStorageOpen; }, 1},
        {7, APA_GIVE_CONTENT, [&w] { return w.m_nGiveContent; }, 7},
    };
    for (const Case& c : cases)
    {
        w.nQuestStep = w.nQuestSubStep = 9;
        EXPECT_EQ(g_CoreShell.OperationRequest(COP_AUTOPLAY_ANSWER, c.nValue, c.nAnswer, 0), 1);
        EXPECT_EQ(c.read(), c.nRead) << "answer " << c.nAnswer;
    }
    // Comparing a copy of the whole record would reveal a change in any field. The request returns
    // 1 here too, so its result does not tell whether an answer was stored.
    const KAutoPlayWork before = w;
    EXPECT_EQ(g_CoreShell.OperationRequest(COP_AUTOPLAY_ANSWER, 1, APQ_QUEST_SWITCH, 0), 1);
    EXPECT_EQ(std::memcmp(&before, &w, sizeof(w)), 0) << "other codes store nothing";
}

// The first two digits of the text are the quests done today: 30 is already too many, 29 starts
// the chain and notifies the windows. The flag is cleared by hand before the hourly check, or the
// earlier start would hide its result.
TEST_F(AutoPlayLoop, TheQuestChainStartsWhileFewerThan30QuestsAreDone)
{
    EnterMap(kField);
    Set(APS_QUEST_START_ON_HOUR, 1);
    Receive(tq::MessageBuilder(162).U16(31).Text("30000000", 16).Bytes());
    EXPECT_EQ(Work().bQuestChain, 0) << "30 done today";
    Receive(tq::MessageBuilder(162).U16(31).Text("29000000", 16).Bytes());
    EXPECT_EQ(Work().bQuestChain, 1);
    EXPECT_EQ(Notices(CORENOTIFY_AUTOPLAY_QUERY).back(), (std::vector<long long>{1, APQ_QUEST_SWITCH}));

    // On the hour the schedules start it too.
    Work().bQuestChain = 0;
    Work().m_nWaitFrames = 0;
    m_Time.Set(LocalTime(0, 11, 0));
    RunFrames(54);
    EXPECT_EQ(Work().bQuestChain, 1);
    Work().bQuestChain = 0;
    m_Time.Set(LocalTime(0, 11, 1));
    RunFrames(54);
    EXPECT_EQ(Work().bQuestChain, 0) << "only at minute 0";
}

// The pause keeps a selected dialog NPC but drops a selected enemy. It also starts a wait of 54
// frames, which has to be cleared before the second run.
TEST_F(AutoPlayLoop, WhilePausedTheSelectionGoesAndATownHoldsThePlayer)
{
    KNpc& npc = EnterMap(1);
    const int trader = AddNpcAt(5900, 21800, kind_dialoger);
    const int enemy = AddNpcAt(5900, 21900, kind_normal);
    Set(APS_PAUSE, 1);
    Work().m_nWaitFrames = 0;
    Work().m_nActWaitFrames = 0;
    Work().nIdleInField = 4;
    npc.m_nTargetIndex = trader;
    RunFrames(1);
    EXPECT_EQ(npc.m_nTargetIndex, trader) << "a dialog stays selected";
    EXPECT_EQ(Work().m_nWaitFrames, 54);
    EXPECT_EQ(Work().nIdleInField, 0);
    Work().m_nWaitFrames = 0;
    npc.m_nTargetIndex = enemy;
    RunFrames(1);
    EXPECT_EQ(npc.m_nTargetIndex, 0);
}

// m_nFigure 1 makes the player a member instead of the captain, who is found by server id 500.
// Once the player's own mode is 2 as well, there is no difference left to send.
TEST_F(AutoPlayLoop, ATeamMemberTakesTheCaptainsPkMode)
{
    KNpc& npc = EnterMap(1);
    const int captain = AddServerNpc(5900, 21800, 500, kind_player);
    Npc[captain].m_btPKFight = 2;
    Me().m_cTeam.m_nFlag = 1;
    Me().m_cTeam.m_nFigure = 1;
    g_Team[0].m_nCaptain = 500;
    g_Team[0].m_nMemNum = 1;
    Set(APS_COPY_CAPTAIN_PK, 1);
    Work().m_nWaitFrames = 0;
    RunFrames(1);
    EXPECT_EQ(Sent(), std::vector<std::string>{tq::MessageBuilder(114).U8(2).Bytes()});
    m_Link.ClearSent();
    npc.m_btPKFight = 2;
    RunFrames(1);
    EXPECT_TRUE(Sent().empty()) << "the same mode";
}

// In a fight the trip starts, or starts over, except in a town where one is already pending. Out
// of the fight nothing starts.
TEST_F(AutoPlayLoop, AScrollUsedInAFightStartsATownTrip)
{
    struct Case
    {
        int nMap, bFight, bPending, bStarted;
    };
    const Case cases[] = {{kField, 1, 0, 1}, {kField, 1, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 0}, {kField, 0, 0, 0}};
    KNpc& npc = EnterMap(1);
    for (const Case& c : cases)
    {
        Work() = KAutoPlayWork{};
        Work().nMapKind = g_GetMapKind(c.nMap);
        Work().bGoingToTown = c.bPending;
        // Step 5 makes a restart visible: the check wants the step back at 0, the trip flag set
        // and the clock value stored, all three together.
        Work().nTownStep = 5;
        npc.m_nFightMode = c.bFight;
        m_Clock.Set(123456);
        AutoPlay().MarkItemUsed();
        EXPECT_EQ(Work().nTownStep == 0 && Work().bGoingToTown && Work().dwLastTownPortal == 123456, c.bStarted != 0)
            << "map " << c.nMap << ", fight " << c.bFight << ", pending " << c.bPending;
    }
}

// The raw value 1704128400 is local midnight on a Tuesday, which is 17:00 UTC. Seven hours later
// it is 07:00 local and midnight in UTC, so a missing offset would show up as hour 0.
TEST(AutoPlayTime, TheLocalTimeIsUtcPlus7WithSundayFirst)
{
    struct Case
    {
        unsigned uSeconds;
        int nWeekday, nHour, nMinute;
    };
    const Case cases[] = {
        {LocalTime(0, 21, 10), 2, 21, 10},
        {LocalTime(0, 23, 59), 2, 23, 59},
        {LocalTime(1, 0, 0), 3, 0, 0},
        {LocalTime(5, 7, 30), 0, 7, 30},
        {LocalTime(4, 12, 0), 6, 12, 0},
        {1704128400 + 7 * 3600, 2, 7, 0},   // midnight in UTC
    };
    for (const Case& c : cases)
    {
        tq::FakeClock<&g_pfnSystemSeconds> clock(c.uSeconds);
        const KLocalTime time = g_GetLocalTime();
        // Weekday, hour and minute are packed into one number, so a single check covers them:
        // weekday 2 at 21:10 gives 22110.
        EXPECT_EQ(time.nWeekday * 10000 + time.nHour * 100 + time.nMinute,
                  c.nWeekday * 10000 + c.nHour * 100 + c.nMinute)
            << c.uSeconds;
    }
}

// The three answers do not follow from one another. Town 1 is off the route list yet allowed,
// field 242 is on the list yet not allowed, and the kind changes between 968 and 969.
TEST(AutoPlayMaps, KindsAndTheMapsAutomaticPlayMayUse)
{
    struct Case
    {
        int nMap, nKind;
        bool bRouteList, bAllowed;
    };
    const Case cases[] = {
        {1, MAP_KIND_TOWN, false, true},       {11, MAP_KIND_TOWN, false, true},
        {325, MAP_KIND_TOWN, false, true},     {396, MAP_KIND_TOWN, false, false},
        {208, MAP_KIND_SPECIAL, false, false}, {480, MAP_KIND_SPECIAL, true, false},
        {927, MAP_KIND_SPECIAL, true, false},  {968, MAP_KIND_SPECIAL, false, false},
        {242, MAP_KIND_FIELD, true, false},    {2, MAP_KIND_FIELD, true, true},
        {969, MAP_KIND_FIELD, true, true},
    };
    const KAutoPlay autoPlay;
    for (const Case& c : cases)
    {
        EXPECT_EQ(g_GetMapKind(c.nMap), c.nKind) << c.nMap;
        EXPECT_EQ(g_IsMoveListMapAllowed(c.nMap), c.bRouteList) << c.nMap;
        EXPECT_EQ(autoPlay.IsMapAllowed(c.nMap), c.bAllowed) << c.nMap;
    }
}
}
