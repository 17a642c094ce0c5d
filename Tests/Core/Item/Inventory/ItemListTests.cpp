/*
 * Exercises the player's item list against recorded user-interface notifications. A typical test
 * places items with AddAt, clears the callback, performs one operation and then compares three
 * views of the result: the room cells, the list entries and the ordered notifications. The
 * clearing matters because a successful add is itself notified. The tests share global state (the
 * item records, g_ItemSet, the player and its NPC, the network client pointer), so a test that
 * loops over cases has to reset what it changed. ExpectConsistent closes many tests by checking
 * that the used and free entry lists still agree with the entries.
 */
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "FakeNetClient.h"
#include "InventoryFixture.h"
#include "KUiSystemMessage.h"
#include "MessageBuilder.h"
#include "TextBytes.h"

namespace
{
class ItemList : public InventoryTest
{
protected:
    // The notifications of the item boxes, as (id, record, flag).
    struct KNote
    {
        // Number 0 of the recorded call. Number 1 is not kept, so no test here checks it.
        unsigned uId;
        KUiItemLocation location;
        // In the add, remove and exchange tests 1 goes with an item being put somewhere and 0 with
        // one being taken away. The repeat of the hand in MenuSetMouseItem also carries 0.
        long long nFlag;
    };

    // Converts the recorded notices in their order, without filtering by id, so a size check on
    // the result also catches unexpected extra notices. It reads record 0 as a KUiItemLocation. A
    // notice with another record type, such as the system message in UseOfItems, must be fetched
    // by its id instead.
    std::vector<KNote> Notes() const
    {
        std::vector<KNote> notes;
        for (const tq::RecordedCall& call : m_Callback.Notices())
            notes.push_back({static_cast<unsigned>(call.n[0]), call.As<KUiItemLocation>(0), call.n[2]});
        return notes;
    }

    // Builds an expected record. nIdx goes into nId, which is the item index for UOG_ITEM but the
    // amount for UOG_MONEY: the money test passes 30 there.
    static KUiItemLocation At(int nGenre, int nIdx, int nX, int nY, int nW, int nH, int nContainer)
    {
        KUiItemLocation location = {};
        location.nGenre = nGenre;
        location.nId = nIdx;
        location.nX = nX;
        location.nY = nY;
        location.nWidth = nW;
        location.nHeight = nH;
        location.nContainer = nContainer;
        return location;
    }

    // Compares field by field with non-fatal checks, so one run shows every field that differs,
    // labelled with the step in what.
    static void ExpectNote(const KNote& note, unsigned uId, const KUiItemLocation& l, long long nFlag,
                           const std::string& what)
    {
        EXPECT_EQ(note.uId, uId) << what;
        EXPECT_EQ(note.location.nGenre, l.nGenre) << what;
        EXPECT_EQ(note.location.nId, l.nId) << what;
        EXPECT_EQ(note.location.nX, l.nX) << what;
        EXPECT_EQ(note.location.nY, l.nY) << what;
        EXPECT_EQ(note.location.nWidth, l.nWidth) << what;
        EXPECT_EQ(note.location.nHeight, l.nHeight) << what;
        EXPECT_EQ(note.location.nContainer, l.nContainer) << what;
        EXPECT_EQ(note.nFlag, nFlag) << what;
    }

    // Every entry's item sits where its entry says, and the lists hold exactly the used entries.
    static void ExpectConsistent(const char* pszWhen)
    {
        // Entry 0 is not a real slot. Counting starts at 1, and the free list is expected to hold
        // MAX_PLAYER_ITEM - 1 - nUsed entries: with two items listed, that is MAX_PLAYER_ITEM - 3.
        int nUsed = 0;
        for (int i = 1; i < MAX_PLAYER_ITEM; ++i)
            nUsed += List().m_aEntries[i].nIdx != 0;
        EXPECT_EQ(List().m_UsedEntries.GetCount(), nUsed) << pszWhen;
        EXPECT_EQ(List().m_FreeEntries.GetCount(), MAX_PLAYER_ITEM - 1 - nUsed) << pszWhen;
        // GetNext(0) yields the first used entry, and a result of 0 or less ends the walk. This
        // catches a list that has the right count but links to an emptied entry.
        for (int i = List().m_UsedEntries.GetNext(0); i > 0; i = List().m_UsedEntries.GetNext(i))
        {
            const PlayerItem& entry = List().m_aEntries[i];
            EXPECT_NE(entry.nIdx, 0) << pszWhen << ": used entry " << i << " is empty";
            // Just the bag and the hand are compared with their place. Entries in other rooms are
            // checked for a nonzero index and nothing more, so tests of those rooms need their own
            // checks.
            if (entry.nPlace == IP_BAG)
                EXPECT_EQ(List().m_aRooms[room_equipment].FindItem(entry.nX, entry.nY), entry.nIdx)
                    << pszWhen << ": item " << entry.nIdx;
            if (entry.nPlace == IP_HAND)
                EXPECT_EQ(List().Hand(), entry.nIdx) << pszWhen;
        }
    }
};

// An item with the test defaults and a chosen size, for tests where only the space it takes
// matters.
KTestItem Sized(int nWidth, int nHeight)
{
    KTestItem kind;
    kind.nWidth = nWidth;
    kind.nHeight = nHeight;
    return kind;
}
}

