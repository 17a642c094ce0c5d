/*
 * Runs the quest chain of automatic play one period at a time and checks the step it reaches, the
 * status texts it shows and the messages it sends. After each run of the chain the fixture reads
 * the messages sent since the last look and answers them by changing tasks, windows or the
 * player's position, so an answer is first seen by the period that follows. Some tests let the
 * chain go through its steps from the start; the others write the step and the task values by hand
 * and check what one or a few periods make of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "AutoPlayTest.h"
#include "CoreOperations.h"

namespace
{
// Dã Tẩu and the coachman at their rows of Vân Khê's service positions.
const int kQuestGiverX = 51456, kQuestGiverY = 205696;
const int kCoachmanX = 52096, kCoachmanY = 207488;
const int kQuestGiverTemplate = 108, kCoachmanTemplate = 237;

// Copies the bytes instead of casting, because an int inside a message need not be aligned. The
// message must hold at least uAt + 4 bytes; the length is not checked here.
int I32At(const std::string& message, size_t uAt)
{
    int nValue = 0;
    std::memcpy(&nValue, message.data() + uAt, sizeof(nValue));
    return nValue;
}

// The player stands at Dã Tẩu in Vân Khê, the coachman at the south gate. Serve() plays the game
// server: a dialog request opens the NPC's dialog, the quest requests of general command 11 do what
// the test's answers say, and where the player walks it arrives at once.
class AutoPlayQuest : public AutoPlayTest
{
protected:
    void SetUp() override
    {
        AutoPlayTest::SetUp();
        EnterTown(kQuestGiverX + 32, kQuestGiverY);
        for (const int* pNpc : {kQuestGiver, kCoachman})
        {
            const int nNpc = AddServerNpc(pNpc[0], pNpc[1], static_cast<std::uint32_t>(pNpc[2]), kind_dialoger);
            Npc[nNpc].m_nTemplateId = pNpc[2];
        }
        RunFrames(1);   // the loop takes the map
        // The frame just run may have left a wait and recorded texts behind; both are cleared so
        // that a test sees only what it causes itself.
        Work().m_nWaitFrames = 0;
        m_Windows.Clear();
    }

    // One quest period of the chain, its requests served.
    int Period()
    {
        // Both counters are zeroed so that no wait left by the last period holds this one back; a
        // call then stands for one whole period, however many frames that takes in the game.
        Work().m_nQuestFrames = 0;
        Work().m_nWaitFrames = 0;
        const int nActed = AutoPlay().RunQuestChain();
        Serve();
        return nActed;
    }
    // Quest periods until the step is reached, at most nMost; the steps gone through.
    std::vector<int> StepsUntil(int nStep, int nMost)
    {
        // The list begins with the current step and grows only when a period ends on another one.
        // A step that lasts several periods therefore shows once, and if nStep is not reached
        // within nMost periods the list ends elsewhere and the caller's comparison fails. If the
        // step is already nStep, no period runs.
        std::vector<int> steps = {Work().nQuestStep};
        for (int i = 0; i < nMost && Work().nQuestStep != nStep; ++i)
        {
            Period();
            if (Work().nQuestStep != steps.back())
                steps.push_back(Work().nQuestStep);
        }
        return steps;
    }

    void Serve()
    {
        const std::vector<std::string>& sent = Sent();
        // m_uServed stays behind as a member, so each message is answered once even though the
        // list of sent messages keeps growing.
        for (; m_uServed < sent.size(); ++m_uServed)
        {
            const std::string& message = sent[m_uServed];
            const int nId = static_cast<unsigned char>(message[0]);
            if (nId == 103)
                m_Windows.bDialogOpen = true;
            // The command sits in the low 16 bits of the int at byte 3, hence the remainder. The
            // int at byte 9 is the request: 1 accepts a quest, 2 completes it and 3, which gets no
            // answer here, cancels it.
            if (nId == 126 && I32At(message, 3) % 65536 == 11)
                Quest(I32At(message, 9));
        }
        KSubWorld& world = SubWorld[0];
        if (world.m_nAutoMoveX > 0)
        {
            MovePlayer(world.m_nAutoMoveX, world.m_nAutoMoveY);
            // The walk is ended together with the move, or the next call would find the same goal
            // still set and move the player again.
            world.StopAutoMove();
        }
    }
    void Quest(int nRequest)
    {
        // A held value of 0 writes no task at all, which is how a test leaves an accept
        // unanswered.
        if (nRequest == 1 && m_nAcceptedHeld)
        {
            Task(18, m_nAcceptedHeld);
            Task(17, 500);
        }
        if (nRequest == 2 && m_bRewardOnCompletion)
            m_Windows.nRewardWindow = 1;
    }
    static void Task(int nId, int nValue) { Me().m_cTask.SetTaskValue(nId, nValue); }

    // Fills the bag with life potions until nFree cells are left.
    static void LeaveFreeCells(int nFree)
    {
        // The free cells are counted again before each potion, so filling stops at nFree and the
        // rest of the loops does nothing. The 20 by 20 positions are only those tried. A failed
        // assertion leaves this helper, not the test that called it.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (List().CalcFreeItemCellCount(1, 1, 0) > nFree)
                    AddStack(item_medicine, 0, IP_BAG, x, y);
        ASSERT_EQ(List().CalcFreeItemCellCount(1, 1, 0), nFree);
    }

    static constexpr int kQuestGiver[3] = {kQuestGiverX, kQuestGiverY, kQuestGiverTemplate};
    static constexpr int kCoachman[3] = {kCoachmanX, kCoachmanY, kCoachmanTemplate};
    static constexpr int kMoneyQuest = 100000050;   // held, type 5
    size_t m_uServed = 0;
    int m_nAcceptedHeld = kMoneyQuest;
    bool m_bRewardOnCompletion = true;
};

TEST_F(AutoPlayQuest, AMoneyQuestGoesFromStartToTheReward)
{
    Set(APS_QUEST_MONEY, 1);
    List().SetMoney(800, 0, 0);
    // Task 31 holds the day's count times 1000000, so the status further down speaks of quest 5 of
    // 30.
    Task(31, 4000000);   // four done today
    Set(APS_QUEST_CHAIN, 1);
    EXPECT_EQ(Statuses(), std::vector<std::string>{tq::Tcvn3(u8"đã kích hoạt <color=green>Auto [ Dã Tẩu ]<color>")});
    m_Windows.offeredRewards = {2};
    // A choice is stored as its id less 636, which makes 637 reward 1 and 638 reward 2. With only
    // reward 2 on offer, the chain has to pass over its first preference.
    Set(APS_REWARD_CHOICE, 637, 0);   // the first preference is reward 1, which is not offered
    Set(APS_REWARD_CHOICE, 638, 1);

    EXPECT_EQ(StepsUntil(4, 12), (std::vector<int>{0, 1, 2, 3, 4}));
    // One accept and one completion: a second copy of either would mean that the chain repeats a
    // request already answered.
    EXPECT_EQ(SentOf(126), (std::vector<std::string>{General(11, 1, 1, 0), General(11, 1, 2, 0)}));
    Period();
    EXPECT_EQ(Work().nQuestStep, 0);
    EXPECT_EQ(m_Windows.nRewardWindow, 0) << "reward 2 chosen";
    // Entry 1 of a query is its kind and entry 0 the reward asked for. The expected 1, 2 shows
    // that the preferences are tried in order and that a refusal leads on to the next.
    std::vector<long long> chosen;
    for (const std::vector<long long>& query : Notices(CORENOTIFY_AUTOPLAY_QUERY))
        if (query[1] == APQ_CHOOSE_REWARD)
            chosen.push_back(query[0]);
    EXPECT_EQ(chosen, (std::vector<long long>{1, 2}));
    const std::vector<std::string> statuses = Statuses();
    // Each text has to appear exactly once, in whatever order; a step that repeated its text in
    // each period would be counted twice.
    for (const char* pszText : {u8"nv thứ <color=green>5/30<color> chuỗi hiện tại <color=yellow>0 nv<color>",
                                u8"gửi yêu cầu nhận <color=green>lần 1<color>", u8"đã nhận nhiệm vụ...",
                                u8"đã hoàn thành n.v", u8"gửi yêu cầu hoàn thành <color=green>lần 1<color>",
                                u8"<color=green>nhận thưởng<color>"})
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), tq::Tcvn3(pszText)), 1) << tq::Tcvn3(pszText);
}

TEST_F(AutoPlayQuest, TheStartCountsTodaysQuestsAndTheFreeCells)
{
    struct Case
    {
        int nDone, nFree, nStep;
        const char* pszStatus;
        // Items used per period. With 9 free cells the chain stays at step 0 and drinks one of the
        // potions that fill the bag; with 10 it goes on and drinks none.
        size_t uDrunk;
    };
    const Case cases[] = {
        {29, 10, 1, u8"nv thứ <color=green>30/30<color> chuỗi hiện tại <color=yellow>7 nv<color>", 0},
        {30, 10, 8, u8"đã làm đủ <color=green>30 nv/ngày<color> Chuỗi hiện tại <color=yellow>7 nv<color>", 0},
        {29, 9, 0, u8"rương phải để trống <color=green>3x3<color> để tiếp tục nhiệm vụ", 1},
    };
    for (const Case& c : cases)
    {
        List().RemoveAll();
        List().UnlockOperation();
        LeaveFreeCells(c.nFree);
        Task(31, c.nDone * 1000000);
        // Task 19 is the length of the current chain, the 7 in the expected texts.
        Task(19, 7);
        Work().nQuestStep = 0;
        Work().bQuestChain = 1;
        m_Windows.Clear();
        m_Link.ClearSent();
        // Goes together with ClearSent(): an old position would point past the start of the new
        // list, and the first messages of this case would stay unanswered.
        m_uServed = 0;
        // The second period runs only where the chain is still waiting at step 0. The sent
        // messages are not cleared in between, so the potions add up to 1 and then 2.
        for (int nPeriod = 1; nPeriod <= 2; ++nPeriod)
        {
            Period();
            // Serve() gives no answer to the use of an item, so the lock on the item list is
            // released by hand; otherwise it could hold back the next potion.
            List().UnlockOperation();
            EXPECT_EQ(Work().nQuestStep, c.nStep) << c.nDone << " done, " << c.nFree << " free";
            EXPECT_EQ(UsedItems().size(), c.uDrunk * nPeriod) << "a potion each period";
            if (c.nStep != 0)
                break;
        }
        EXPECT_EQ(Statuses().at(0), tq::Tcvn3(c.pszStatus));
    }
}

TEST_F(AutoPlayQuest, TheSixthUnansweredAcceptGivesUpAndFinishesAtTheCoachman)
{
    // The accept is sent but task 18 never shows a held quest. Step 1 therefore asks five times,
    // and at the sixth attempt it gives up and goes to step 9 without sending.
    m_nAcceptedHeld = 0;
    Work().bQuestChain = 1;
    Work().nQuestStep = 1;
    EXPECT_EQ(StepsUntil(9, 20), (std::vector<int>{1, 9}));
    std::vector<std::string> expected;
    for (int n = 1; n <= 5; ++n)
        expected.push_back(General(11, 1, 1, 0));
    EXPECT_EQ(SentOf(126), expected);
    // The text of the step's own buffer comes last.
    const std::vector<std::string> last = {tq::Tcvn3(u8"<color=yellow>lỗi không rõ<color> không thể nhận n.v"),
                                           tq::Tcvn3(u8"kiểm tra nhiệm vụ đang làm")};
    const std::vector<std::string> statuses = Statuses();
    // Guards the end() - 2 below, which is undefined for fewer than two texts.
    ASSERT_GE(statuses.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(statuses.end() - 2, statuses.end()), last);
    m_Windows.Clear();
    // Five periods are the upper limit for going to the coachman and ending, as Serve() lets a
    // walk arrive at once. The chain then switches itself off, tells the windows once and leaves a
    // countdown for the return.
    StepsUntil(0, 5);
    EXPECT_EQ(Work().bQuestChain, 0);
    EXPECT_EQ(Work().nReturnCountdown, 85);
    const std::vector<std::vector<long long>> queries = Notices(CORENOTIFY_AUTOPLAY_QUERY);
    EXPECT_EQ(std::count(queries.begin(), queries.end(), std::vector<long long>{0, APQ_QUEST_SWITCH}), 1);
    EXPECT_EQ(SentOf(125), std::vector<std::string>{tq::MessageBuilder(125).U16(8).U16(7).I32(0).Bytes()});
}

TEST_F(AutoPlayQuest, ACancelNeedsMoreThan100Fragments)
{
    struct Case
    {
        int nFragments, nStep;
        const char* pszStatus;
        std::vector<std::string> sent;
    };
    // The limit itself is not enough: 100 fragments send nothing and lead to step 9, while 101
    // send request 3 and bring the chain back to step 0.
    const Case cases[] = {
        {100, 9, u8"không đủ <color=yellow>100 mảnh shxt<color> để hủy nv", {}},
        {101, 0, u8"hủy n.v hiện có <color=yellow>101 mảnh shxt<color> ", {General(11, 1, 3, 0)}},
    };
    Set(APS_QUEST_NOT_ACCEPTED, 1);
    for (const Case& c : cases)
    {
        Task(9, c.nFragments);
        Work().nQuestStep = 5;
        // The dialog is open beforehand so that the single period below can get to the cancel
        // without first asking for the dialog.
        m_Windows.bDialogOpen = true;
        m_Windows.Clear();
        m_Link.ClearSent();
        m_uServed = 0;
        Period();
        EXPECT_EQ(Work().nQuestStep, c.nStep) << c.nFragments;
        EXPECT_EQ(Statuses(), std::vector<std::string>{tq::Tcvn3(c.pszStatus)});
        EXPECT_EQ(SentOf(126), c.sent) << c.nFragments;
    }
}

TEST_F(AutoPlayQuest, AnEquipmentSearchLooksInTheAllowedPlaces)
{
    struct Case
    {
        const char* pszCase;
        int nPlace, nParam, bPlace5, nStep;
        const char* pszStatus;
    };
    // Step 7 fetches the ring from storage, step 6 has it in the bag and step 5 means that nothing
    // suitable was found. The storage counts only while its setting is on, the bag counts without
    // one. A param of -1 or -101 leaves the ring usable, 3 rules it out.
    const Case cases[] = {
        {"storage 1, searched", IP_STORE1, -1, 1, 7, u8"lấy <color=green>Hoàng Ngọc Giới Chỉ<color> từ <color=green>rương 0<color>"},
        {"storage 1, not searched", IP_STORE1, -1, 0, 5, u8"Không tìm thấy <color=blue>[ Hoàng Ngọc Giới Chỉ ]<color>"},
        {"bound", IP_STORE1, 3, 1, 5, u8"Không tìm thấy <color=blue>[ Hoàng Ngọc Giới Chỉ ]<color>"},
        {"the bag", IP_BAG, -101, 0, 6, u8"đã tìm thấy <color=green>Hoàng Ngọc Giới Chỉ<color>"},
    };
    Set(APS_QUEST_EQUIPMENT, 1);
    Task(18, 110000011);   // held, a search, row 1, by index
    for (const Case& c : cases)
    {
        List().RemoveAll();
        const int nRing = MakeItem(item_equip, 3);
        Item[nRing].m_nLevel = 1;
        Item[nRing].m_nParam = c.nParam;
        ASSERT_TRUE(List().Add(nRing, c.nPlace, 0, 0)) << c.pszCase;
        Set(APS_QUEST_SEARCH_PLACE5, c.bPlace5);
        // Entering at step 2 with the quest already in task 18 skips the accept.
        Work().nQuestStep = 2;
        Work().nQuestItem = 0;
        m_Windows.Clear();
        Period();
        EXPECT_EQ(Work().nQuestStep, c.nStep) << c.pszCase;
        EXPECT_EQ(Statuses(), std::vector<std::string>{tq::Tcvn3(c.pszStatus)}) << c.pszCase;
        // Later steps find the ring through this index; 0 stands for no item.
        EXPECT_EQ(Work().nQuestItem, c.nStep == 5 ? 0 : nRing) << c.pszCase;
    }
}

TEST_F(AutoPlayQuest, AnAttributeSearchNamesItsAttributeAndRange)
{
    struct Case
    {
        int nData, nStep;
        const char* pszStatus;
    };
    // The number packs minimum, maximum and attribute: 10020034 is 10, 020 and 034, and the text
    // shows the attribute as one less, 33. The ring's value of 15 lies within 10-20 but below the
    // minimum of 16020001, so the last case finds nothing.
    const Case cases[] = {
        {10020001, 6, u8"đã tìm thấy <color=green>tăng sinh lực<color> (10-20)"},
        {10020034, 5, u8"Không xác định thuộc tính trang bị cần tìm <color=blue>33 [10-20]<color>"},
        {16020001, 5, u8"Không tìm thấy <color=blue>[ tăng sinh lực ]<color>"},
    };
    Set(APS_QUEST_EQUIPMENT, 1);
    Task(18, 110000000);   // held, a search by attribute, a ring
    const int nRing = MakeItem(item_equip, 3);
    Item[nRing].m_nParam = -1;
    Item[nRing].m_aryMagicAttrib[1] = {85, {15, 0, 0}};
    ASSERT_TRUE(List().Add(nRing, IP_BAG, 0, 0));
    for (const Case& c : cases)
    {
        Task(16, c.nData);
        Work().nQuestStep = 2;
        m_Windows.Clear();
        Period();
        EXPECT_EQ(Work().nQuestStep, c.nStep) << c.nData;
        EXPECT_EQ(Statuses(), std::vector<std::string>{tq::Tcvn3(c.pszStatus)}) << c.nData;
    }
}

TEST_F(AutoPlayQuest, SwitchingOnWithAFullBagSwitchesTheWindowsOff)
{
    LeaveFreeCells(4);
    Set(APS_QUEST_CHAIN, 1);
    // The switch is taken back inside the call to Set(), before any period runs, and the windows
    // are told so that they do not go on showing it as on.
    EXPECT_EQ(Work().bQuestChain, 0);
    EXPECT_EQ(Notices(CORENOTIFY_AUTOPLAY_QUERY), (std::vector<std::vector<long long>>{{0, APQ_QUEST_SWITCH}}));
    const std::string full = tq::Tcvn3(u8"<color=green>rương đầy<color>\ntự động dừng <color=green>Auto [ Dã Tẩu ]<color>");
    EXPECT_EQ(Statuses(), std::vector<std::string>{full});
}

TEST_F(AutoPlayQuest, TheSearchPlacesFollowTheirSettings)
{
    Set(APS_QUEST_SEARCH_PLACE4, 1);
    Set(APS_QUEST_SEARCH_PLACE7, 1);
    // Places 4 and 7 are the two switched on above. Place 3 is searched as well, though no setting
    // for it is turned on here.
    const int expected[] = {0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    for (int nPlace = 0; nPlace < 14; ++nPlace)
        EXPECT_EQ(AutoPlay().IsSearchPlace(nPlace), expected[nPlace]) << "place " << nPlace;
    EXPECT_EQ(g_CoreShell.OperationRequest(COP_AUTOPLAY_COMMAND, 0, 0, 0), 1);
    EXPECT_EQ(SentOf(126), std::vector<std::string>{General(26, 1, 1, 1)});
}
}
