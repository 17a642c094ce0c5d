/*
 * Tests the town trip of automatic play: its errands, the rules for selling and storing, the
 * withdrawal, the countdown and the ride back, and lastly the operation that selects a player by
 * name. In the full trip, frames alternate with Serve, which applies the requests sent so far to
 * the item list, the money and the window flags, so that the next frame finds them answered. The
 * other tests set the trip's step or call one method, then compare the exact messages and notices.
 * Loops over cases reset the state that would carry over.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "AutoPlayTest.h"
#include "CoreOperations.h"
#include "Item/MagicAttribName.h"

namespace
{
// The service NPCs of the town, at their rows of the position table, known by their templates.
struct ServiceNpc
{
    int nTemplate;
    int nX;
    int nY;
};
const ServiceNpc kSeller = {203, 51424, 206176};
const ServiceNpc kChest = {625, 52480, 205696};
const ServiceNpc kCoachman = {237, 52096, 207488};

int I32At(const std::string& message, size_t uAt)
{
    // Fields follow a one-byte id and so lie at odd offsets such as 1 and 5, where reading through
    // a cast pointer could be misaligned. The message must hold four bytes from uAt on.
    int nValue = 0;
    std::memcpy(&nValue, message.data() + uAt, sizeof(nValue));
    return nValue;
}

class AutoPlayTownTrip : public AutoPlayTest
{
protected:
    void SetUp() override
    {
        AutoPlayTest::SetUp();
        EnterTown();
        for (const ServiceNpc& service : {kSeller, kChest, kCoachman})
        {
            // The template number is also passed as the NPC's id, which lets Carry tell from the
            // number in message 103 whose window to open.
            const int nNpc = AddServerNpc(service.nX, service.nY, service.nTemplate, kind_dialoger);
            Npc[nNpc].m_nTemplateId = service.nTemplate;
        }
        Work().m_nWaitFrames = 0;
    }

    // What the game server does with the requests sent since the last call: a dialog opens its
    // NPC's window, sales, purchases, repairs, money and moves are carried out. Where the player
    // walks or a path was searched, it is there at once.
    void Serve()
    {
        // m_uServed is the index of the first message not yet carried out. The link is not
        // emptied, so the test can still check the whole list at the end; clearing it between
        // calls would leave the index beyond the new messages.
        const std::vector<std::string>& sent = Sent();
        for (; m_uServed < sent.size(); ++m_uServed)
            Carry(sent[m_uServed]);
        KSubWorld& world = SubWorld[0];
        if (world.m_nAutoMoveX > 0)
        {
            // The jump replaces the walk along the path. The target is then dropped, or the next
            // call would move the player there again.
            MovePlayer(world.m_nAutoMoveX, world.m_nAutoMoveY);
            world.StopAutoMove();
        }
    }
    void Carry(const std::string& message)
    {
        KItemList& list = List();
        // Read as unsigned, so that a byte of 128 or more does not turn negative where char is
        // signed.
        const auto u8At = [&message](size_t uAt) { return static_cast<unsigned char>(message[uAt]); };
        switch (u8At(0))
        {
        case 75:   // walk, run: x, y
        case 76:
            MovePlayer(I32At(message, 1), I32At(message, 5));
            break;
        case 103:
        {
            const int nTemplate = I32At(message, 1);
            // A dialog adds its own window and leaves the other flags as they were.
            m_Windows.bShopOpen |= nTemplate == kSeller.nTemplate;
            m_Windows.bStorageOpen |= nTemplate == kChest.nTemplate;
            m_Windows.bDialogOpen |= nTemplate == kCoachman.nTemplate;
            break;
        }
        case 93:   // marker, item id, count
            // The sold item leaves the list as a whole; the count in the message is not used. No
            // money is paid for it, nor taken for purchases and repairs, which keeps the sums in
            // the tests simple.
            list.Remove(list.SearchID(static_cast<std::uint32_t>(I32At(message, 5))));
            list.UnlockOperation();
            break;
        case 94:   // page, goods, count
            // Whatever the goods number, the count is added to the stack m_nPotions, so a test
            // that serves purchases must set that index first.
            Item[m_nPotions].m_nStackCount += u8At(6);
            list.UnlockOperation();
            break;
        case 118:
        {
            KItem& item = Item[list.SearchID(static_cast<std::uint32_t>(I32At(message, 1)))];
            item.m_nCurDurability = item.GetMaxDurability();
            break;
        }
        case 110:   // 0 into storage, 1 out of it
        {
            const int nAmount = I32At(message, 2);
            // The sign turns one formula into both directions. Storing 200000 gives 1: the bag
            // loses 200000 and the storage gains it. Taking it out gives -1 and reverses both, so
            // the total stays the same.
            const int nSign = u8At(1) == 0 ? 1 : -1;
            list.SetMoney(list.GetEquipmentMoney() - nSign * nAmount, list.GetRepositoryMoney() + nSign * nAmount, 0);
            break;
        }
        case 92:   // from place, x, y; to place, x, y
        {
            // The item must be found before it is removed, because ItemAt searches the entries in
            // use.
            const int nIdx = ItemAt(u8At(1), u8At(2), u8At(3));
            list.Remove(nIdx);
            list.Add(nIdx, u8At(4), u8At(5), u8At(6));
            list.UnlockOperation();
            break;
        }
        default:
            break;
        }
    }

    static int ItemAt(int nPlace, int nX, int nY)
    {
        const KItemList& list = List();
        // Index 0 is the head of the chain of used entries, so the walk starts behind it and ends
        // when it comes up again. This is also why 0 can mean that nothing was found.
        for (int i = list.m_UsedEntries.GetNext(0); i > 0; i = list.m_UsedEntries.GetNext(i))
            if (list.m_aEntries[i].nPlace == nPlace && list.m_aEntries[i].nX == nX && list.m_aEntries[i].nY == nY)
                return list.m_aEntries[i].nIdx;
        return 0;
    }
    // Gives the place in the list's entry table, while ItemAt gives the index into Item. The two
    // numbers must not be mixed up.
    static int EntryOf(int nIdx)
    {
        const KItemList& list = List();
        for (int i = list.m_UsedEntries.GetNext(0); i > 0; i = list.m_UsedEntries.GetNext(i))
            if (list.m_aEntries[i].nIdx == nIdx)
                return i;
        return 0;
    }
    static int AddJunk(int nX, int nDetail = 0)
    {
        const int nIdx = MakeItem(item_equip, nDetail);
        // These two values make the item sellable. The junk rule cases below change one at a time:
        // trade state 0 bars the sale, and a parameter of 3 counts as bound.
        Item[nIdx].m_btTradeState = 1;
        Item[nIdx].m_nParam = -1;
        return List().Add(nIdx, IP_BAG, nX, 0) ? nIdx : 0;
    }

    size_t m_uServed = 0;
    int m_nPotions = 0;
};

TEST_F(AutoPlayTownTrip, ATripRunsItsErrandsInOrderAndRidesBack)
{
    Set(APS_BUY_POTION, 0, 1700);   // life potions, goods 0
    Set(APS_BUY_COUNT, 5, 0);
    for (int nId : {APS_REPAIR, APS_DEPOSIT_MONEY, APS_STORE_ITEMS, APS_SORT_BAG, APS_RETURN_TO_TRAINING})
        Set(nId, 1);
    AddJunk(0);
    // Two potions are held and five are wanted, so three must be bought to reach the 5 checked at
    // the end.
    m_nPotions = AddStack(item_medicine, 0, IP_BAG, 2, 0, 2);
    AddStack(item_quest, 1, IP_BAG, 3, 0);
    const int nArmour = MakeItem(item_equip, 2);
    // The armour is worn down to 20 of 30, which gives the repair errand something to do.
    Item[nArmour].m_aryBaseAttrib[0] = {magic_durability_v, {30, 0, 0}};
    Item[nArmour].m_nCurDurability = 20;
    Item[nArmour].m_nPrice = 1000;
    ASSERT_TRUE(List().Add(nArmour, IP_EQUIP, EP_ARMOR, 0));
    List().SetMoney(200000, 0, 0);
    Work().bGoingToTown = 1;

    std::vector<int> steps = {Work().nTownStep};
    std::vector<size_t> sortsPerFrame;
    // The limit of 3000 frames ends the loop if the trip gets stuck; the comparison of steps then
    // fails instead of the test hanging.
    for (int nFrame = 0; nFrame < 3000 && Work().bGoingToTown; ++nFrame)
    {
        const size_t uSorts = SentOf(126).size();
        RunFrames(1);
        Serve();
        // Sampled once per frame and noted only on a change, so a step that begins and ends within
        // one frame does not show up.
        if (Work().nTownStep != steps.back())
            steps.push_back(Work().nTownStep);
        if (SentOf(126).size() > uSorts)
            sortsPerFrame.push_back(SentOf(126).size() - uSorts);
    }
    // Steps 6 and 7 run in one frame: the storage is stacked, then sorted.
    EXPECT_EQ(steps, (std::vector<int>{0, 4, 8, 2, 3, 5, 6, 9, 11, 0}));
    // Frames without a sort message add no entry: one frame sent two messages and a later one sent
    // the third.
    EXPECT_EQ(sortsPerFrame, (std::vector<size_t>{2, 1}));
    EXPECT_EQ(SentOf(126), (std::vector<std::string>{General(23, 800, -1, 0), General(23, 801, -1, 0),
                                                     General(23, 801, -3, 0)}));
    EXPECT_EQ(SentOf(125), std::vector<std::string>{tq::MessageBuilder(125).U16(8).U16(7).I32(0).Bytes()});
    EXPECT_EQ(SentOf(93).size(), 1u) << "the junk sold";
    EXPECT_EQ(Item[m_nPotions].m_nStackCount, 5);
    EXPECT_EQ(Item[nArmour].m_nCurDurability, 30);
    // The full 200000 arrives because Carry charges nothing for the potions and the repair.
    EXPECT_EQ(List().GetRepositoryMoney(), 200000);
    EXPECT_EQ(List().GetItemCountRoom(IP_STORE1), 1) << "the quest item stored";
    const std::vector<int> queries = m_Windows.Queries();
    // Windows may be asked many times during the trip, so the set reduces the queries to whether
    // each was asked at all.
    const std::set<int> asked(queries.begin(), queries.end());
    for (int nQuery : {APQ_CLOSE_DIALOGS, APQ_NPC_DIALOG_OPEN, APQ_SHOP_OPEN, APQ_STORAGE_OPEN})
        EXPECT_EQ(asked.count(nQuery), 1u) << "query " << nQuery;
}

TEST_F(AutoPlayTownTrip, AWithdrawalTakesAtMost2000000AndItsTextShowsTheCap)
{
    struct Case
    {
        int nStored, nTaken;
    };
    const Case cases[] = {{3000000, 2000000}, {50, 50}};
    for (const Case& c : cases)
    {
        List().SetMoney(0, c.nStored, 0);
        m_Windows.bStorageOpen = true;
        m_Windows.Clear();
        m_Link.ClearSent();
        // Set again for each case, because a withdrawal moves the trip on to step 8.
        Work().nTownStep = 1;
        AutoPlay().RunTownTrip();
        const std::string withdrawal = tq::MessageBuilder(110).U8(1).I32(c.nTaken).Bytes();
        EXPECT_EQ(SentOf(110), std::vector<std::string>{withdrawal}) << c.nStored;
        // 200 vạn is 200 times 10000, the cap of 2000000. The text is the same in the second case,
        // although only 50 are taken there.
        EXPECT_EQ(Statuses(), std::vector<std::string>{tq::Tcvn3(u8"rút tiền: <color=yellow>200 vạn<color>")});
        EXPECT_EQ(Work().nTownStep, 8);
    }
}

TEST_F(AutoPlayTownTrip, PotionsAreBoughtUpToTheAmount)
{
    // With 60 held and 100 wanted, the request must ask for 40.
    AddStack(item_medicine, 1, IP_BAG, 0, 0, 60);   // mana potions
    List().SetMoney(200000, 0, 0);
    // The open page of the shop goes into the purchase message, where it is the leading 2.
    Me().m_BuyInfo.nCurrentPage = 2;
    Set(APS_BUY_POTION, 1, 1706);
    Set(APS_BUY_COUNT, 100, 1);
    Work().nTownStep = 8;
    AutoPlay().RunTownTrip();
    EXPECT_EQ(SentOf(94), std::vector<std::string>{}) << "the shop is not open yet";
    m_Windows.bShopOpen = true;
    // The first call may have left a wait, which would hold back the second.
    Work().m_nWaitFrames = 0;
    AutoPlay().RunTownTrip();
    EXPECT_EQ(SentOf(94), std::vector<std::string>{tq::MessageBuilder(94).I32(2).U8(13).U8(40).Bytes()});
    // After the request the trip waits 18 frames, one second, and stays in step 8 instead of
    // moving on in the same call.
    EXPECT_EQ(Work().m_nWaitFrames, 18);
    EXPECT_EQ(Work().nTownStep, 8);
}

TEST_F(AutoPlayTownTrip, TheJunkRulesSellOnlyFreeEquipmentThatNoRuleKeeps)
{
    struct Case
    {
        const char* pszCase;
        std::function<void(KItem&)> make;
        std::function<void()> settings;
        // The two answers are independent: a locked item is neither sold nor stored, and an item
        // at the attribute limit qualifies for both.
        bool bJunk, bStored;
    };
    const std::function<void()> none = [] {};
    const std::function<void(KItem&)> plain = [](KItem&) {};
    const int kLife = 85;
    const auto twoAttribs = [kLife](KItem& item) {
        item.m_aryMagicAttrib[0] = {kLife, {20, 0, 0}};
        item.m_aryMagicAttrib[1] = {kLife, {20, 0, 0}};
    };
    const auto keepLife = [kLife] {
        // The rule takes the attribute by name, so the name is looked up from the same id that
        // twoAttribs puts on the item.
        Set(APS_KEEP_RULE, reinterpret_cast<intptr_t>(g_MagicAttribNameOf(kLife)), 10, 0);
        Set(APS_KEEP_RULE_TWO, 0);
    };
    const Case cases[] = {
        {"plain equipment", plain, none, true, false},
        {"locked", [](KItem& item) { item.m_sLockState = -1; }, none, false, false},
        {"not for sale", [](KItem& item) { item.m_btTradeState = 0; }, none, false, false},
        {"a horse (detail 10)", [](KItem& item) { item.m_nDetailType = 10; }, none, false, true},
        {"gold", [](KItem& item) { item.m_nNature = NATURE_GOLD; }, none, false, true},
        {"bound, bound kept", [](KItem& item) { item.m_nParam = 3; }, [] { Set(APS_NO_SELL_BOUND, 1); }, false, true},
        {"kept by a rule", twoAttribs, keepLife, false, true},
        {"two attributes at the limit", twoAttribs,
         [keepLife] {
             // The keep rule alone would hold the item back, as the previous case shows. Two
             // attributes do not exceed the limit of 2, so the option to sell at or below it wins.
             keepLife();
             Set(APS_SELL_AT_OR_BELOW, 1);
             Set(APS_KEEP_BY_ATTRIB_COUNT, 1);
             Set(APS_ATTRIB_COUNT_LIMIT, 2);
         },
         true, true},
        {"above the limit", twoAttribs,
         [] {
             // Two attributes exceed the limit of 1, so the count alone keeps the item, with no
             // rule naming an attribute.
             Set(APS_KEEP_BY_ATTRIB_COUNT, 1);
             Set(APS_ATTRIB_COUNT_LIMIT, 1);
         },
         false, true},
    };
    for (const Case& c : cases)
    {
        // Settings and items of the previous case would otherwise decide this one too.
        AutoPlay() = KAutoPlay();
        List().RemoveAll();
        const int nIdx = AddJunk(0);
        c.make(Item[nIdx]);
        c.settings();
        m_Link.ClearSent();
        EXPECT_EQ(AutoPlay().SellJunk(0), c.bJunk ? 1 : 0) << c.pszCase;
        EXPECT_EQ(SentOf(93).size(), c.bJunk ? 1u : 0u) << c.pszCase;
        // No request is served in this test, so the item is still in the list after its sale was
        // asked for, and the later checks can use it. FindItemToStore is compared with an entry,
        // not an item index.
        EXPECT_EQ(AutoPlay().FindItemToStore() == EntryOf(nIdx), c.bStored) << c.pszCase;
        // On the spot, junk is taken onto the cursor to be dropped.
        List().UnlockOperation();
        m_Link.ClearSent();
        Npc[m_nNpc].m_nFightMode = 1;
        Set(APS_SELL_JUNK_IN_TOWN, 0);
        AutoPlay().SellJunkHere();
        EXPECT_EQ(SentOf(92).size(), c.bJunk ? 1u : 0u) << c.pszCase;
        // Back to the state outside a fight, in which the next case asks for its sale.
        Npc[m_nNpc].m_nFightMode = 0;
    }
}

TEST_F(AutoPlayTownTrip, AMapWithoutTheServiceSendsThePlayerToTheTownPoint)
{
    struct Case
    {
        int bFight, nStep;
        std::vector<std::string> sent;
    };
    // Outside a fight the player is sent to a fixed point and the trip goes to step 10. In a fight
    // nothing is sent and the trip falls back to step 0.
    const Case cases[] = {{0, 10, {General(30, 78, 50464, 103616)}}, {1, 0, {}}};
    for (const Case& c : cases)
    {
        EnterMap(kField).m_nFightMode = c.bFight;
        // Starting from 4 makes both outcomes, 10 and 0, visible as changes.
        Work().nTownStep = 4;
        m_Windows.Clear();
        m_Link.ClearSent();
        EXPECT_EQ(AutoPlay().GoToServiceNpc(KAutoPlay::ROLE_SHOP), 0);
        const std::string missing =
            tq::Tcvn3(u8"không tìm thấy <color=yellow>[ Ông chủ dược điếm ]<color> trong bản đồ hiện tại");
        EXPECT_EQ(Statuses(), std::vector<std::string>{missing});
        EXPECT_EQ(Work().nTownStep, c.nStep) << "fight " << c.bFight;
        EXPECT_EQ(Sent(), c.sent) << "fight " << c.bFight;
        EXPECT_EQ(Work().m_nWaitFrames, 36);
    }
}

TEST_F(AutoPlayTownTrip, TheCountdownInTownShowsItsLast44SecondsThenTravels)
{
    Set(APS_RETURN_TO_TRAINING, 1);
    Set(APS_ROUTE_MAP, APS_RETURN_POINT, kField);
    Set(APS_ROUTE_X, APS_RETURN_POINT, 1200);
    Set(APS_ROUTE_Y, APS_RETURN_POINT, 3400);
    // The countdown lasts 90 seconds. After 89 of them the notices have run from 44 down to 1, the
    // first 45 seconds having passed silently, and the travel request goes out in the ninetieth.
    RunFrames(89 * kFrames);
    std::vector<std::string> expected;
    for (int nLeft = 44; nLeft >= 1; --nLeft)
        expected.push_back(
            tq::Tcvn3(u8"Chuẩn bị trở lại bãi train\nsau: <color=green>" + std::to_string(nLeft) + u8" giây<color>"));
    EXPECT_EQ(Statuses(), expected);
    EXPECT_TRUE(SentOf(126).empty());
    RunFrames(kFrames);
    EXPECT_EQ(SentOf(126), std::vector<std::string>{General(7, kField, 1200, 3400)});
}
}

namespace
{
TEST_F(AutoPlayTownTrip, TheNameOperationSelectsANearbyPlayerOnly)
{
    struct Case
    {
        const char* pszName;
        int nKind;
        const char* pszAsked;
        bool bSelected;
    };
    const Case cases[] = {
        {"Mai", kind_player, "Mai", true},
        {"Linh canh", kind_dialoger, "Linh canh", false},
        {"Mai", kind_player, "Lan", false},
    };
    for (const Case& c : cases)
    {
        const int nOther = AddServerNpc(kTownX + 600, kTownY, 900, c.nKind);   // in the next region
        std::snprintf(Npc[nOther].m_szName, sizeof(Npc[nOther].m_szName), "%s", c.pszName);
        // Clears the target, so that a selection from an earlier case cannot pass for this one's.
        Npc[m_nNpc].SetSelectedNpc(0, true);
        const intptr_t nAsked = reinterpret_cast<intptr_t>(c.pszAsked);
        // The operation returns 1 even when nobody matches, so only the target index shows the
        // outcome.
        EXPECT_EQ(g_CoreShell.OperationRequest(COP_TARGET_PLAYER_BY_NAME, nAsked, 0, 0), 1);
        EXPECT_EQ(Npc[m_nNpc].m_nTargetIndex, c.bSelected ? nOther : 0) << c.pszName << " asked as " << c.pszAsked;
        NpcSet.Remove(nOther);
    }
}
}