TEST_F(ItemList, AddPutsItemsInTheirPlacesAndTellsTheBoxes)
{
    // One cell wide and two high at (2, 3), so it also covers (2, 4). That is why the later add at
    // (2, 4) is refused although no item starts there.
    const int nBag = AddAt(Sized(1, 2), IP_BAG, 2, 3);
    const int nHand = AddAt(Sized(1, 1), IP_HAND, 5, 5);
    // Made but not listed, so the same item can be offered twice: refused before the trade begins
    // and accepted once Trading(true) is set.
    const int nPeer = Make(Sized(1, 1));
    ASSERT_NE(nBag, 0);
    ASSERT_NE(nHand, 0);
    EXPECT_EQ(List().m_aRooms[room_equipment].FindItem(2, 3), nBag);
    EXPECT_EQ(List().Hand(), nHand);
    EXPECT_EQ(EntryOf(nHand).nX, 0) << "the hand is at (0, 0)";
    EXPECT_EQ(List().Add(Make(Sized(1, 1)), IP_HAND, 0, 0), 0) << "the hand is taken";
    EXPECT_EQ(List().Add(Make(Sized(1, 1)), IP_TRADE, 0, 0), 0) << "the own offer only fills by moves";
    EXPECT_EQ(List().Add(nPeer, IP_TRADEPEER, 0, 0), 0) << "not trading";
    Trading(true);
    EXPECT_NE(List().Add(nPeer, IP_TRADEPEER, 0, 0), 0);
    EXPECT_EQ(List().Add(Make(Sized(1, 1)), IP_BAG, 2, 4), 0) << "the cell is taken";
    EXPECT_EQ(List().Add(Make(Sized(1, 1)), 18, 0, 0), 0);
    // The cell (0, 0) is free at this point, so the zero server id is the only thing that can
    // refuse this add.
    const int nNoId = Make(Sized(1, 1));
    Item[nNoId].m_dwServerId = 0;
    EXPECT_EQ(List().Add(nNoId, IP_BAG, 0, 0), 0) << "not the server's item";

    // Only the three accepted adds are told; the refused ones leave no notice. The partner's item
    // arrives under its own id, CORENOTIFY_TRADE_ITEM, with container 0.
    const std::vector<KNote> notes = Notes();
    ASSERT_EQ(notes.size(), 3u);
    ExpectNote(notes[0], CORENOTIFY_CONTAINER_ITEM, At(UOG_ITEM, nBag, 2, 3, 1, 2, UOC_BAG), 1, "bag");
    ExpectNote(notes[1], CORENOTIFY_CONTAINER_ITEM, At(UOG_ITEM, nHand, 0, 0, 1, 1, UOC_HAND), 1, "hand");
    ExpectNote(notes[2], CORENOTIFY_TRADE_ITEM, At(UOG_ITEM, nPeer, 0, 0, 1, 1, 0), 1, "partner's offer");
    ExpectConsistent("after the adds");
}

TEST_F(ItemList, RemoveEmptiesThePlaceReleasesTheRecordAndFreesTheEntry)
{
    const int nBag = AddAt(Sized(2, 1), IP_BAG, 0, 0);
    const int nHand = AddAt(Sized(1, 1), IP_HAND, 0, 0);
    m_Callback.Clear();
    EXPECT_EQ(List().Remove(nBag), 1);
    EXPECT_EQ(List().Remove(nHand), 1);
    EXPECT_EQ(List().Remove(nHand), 0) << "no longer in the list";
    EXPECT_EQ(List().m_aRooms[room_equipment].CheckRoom(0, 0, 2, 1), 1);
    EXPECT_EQ(List().Hand(), 0);
    // Both records were released, nBag first. Getting nHand back shows that the record released
    // last is the next to be handed out.
    EXPECT_EQ(g_ItemSet.GetFreeItem(), nHand) << "the record is free again";
    const std::vector<KNote> notes = Notes();
    ASSERT_EQ(notes.size(), 2u);
    // The two removals differ in their record: the bag box still gets UOG_ITEM, while the hand
    // gets UOG_NONE along with the old index and size.
    ExpectNote(notes[0], CORENOTIFY_CONTAINER_ITEM, At(UOG_ITEM, nBag, 0, 0, 2, 1, UOC_BAG), 0, "bag");
    ExpectNote(notes[1], CORENOTIFY_CONTAINER_ITEM, At(UOG_NONE, nHand, 0, 0, 1, 1, UOC_HAND), 0, "hand");
    ExpectConsistent("after the removals");
    // GetFirstItem never signals an empty list with null here. It returns entry 0, so a caller has
    // to test nIdx; null comes one step later from GetNextItem.
    EXPECT_EQ(List().GetFirstItem()->nIdx, 0) << "an empty list starts at entry 0";
    EXPECT_EQ(List().GetNextItem(), nullptr);
}

TEST_F(ItemList, AWalkOverTheListEndsOnEntryZeroAndThenNull)
{
    const int a = AddAt(Sized(1, 1), IP_BAG, 0, 0);
    const int b = AddAt(Sized(1, 1), IP_BAG, 1, 0);
    EXPECT_EQ(ListedItems(), (std::vector<int>{b, a})) << "the newest entry first";
    // The list keeps the position of the walk itself, and GetFirstItem restarts it. The calls
    // stand on b, then a, then entry 0 with index 0, and the fourth returns null.
    List().GetFirstItem();
    List().GetNextItem();
    EXPECT_EQ(List().GetNextItem()->nIdx, 0);
    EXPECT_EQ(List().GetNextItem(), nullptr);
}

// An exchange: what lies where before, the move, and what the hand and the boxes are told.
TEST_F(ItemList, ExchangesTellTheBoxesInFourStepsWhenTheHandChanges)
{
    // A 2 x 2 item, so the notices can show that they carry the item's full size and not just the
    // clicked cell.
    const int nTarget = AddAt(Sized(2, 2), IP_BAG, 1, 1);
    m_Callback.Clear();
    Exchange(IP_BAG, 1, 1, 1, 1);
    EXPECT_EQ(List().Hand(), nTarget) << "picked up";
    EXPECT_EQ(EntryOf(nTarget).nPlace, IP_HAND);
    std::vector<KNote> notes = Notes();
    ASSERT_EQ(notes.size(), 4u);
    // The hand was empty, so the two notices about the item leaving the hand and reaching the bag
    // carry this empty record. It still names the target cell (1, 1), with size 0 x 0.
    const KUiItemLocation none = At(UOG_NONE, 0, 1, 1, 0, 0, UOC_BAG);
    const KUiItemLocation target = At(UOG_ITEM, nTarget, 1, 1, 2, 2, UOC_BAG);
    // The order is fixed: the found item leaves its box, the held item leaves the hand, the found
    // item enters the hand, the held item enters the box. The flags run 0, 0, 1, 1.
    ExpectNote(notes[0], CORENOTIFY_CONTAINER_ITEM, target, 0, "pick-up 1");
    ExpectNote(notes[1], CORENOTIFY_MOUSE_ITEM, none, 0, "pick-up 2");
    ExpectNote(notes[2], CORENOTIFY_MOUSE_ITEM, target, 1, "pick-up 3");
    ExpectNote(notes[3], CORENOTIFY_CONTAINER_ITEM, none, 1, "pick-up 4");

    // A swap: the held item goes to (4, 5), the one found at (0, 6) comes into the hand.
    const int nOther = AddAt(Sized(1, 1), IP_BAG, 0, 6);
    m_Callback.Clear();
    // The two positions have separate jobs: from is where the item to pick up is looked for, to is
    // where the held item is put. In a swap they need not be the same cell.
    const ItemPos from{IP_BAG, 0, 6};
    const ItemPos to{IP_BAG, 4, 5};
    List().ExchangeItem(&from, &to);
    EXPECT_EQ(List().Hand(), nOther);
    EXPECT_EQ(List().m_aRooms[room_equipment].FindItem(4, 5), nTarget);
    EXPECT_EQ(EntryOf(nTarget).nPlace, IP_BAG);
    EXPECT_EQ(EntryOf(nTarget).nX, 4);
    notes = Notes();
    ASSERT_EQ(notes.size(), 4u);
    ExpectNote(notes[0], CORENOTIFY_CONTAINER_ITEM, At(UOG_ITEM, nOther, 0, 6, 1, 1, UOC_BAG), 0, "swap 1");
    // The notice for the held item leaving the hand already names its destination (4, 5), not the
    // hand's own position.
    ExpectNote(notes[1], CORENOTIFY_MOUSE_ITEM, At(UOG_ITEM, nTarget, 4, 5, 2, 2, UOC_BAG), 0, "swap 2");
    ExpectNote(notes[2], CORENOTIFY_MOUSE_ITEM, At(UOG_ITEM, nOther, 0, 6, 1, 1, UOC_BAG), 1, "swap 3");
    ExpectNote(notes[3], CORENOTIFY_CONTAINER_ITEM, At(UOG_ITEM, nTarget, 4, 5, 2, 2, UOC_BAG), 1, "swap 4");

    // A drop where it does not fit: nothing changes, nothing is told.
    m_Callback.Clear();
    // nTarget now covers x 4..5 and y 5..6. Neither (5, 6) nor (4, 6) is its origin (4, 5), so the
    // held 1 x 1 item is neither dropped nor swapped.
    Exchange(IP_BAG, 0, 0, 5, 6);
    EXPECT_EQ(List().Hand(), nOther) << "onto the lower corner of another item";
    Exchange(IP_BAG, 4, 6, 4, 6);
    EXPECT_EQ(List().Hand(), nOther) << "the cell holds another item's lower part";
    EXPECT_TRUE(Notes().empty());
    ExpectConsistent("after the exchanges");
}

TEST_F(ItemList, AnExchangeOnAnEmptyCellWithAnEmptyHandChangesNothing)
{
    // The exchange passes the refusal checks but finds nothing to pick up and nothing to drop.
    // Standing up is therefore its one visible effect.
    MyNpc().m_nAction = NPC_ACTION_SIT;
    Exchange(IP_BAG, 3, 3, 3, 3);
    EXPECT_TRUE(m_Callback.Notices().empty());
    EXPECT_EQ(MyNpc().m_nCommand, NPC_CMD_STAND) << "a sitting player stands up for any exchange that was not refused";
}

TEST_F(ItemList, RefusedExchangesChangeNothing)
{
    // Items lie in the bag and in chest 2 at the cells some cases address, so an exchange there
    // that went through would show up in the hand and in the notices.
    const int nItem = AddAt(Sized(1, 1), IP_BAG, 0, 0);
    const int nStored = AddAt(Sized(1, 1), IP_STORE2, 0, 0);
    m_Callback.Clear();
    struct KCase
    {
        const char* pszWhat;
        ItemPos from;
        ItemPos to;
        // A plain function pointer, so the set-up lambdas cannot capture anything and work purely
        // on global state.
        void (*pSetUp)();
    };
    // A case carries just the set-up that should cause its refusal. The fighting case also sets
    // m_nExtraValue2 to 5, which keeps an unopened chest from being the reason.
    const KCase cases[] = {
        {"places differ", {IP_BAG, 0, 0}, {IP_STORE1, 0, 0}, [] {}},
        {"the hand place", {IP_HAND, 0, 0}, {IP_HAND, 0, 0}, [] {}},
        {"a stall", {IP_BAG, 0, 0}, {IP_BAG, 0, 0}, [] { MyNpc().m_bStall = 1; }},
        {"restricted to the give box", {IP_STORE1, 0, 0}, {IP_STORE1, 0, 0},
         [] { Me().m_nItemRestrict = 1, Me().m_nItemRestrictPlace = IP_GIVEBOX; }},
        {"chest 2 while trading", {IP_STORE2, 0, 0}, {IP_STORE2, 0, 0}, [] { Trading(true); }},
        {"chests while fighting in map 397", {IP_STORE2, 0, 0}, {IP_STORE2, 0, 0},
         [] { MyNpc().m_nFightMode = 1, SubWorld[0].m_SubWorldID = 397, Me().m_nExtraValue2 = 5; }},
        {"the own offer when not trading", {IP_TRADE, 0, 0}, {IP_TRADE, 0, 0}, [] {}},
        {"an equipment place outside 0..26", {IP_EQUIP, 27, 0}, {IP_EQUIP, 27, 0}, [] {}},
    };
    for (const KCase& c : cases)
    {
        c.pSetUp();
        List().ExchangeItem(&c.from, &c.to);
        EXPECT_EQ(List().Hand(), 0) << c.pszWhat;
        EXPECT_TRUE(m_Callback.Notices().empty()) << c.pszWhat;
        // Undoes whatever the case's set-up changed. A new case that touches another field needs
        // its reset here, or the cases after it would be refused for the wrong reason.
        MyNpc().m_bStall = 0;
        MyNpc().m_nFightMode = 0;
        SubWorld[0].m_SubWorldID = 1;
        Me().m_nItemRestrict = Me().m_nItemRestrictPlace = 0;
        Me().m_nExtraValue2 = 0;
        Trading(false);
    }
    // With the refusals lifted, the same chest works. Taking out succeeds while m_nExtraValue2 is
    // 0, putting in at (1, 0) fails, and it succeeds once the value is 1.
    Exchange(IP_STORE2, 0, 0, 0, 0);
    EXPECT_EQ(List().Hand(), nStored) << "taking out needs no opened chest";
    Exchange(IP_STORE2, 1, 0, 1, 0);
    EXPECT_EQ(List().Hand(), nStored) << "putting in needs chest 2 opened";
    Me().m_nExtraValue2 = 1;
    Exchange(IP_STORE2, 1, 0, 1, 0);
    EXPECT_EQ(List().Hand(), 0);
    EXPECT_EQ(EntryOf(nItem).nPlace, IP_BAG);
}

// One meeting of a held stack with a stack in the bag that expires at kNow + 1000. nTargetAfter
// equal to nTargetStack marks a case without a merge, which the test uses to choose its checks.
struct KStackCase
{
    const char* pszWhat;
    int nHeld;
    int nHeldExpire;
    int nTargetStack;
    int nLeftInHand;    // -1: the held item is gone
    int nTargetAfter;
};

TEST_F(ItemList, StacksMergeUpToTheirMaximumAndOnlyWithinTheExpiryWindow)
{
    // With a maximum of 20, holding 5 over a stack of 18 moves 2 and leaves 3 in the hand. The
    // expiry times must differ by less than 600 seconds: 599 merges, 600 does not.
    const KStackCase cases[] = {
        {"5 onto 18 of 20", 5, kNow + 1000, 18, 3, 20},
        {"2 onto 18 of 20", 2, kNow + 1000, 18, -1, 20},
        {"599 seconds apart", 2, kNow + 1000 + 599, 10, -1, 12},
        {"600 seconds apart", 2, kNow + 1000 + 600, 10, 2, 10},
        {"onto a full stack", 2, kNow + 1000, 20, 2, 20},
    };
    for (const KStackCase& c : cases)
    {
        // The fixture is set up again for each case. Otherwise the stack left at (3, 3) by the
        // previous case would still occupy the cell.
        SetUp();
        const int nTarget = AddAt(Potions(c.nTargetStack, 20, kNow + 1000), IP_BAG, 3, 3);
        const int nHeld = AddAt(Potions(c.nHeld, 20, c.nHeldExpire), IP_HAND, 0, 0);
        m_Callback.Clear();
        Exchange(IP_BAG, 3, 3, 3, 3);
        EXPECT_EQ(Item[nTarget].m_nStackCount, c.nTargetAfter) << c.pszWhat;
        if (c.nLeftInHand < 0)
        {
            EXPECT_EQ(List().Hand(), 0) << c.pszWhat;
            EXPECT_EQ(List().FindSame(nHeld), 0) << c.pszWhat;
            EXPECT_EQ(g_ItemSet.GetFreeItem(), nHeld) << c.pszWhat << ": the record is released";
            ASSERT_EQ(m_Callback.Notices().size(), 1u) << c.pszWhat << ": only the removal is told";
        }
        else if (c.nTargetAfter != c.nTargetStack)
        {
            // After a partial merge both items stay where they were and only their counts change,
            // so the boxes are told nothing.
            EXPECT_EQ(List().Hand(), nHeld) << c.pszWhat;
            EXPECT_EQ(Item[nHeld].m_nStackCount, c.nLeftInHand) << c.pszWhat;
            EXPECT_TRUE(m_Callback.Notices().empty()) << c.pszWhat;
        }
        else
        {
            EXPECT_EQ(List().Hand(), nTarget) << c.pszWhat << ": no merge, a swap";
        }
        // After a merge, full or partial, the target still lies in the cell. Without one, the
        // exchange became a swap and the formerly held stack lies there.
        EXPECT_EQ(List().m_aRooms[room_equipment].FindItem(3, 3), c.nTargetAfter != c.nTargetStack ? nTarget : nHeld)
            << c.pszWhat;
        ExpectConsistent(c.pszWhat);
    }
}

TEST_F(ItemList, StacksDoNotMergeWhileTradingOrRestricted)
{
    const int a = AddAt(Potions(1, 20), IP_BAG, 0, 0);
    const int b = AddAt(Potions(1, 20), IP_BAG, 1, 0);
    // The baseline: two equal stacks in the bag combine. Each check below changes one condition at
    // a time, so a refusal can be traced to it.
    EXPECT_EQ(List().CanCombie(a, b), 1);
    Me().m_nItemRestrict = 1;
    EXPECT_EQ(List().CanCombie(a, b), 0);
    Me().m_nItemRestrict = 0;
    Trading(true);
    EXPECT_EQ(List().CanCombie(a, b), 0);
    EXPECT_EQ(List().CompareRemoveItem(a, b), 0);
    Trading(false);
    Item[b].m_sLockState = -1;
    EXPECT_EQ(List().CanCombie(a, b), 0) << "one locked, one free";
    EXPECT_EQ(List().CompareRemoveItem(a, b), 1) << "removal ignores the lock";
    // The gold row takes part in the comparison for removal although the lock state does not, so
    // this difference alone makes the two items unlike.
    Item[b].m_nGoldRow = 4;
    EXPECT_EQ(List().CompareRemoveItem(a, b), 0);
}

TEST_F(ItemList, AutoMoveToTheQuickBarNeedsAFreeBarCell)
{
    const int nPotion = AddAt(Sized(1, 1), IP_BAG, 2, 2);
    AddAt(Sized(1, 1), IP_BAG, 3, 2);
    const int nBlocker = Make(Sized(1, 1));
    // Placed straight into the room, past the list. The bar cell is taken, yet there is no entry
    // for the blocker and no notice about it.
    List().m_aRooms[room_immediacy].PlaceItem(0, 0, nBlocker, 1, 1);
    m_Callback.Clear();
    // A refused move must leave no trace: the potion keeps its bag cell, its entry and its place,
    // and the boxes hear nothing.
    EXPECT_EQ(List().AutoMoveItem({IP_BAG, 2, 2}, {IP_QUICKBAR, 0, 0}), 0);
    EXPECT_EQ(List().m_aRooms[room_equipment].FindItem(2, 2), nPotion);
    EXPECT_EQ(EntryOf(nPotion).nPlace, IP_BAG);
    EXPECT_TRUE(m_Callback.Notices().empty());

    EXPECT_EQ(List().AutoMoveItem({IP_BAG, 2, 2}, {IP_QUICKBAR, 4, 0}), 1);
    EXPECT_EQ(EntryOf(nPotion).nPlace, IP_QUICKBAR);
    EXPECT_EQ(EntryOf(nPotion).nX, 4);
    const std::vector<KNote> notes = Notes();
    // Two notices rather than the four of an exchange, because an automatic move does not pass
    // through the hand.
    ASSERT_EQ(notes.size(), 2u);
    ExpectNote(notes[0], CORENOTIFY_CONTAINER_ITEM, At(UOG_ITEM, nPotion, 2, 2, 1, 1, UOC_BAG), 0, "out of the bag");
    ExpectNote(notes[1], CORENOTIFY_CONTAINER_ITEM, At(UOG_ITEM, nPotion, 4, 0, 1, 1, UOC_QUICKBAR), 1, "into the bar");
    // Bar cell 6 is free, so the kind of item is what refuses the move. Below, cell 5 is free too,
    // and the trade is the reason.
    const int nSword = AddAt(Equipment(0), IP_BAG, 4, 4);
    EXPECT_EQ(List().AutoMoveItem({IP_BAG, 4, 4}, {IP_QUICKBAR, 6, 0}), 0) << "equipment stays in the bag";
    EXPECT_EQ(EntryOf(nSword).nPlace, IP_BAG);
    Trading(true);
    EXPECT_EQ(List().AutoMoveItem({IP_BAG, 3, 2}, {IP_QUICKBAR, 5, 0}), 0) << "trading";
}

TEST_F(ItemList, AFullBagOffersTheEmptyHandUnlessAskedNotTo)
{
    // A 7 x 12 item fills the whole bag, so even a 1 x 1 item finds no room.
    const int nBig = Make(Sized(7, 12));
    ASSERT_NE(List().Add(nBig, IP_BAG, 0, 0), 0);
    ItemPos pos = {};
    // The last argument excludes the hand. With false, the full bag leads to the empty hand as the
    // answer; with true, the search fails. SearchEquipment and the Add that looks for its own
    // place do not fall back to the hand either.
    EXPECT_EQ(List().SearchPosition(1, 1, &pos, false), 1);
    EXPECT_EQ(pos.nPlace, IP_HAND);
    EXPECT_EQ(List().SearchPosition(1, 1, &pos, true), 0);
    EXPECT_EQ(List().SearchEquipment(1, 1), 0);
    POINT size = {1, 1};
    EXPECT_EQ(List().Add(Make(Sized(1, 1)), &size), 0) << "the bag is full";
}

TEST_F(ItemList, MoneyOfTheRooms)
{
    // The bag gets 100 and the chest 30, but only the chest's amount is told to the boxes. The -1
    // adds nothing to the total of 130.
    List().SetMoney(100, 30, -1);
    const std::vector<KNote> notes = Notes();
    ASSERT_EQ(notes.size(), 1u);
    ExpectNote(notes[0], CORENOTIFY_CONTAINER_ITEM, At(UOG_MONEY, 30, 0, 0, 0, 0, UOC_STORE1), 1, "money");
    EXPECT_EQ(List().GetMoneyAmount(), 130);
    // Asking for more than both rooms hold still returns 1 and empties both. CostMoney below is
    // stricter: 60 out of 50 is refused outright and nothing is taken.
    EXPECT_EQ(List().DecMoney(150), 1);
    EXPECT_EQ(List().GetEquipmentMoney(), 0);
    EXPECT_EQ(List().GetRepositoryMoney(), 0);
    EXPECT_EQ(List().DecMoney(-1), 0);
    List().SetRoomMoney(0, 50);
    EXPECT_EQ(List().CostMoney(60), 0);
    EXPECT_EQ(List().CostMoney(20), 1);
    EXPECT_EQ(List().GetEquipmentMoney(), 30);
    // INT_MIN is the edge case of the negative amounts, since negating it overflows an int.
    EXPECT_EQ(List().CostMoney(INT_MIN), 0);
    EXPECT_EQ(List().AddMoney(15, 1), 0);
}

TEST_F(ItemList, MoneyRequestsGoToTheServer)
{
    tq::FakeNetClient client;
    // The global points at a local object, so it is set back to null before the client goes out of
    // scope.
    g_pNetClient = &client;
    List().ExchangeMoney(0, 1, 500);
    List().ExchangeMoney(1, 0, 7);
    List().ExchangeMoney(0, 8, 7);
    List().WithDrawaMoney(1, 0, 9);
    MyNpc().m_nFightMode = 1;
    List().WithDrawaMoney(0, 1, 9);
    g_pNetClient = nullptr;
    // Five requests, three messages. The exchange with room 8 and the withdrawal while fighting
    // send nothing, and comparing the complete list proves it.
    const std::vector<std::string> expected = {
        tq::MessageBuilder(110).U8(0).I32(500).Bytes(),
        tq::MessageBuilder(110).U8(1).I32(7).Bytes(),
        tq::MessageBuilder(111).U8(0).I32(9).Bytes(),
    };
    EXPECT_EQ(client.Sent(), expected);
}

TEST_F(ItemList, UseOfItems)
{
    KTestItem medicine;
    // One second in the past is enough to count as expired. UseItem then returns USE_EXPIRED and
    // tells the player, quoting the name set below.
    medicine.nExpire = kNow - 1;
    const int nOld = AddAt(medicine, IP_BAG, 0, 0);
    std::strcpy(Item[nOld].m_szName, "Bread");
    KTestItem key;
    key.nGenre = item_quest;
    const int nKey = AddAt(key, IP_BAG, 1, 0);
    const int nSword = AddAt(Equipment(0), IP_BAG, 2, 0);
    const int nFresh = AddAt(Sized(1, 1), IP_BAG, 4, 0);
    EXPECT_EQ(List().UseItem(nOld), USE_EXPIRED);
    EXPECT_EQ(List().UseItem(nKey), USE_ASK_SERVER);
    EXPECT_EQ(List().UseItem(nSword), USE_REFUSED);
    EXPECT_EQ(List().UseItem(nFresh), USE_EATEN);
    EXPECT_EQ(List().UseItem(Make(Sized(1, 1))), USE_REFUSED) << "not in the list";
    // Fetched by id because the record is a KUiSystemMessage. Of the five uses, just the expired
    // one produces such a message.
    const auto messages = m_Callback.Notices(CORENOTIFY_SYSTEM_MESSAGE);
    ASSERT_EQ(messages.size(), 1u);
    // The expected text is converted from UTF-8 to TCVN3 bytes, the encoding the message record is
    // compared in.
    EXPECT_EQ(std::string(messages[0].As<KUiSystemMessage>(0).szText),
              tq::Tcvn3(u8"<color=green>[ Bread ]<color> đã hết hạn sử dụng"));
}

TEST_F(ItemList, ACancelledTradePutsTheBagAndTheHandBack)
{
    const int nOffered = AddAt(Sized(1, 1), IP_BAG, 2, 2);
    const int nHeld = AddAt(Sized(1, 1), IP_HAND, 0, 0);
    // StartTrade comes before any move: RecoverTrade returns the items to the places they had at
    // this moment, one in the bag and one in the hand.
    List().StartTrade();
    Trading(true);
    Exchange(IP_TRADE, 0, 0, 0, 0);   // the hand's item into the own offer
    Exchange(IP_BAG, 2, 2, 2, 2);     // the bag item into the hand
    Exchange(IP_TRADE, 1, 0, 1, 0);
    ASSERT_EQ(EntryOf(nOffered).nPlace, IP_TRADE);
    ASSERT_EQ(EntryOf(nHeld).nPlace, IP_TRADE);
    std::vector<int> peer;
    for (int i = 0; i < 3; ++i)
        peer.push_back(AddAt(Sized(1, 1), IP_TRADEPEER, i, 0));
    ASSERT_NE(peer[2], 0);

    List().RecoverTrade();
    Trading(false);
    EXPECT_EQ(List().m_aRooms[room_equipment].FindItem(2, 2), nOffered);
    EXPECT_EQ(EntryOf(nOffered).nPlace, IP_BAG);
    EXPECT_EQ(List().Hand(), nHeld);
    EXPECT_EQ(EntryOf(nHeld).nPlace, IP_HAND);
    for (int nIdx : peer)
        EXPECT_EQ(List().FindSame(nIdx), 0) << "the partner's items are gone";
    // Five records were in use. The partner's three are released and the two own items remain.
    EXPECT_EQ(g_ItemSet.m_UsedItems.GetCount(), 2) << "and their records released";
    ExpectConsistent("after the recovery");
}

// The server adds an item to the bag while the trade runs; cancelling the trade keeps it, and the
// entry lists agree with the entries.
TEST_F(ItemList, AnItemAddedDuringATradeSurvivesItsCancellation)
{
    const int nOffered = AddAt(Sized(1, 1), IP_BAG, 0, 0);
    const int nKept = AddAt(Sized(1, 1), IP_BAG, 5, 5);
    List().StartTrade();
    Trading(true);
    // Picks the item up and lays it into the own offer, so the cancellation has something to bring
    // back to (0, 0).
    Exchange(IP_BAG, 0, 0, 0, 0);
    Exchange(IP_TRADE, 0, 0, 0, 0);
    const int nAdded = AddAt(Sized(2, 1), IP_BAG, 3, 7);
    const int nRemoved = nKept;
    // The list now differs from its state at StartTrade in both directions: one item more, one
    // fewer. Restoring that old state wholesale would lose nAdded and revive the removed item.
    ASSERT_EQ(List().Remove(nRemoved), 1) << "and the server takes one away";
    ASSERT_NE(nAdded, 0);

    List().RecoverTrade();
    Trading(false);
    EXPECT_EQ(List().m_aRooms[room_equipment].FindItem(0, 0), nOffered);
    EXPECT_EQ(List().m_aRooms[room_equipment].FindItem(3, 7), nAdded) << "the server's new item stays";
    EXPECT_EQ(EntryOf(nAdded).nPlace, IP_BAG);
    EXPECT_EQ(List().FindSame(nRemoved), 0) << "the removed item does not come back";
    EXPECT_EQ(List().m_aRooms[room_equipment].FindItem(5, 5), 0);
    ExpectConsistent("after the recovery");
    EXPECT_EQ(ListedItems().size(), 2u) << "a walk of the list sees both items";

    // A later add takes an entry from the free list. If the recovery had left a used entry there,
    // this is where it would be handed out twice.
    const int nNext = AddAt(Sized(1, 1), IP_BAG, 6, 0);
    EXPECT_NE(nNext, 0);
    ExpectConsistent("after a later add");
}

TEST_F(ItemList, RemoveAllAndRemoveRoomEmptyTheList)
{
    AddAt(Sized(1, 1), IP_BAG, 0, 0);
    AddAt(Sized(1, 1), IP_STORE1, 0, 0);
    AddAt(Sized(1, 1), IP_STORE1, 2, 0);
    // room_repository is the room behind IP_STORE1, so both chest items go and the bag item stays.
    List().RemoveRoom(room_repository);
    EXPECT_EQ(List().GetItemCountRoom(IP_STORE1), 0);
    EXPECT_EQ(List().GetItemCountRoom(IP_BAG), 1);
    List().RemoveAll();
    EXPECT_EQ(List().m_UsedEntries.GetCount(), 0);
    EXPECT_EQ(g_ItemSet.m_UsedItems.GetCount(), 0);
}

TEST_F(ItemList, CountsOfLikeItems)
{
    const int a = AddAt(Potions(4, 10), IP_BAG, 0, 0);
    AddAt(Potions(3, 10), IP_BAG, 1, 0);
    AddAt(Potions(2, 10), IP_QUICKBAR, 0, 0);
    // The count adds up stack sizes, not items: 4 + 3 in the bag and 2 on the bar make 9. A -1
    // leaves that property open.
    EXPECT_EQ(List().CountCommonItem(0, item_medicine, -1, -1, -1, IP_BAG, 0), 9) << "the bar counts with the bag";
    EXPECT_EQ(List().CountCommonItem(0, item_medicine, -1, -1, -1, IP_STORE1, 0), 0);
    EXPECT_EQ(List().GetSameDetailItemNum(0), 9);
    EXPECT_EQ(List().GetSameDetailItemNum(1), 0);
    EXPECT_NE(List().FindItem(0, item_medicine, -1, -1, -1), 0);
    EXPECT_EQ(List().ChangeItemInPlayer(a), 0);
    // Asked of the bag's room directly, the count leaves out the quick bar: 4 + 3 = 7.
    EXPECT_EQ(List().m_aRooms[room_equipment].CalcSameDetailType(0, item_medicine, 0, 0, 0), 7);
}

TEST_F(ItemList, CompoundSlotsTakeAndGiveThroughTheHand)
{
    const int nGem = AddAt(Sized(1, 1), IP_COMPOUND, 1, 0);
    ASSERT_NE(nGem, 0);
    EXPECT_EQ(List().GetCompoundItem(1), nGem);
    m_Callback.Clear();
    Exchange(IP_COMPOUND, 1, 0, 1, 0);
    EXPECT_EQ(List().Hand(), nGem);
    EXPECT_EQ(List().GetCompoundItem(1), 0);
    std::vector<KNote> notes = Notes();
    ASSERT_EQ(notes.size(), 4u);
    // The slot number travels as y in the notice, so slot 1 is (0, 1), while the entry keeps it in
    // nX, as the check for slot 3 below shows.
    ExpectNote(notes[0], CORENOTIFY_CONTAINER_ITEM, At(UOG_ITEM, nGem, 0, 1, 1, 1, UOC_CRAFT_BOX), 0, "out of slot 1");
    const int nOther = AddAt(Sized(1, 1), IP_COMPOUND, 3, 0);
    Exchange(IP_COMPOUND, 3, 0, 3, 0);
    EXPECT_EQ(List().GetCompoundItem(3), nGem) << "swapped";
    EXPECT_EQ(List().Hand(), nOther);
    EXPECT_EQ(EntryOf(nGem).nPlace, IP_COMPOUND);
    EXPECT_EQ(EntryOf(nGem).nX, 3);
    // Slot 3 took an item above, slot 4 is refused, and the held item stays in the hand.
    Exchange(IP_COMPOUND, 4, 0, 4, 0);
    EXPECT_EQ(List().Hand(), nOther) << "slot 4 does not exist";
    Exchange(IP_BUILD, 8, 0, 8, 0);
    EXPECT_EQ(List().GetBuildItem(8), nOther);
    ExpectConsistent("after the slot moves");
}

TEST_F(ItemList, WhileRestrictedBagItemsRememberWhereTheyCameFrom)
{
    const int nItem = AddAt(Sized(1, 1), IP_BAG, 2, 3);
    const int nStranger = Make(Sized(1, 1));
    Me().m_nItemRestrict = 1;
    Me().m_nItemRestrictPlace = IP_GIVEBOX;
    Exchange(IP_BAG, 2, 3, 2, 3);
    ASSERT_EQ(List().Hand(), nItem);
    // Elements 2, 3 and 4 hold place, x and y, written when the item is picked up under the
    // restriction.
    EXPECT_EQ(Item[nItem].m_SavedPos[2], IP_BAG);
    EXPECT_EQ(Item[nItem].m_SavedPos[3], 2);
    EXPECT_EQ(Item[nItem].m_SavedPos[4], 3);
    // The item may return to a different bag cell than the saved (2, 3). Going back clears the
    // saved place, which marks the item as having none.
    Exchange(IP_BAG, 5, 5, 5, 5);
    EXPECT_EQ(List().Hand(), 0) << "it may go back";
    EXPECT_EQ(Item[nItem].m_SavedPos[2], 0);

    // Added straight to the hand, so it was never picked up from the bag and has no saved place.
    // The bag refuses it, but the give box accepts it.
    ASSERT_NE(List().Add(nStranger, IP_HAND, 0, 0), 0);
    Exchange(IP_BAG, 0, 0, 0, 0);
    EXPECT_EQ(List().Hand(), nStranger) << "an item without a saved position stays out of the bag";
    Exchange(IP_STORE1, 0, 0, 0, 0);
    EXPECT_EQ(List().Hand(), nStranger) << "only the bag and the give box take moves";
    Exchange(IP_GIVEBOX, 0, 0, 0, 0);
    EXPECT_EQ(List().Hand(), 0);
}

TEST_F(ItemList, TheHandIsRepeatedToTheUserInterface)
{
    // Called once with an empty hand, which must simply return. Anything told up to here is
    // dropped by the Clear below.
    List().MenuSetMouseItem();
    const int nHeld = AddAt(Sized(2, 3), IP_HAND, 0, 0);
    m_Callback.Clear();
    List().MenuSetMouseItem();
    const std::vector<KNote> notes = Notes();
    ASSERT_EQ(notes.size(), 1u);
    ExpectNote(notes[0], CORENOTIFY_MOUSE_ITEM, At(UOG_ITEM, nHeld, 0, 0, 2, 3, UOC_HAND), 0, "the hand");
}

TEST_F(ItemList, ACancelledTradeTakesBackWhatWentIntoTheGiveBox)
{
    const int nGiven = AddAt(Sized(1, 1), IP_BAG, 4, 4);
    const int nBack = AddAt(Sized(1, 1), IP_GIVEBOX, 1, 1);
    List().StartTrade();
    Trading(true);
    Exchange(IP_BAG, 4, 4, 4, 4);
    Exchange(IP_GIVEBOX, 1, 1, 1, 1);   // a swap: the bag item in, the give-box item into the hand
    Exchange(IP_BAG, 0, 0, 0, 0);
    ASSERT_EQ(EntryOf(nGiven).nPlace, IP_GIVEBOX);
    ASSERT_EQ(EntryOf(nBack).nPlace, IP_BAG);
    // The two items have changed boxes. nGiven lies in the give-box cell (1, 1) that nBack has to
    // return to, so nBack can only go back once nGiven has left it.
    List().RecoverTrade();
    Trading(false);
    EXPECT_EQ(List().m_aRooms[room_give].FindItem(1, 1), nBack);
    EXPECT_EQ(List().m_aRooms[room_equipment].FindItem(4, 4), nGiven);
    EXPECT_EQ(List().m_aRooms[room_equipment].FindItem(0, 0), 0);
    EXPECT_EQ(EntryOf(nBack).nPlace, IP_GIVEBOX);
    ExpectConsistent("after the recovery");
}

TEST_F(ItemList, StorageAndTheExtraBagOpenOnlyAsFarAsThePlayerHasThem)
{
    ASSERT_NE(AddAt(Sized(7, 12), IP_STORE1, 0, 0), 0);
    ASSERT_NE(AddAt(Sized(7, 12), IP_BAG, 0, 0), 0);
    ItemPos pos = {};
    // The first argument says how many chests beyond the first are open. With 0 the full chest 1
    // is the end of the search; with 1 it goes on to chest 2.
    EXPECT_EQ(List().SearchStoreBox(0, 1, 1, &pos), 0) << "only chest 1, and it is full";
    EXPECT_EQ(List().SearchStoreBox(1, 1, 1, &pos), 1);
    EXPECT_EQ(pos.nPlace, IP_STORE2);
    EXPECT_EQ(List().SearchStoreBox(1, -1, 1, &pos), 0);

    int nPlace = 0, nX = -1, nY = -1;
    EXPECT_EQ(List().CheckCanPlaceInEquipment(2, 2, &nPlace, &nX, &nY), 0) << "no extra bag";
    // The extra bag is open only while its expiry lies after the current time: kNow + 1 opens it,
    // while kNow itself, further down, already counts as expired.
    Me().m_nExtraBagExpiry = kNow + 1;
    EXPECT_EQ(List().CheckCanPlaceInEquipment(2, 2, &nPlace, &nX, &nY), 1);
    EXPECT_EQ(nPlace, IP_EXTRABAG);
    // The empty extra bag has 7 x 12 = 84 cells, each fit for a 1 x 1 item. A room number of 15
    // yields 0 rather than reading past the rooms.
    EXPECT_EQ(List().CalcFreeItemCellCount(1, 1, room_extrabag), 84);
    EXPECT_EQ(List().CalcFreeItemCellCount(1, 1, 15), 0);

    const int nHeld = AddAt(Sized(1, 1), IP_HAND, 0, 0);
    Me().m_nExtraBagExpiry = kNow;
    Exchange(IP_EXTRABAG, 0, 0, 0, 0);
    EXPECT_EQ(List().Hand(), nHeld) << "an expired extra bag takes nothing";
    Me().m_nExtraBagExpiry = kNow + 1;
    Exchange(IP_EXTRABAG, 0, 0, 0, 0);
    EXPECT_EQ(List().Hand(), 0);
}
