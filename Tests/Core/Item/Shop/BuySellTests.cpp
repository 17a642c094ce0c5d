/*
 * Checks the shop tables: how a cell leads to goods, how loading turns goods rows into items, what
 * opening a shop stores and announces, and when a cell is painted. The BuySell fixture pins the
 * calendar clock, loads g_BuySell from the generated game folder and records client notices, while
 * BuySellFiles feeds it small or absent files. g_BuySell, the callback pointers and the local
 * player's shop record are global, so SetUp resets the record and TearDown withdraws the rest.
 */
#include <gtest/gtest.h>

#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "GameFolder.h"
#include "GameTime.h"
#include "Item/KBuySell.h"
#include "Item/KInventory.h"
#include "Item/KItem.h"
#include "Item/KItemGenerator.h"
#include "Player/KPlayer.h"
#include "LooseGameFolder.h"
#include "OutputCapture.h"
#include "RecordingClientCallback.h"
#include "RecordingRepresentShell.h"
#include "TextBytes.h"

namespace
{
const int kNow = 5000000;   // on the item clock
// Slot under which the recording shell logs a draw; the paint test counts the entries of this
// slot.
const int kDrawPrimitivesSlot = 20;

long long FixedClock()
{
    return 1451581200LL + kNow;
}

// Builds a record with one page in use. The other pages get -1, because the zero left by the
// initialiser would name shop row 0. The current page starts at 3 so that a test can see opening
// set it to 0.
KUiShopRecord Shop(int nFirstRow, int nMode = 0)
{
    KUiShopRecord shop{};
    for (int& nRow : shop.nPageRow)
        nRow = -1;
    shop.nCurrentPage = 3;
    shop.nPageRow[0] = nFirstRow;
    shop.nTypeCount = 1;
    shop.nShopMode = nMode;
    return shop;
}

// The goods and shops of the generated game folder.
class BuySell : public tq::GeneratedGameFolder
{
protected:
    void SetUp() override
    {
        tq::GeneratedGameFolder::SetUp();
        // The clock has to be fixed before g_BuySell.Init, which works out unlock times from it,
        // such as kNow + 600 for goods 4.
        g_SetCalendarClock(FixedClock);
        // Comes before g_BuySell.Init, since the goods are generated as items while the tables
        // load.
        ASSERT_EQ(g_ItemGenerator.Init(), 1);
        OutputCapture out(1);
        ASSERT_EQ(g_BuySell.Init(), 8);
        EXPECT_EQ(out.Text(), "Init buysell.txt, goods.txt\n");
        g_pClientCallback = &m_Callback;
        g_ResetShopState(&Player[CLIENT_PLAYER_INDEX].m_BuyInfo);
    }
    void TearDown() override
    {
        g_pClientCallback = nullptr;
        // The paint test points this at an object on its own stack, so it is cleared before
        // another test can use it.
        g_pRepresent = nullptr;
        g_BuySell.Release();
        g_SetCalendarClock(nullptr);
        tq::GeneratedGameFolder::TearDown();
    }

    tq::RecordingClientCallback m_Callback;
};

// A cell holds a goods number from 1 and the index is one less, so a cell of 8 gives 7, the last
// of the eight goods. An empty cell, row 3, column 6 and negative positions give -1.
TEST_F(BuySell, ShopCellsNameGoodsRowsCountedFromOne)
{
    EXPECT_EQ(g_BuySell.GetShopCount(), 3);
    EXPECT_EQ(g_BuySell.GetColumnCount(), 6);
    struct Case
    {
        int row, column, index;
        bool valid;
    } cases[] = {
        {0, 0, 0, true},  {0, 2, 2, true},   {0, 3, -1, false}, {0, 4, 4, true},   {1, 2, 7, true},
        {1, 3, -1, false}, {0, 6, -1, false}, {2, 0, 1, true},   {3, 0, -1, false}, {-1, 0, -1, false},
        {0, -1, -1, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(g_BuySell.GetGoodsIndex(c.row, c.column), c.index) << c.row << "," << c.column;
        EXPECT_EQ(g_BuySell.IsValidGoods(c.row, c.column), c.valid) << c.row << "," << c.column;
    }
    EXPECT_EQ(g_BuySell.GetGoods(8), nullptr);
    EXPECT_EQ(g_BuySell.GetGoods(-1), nullptr);
}

TEST_F(BuySell, GoodsAreGeneratedWithTheShopColumns)
{
    const KItem* pSword = g_BuySell.GetGoods(0);
    ASSERT_NE(pSword, nullptr);
    EXPECT_EQ(pSword->m_szName, tq::Tcvn3(u8"Kiếm cấp 1"));
    EXPECT_EQ(pSword->m_nCurPrice, 100) << "a price of 0 keeps the generated price";
    EXPECT_EQ(pSword->m_sLockState, 0);

    const KItem* pCrystal = g_BuySell.GetGoods(2);
    EXPECT_EQ(pCrystal->m_nGenre, item_magicscript);
    EXPECT_EQ(pCrystal->m_nCurPrice, 800);
    EXPECT_EQ(pCrystal->m_btReserved, 1);
    EXPECT_EQ(pCrystal->m_sLockState, -2) << "locked for ever";
    EXPECT_EQ(pCrystal->m_nUnlockTime, 0);

    // A row whose genre produces nothing still keeps its index, so goods 4 to 7 stay in line with
    // the table.
    const KItem* pNothing = g_BuySell.GetGoods(3);
    EXPECT_EQ(pNothing->m_szName[0], 0) << "genre 3 has no generator";
    EXPECT_EQ(pNothing->m_szImage[0], 0);

    const KItem* pPill = g_BuySell.GetGoods(4);
    EXPECT_EQ(pPill->m_sLockState, 1);
    EXPECT_EQ(pPill->m_nUnlockTime, kNow + 600) << "unlocking ten minutes after loading";

    EXPECT_EQ(g_BuySell.GetGoods(5)->m_nNature, NATURE_GOLD);
    EXPECT_EQ(g_BuySell.GetGoods(6)->m_nNature, NATURE_PLATINA);
    const KItem* pLetter = g_BuySell.GetGoods(7);
    EXPECT_EQ(pLetter->m_nReserved2, 7);
    EXPECT_EQ(pLetter->m_sLockState, -1);
    EXPECT_EQ(pLetter->m_nParam, -1);
    ASSERT_NE(g_BuySell.GetPageGrid(), nullptr);
    EXPECT_EQ(g_BuySell.GetPageGrid()->GetWidth(), 7);
    EXPECT_EQ(g_BuySell.GetPageGrid()->GetHeight(), 12);
}

TEST_F(BuySell, OpenShopKeepsTheRecordOfAShopInTheTable)
{
    KUiShopRecord& state = Player[CLIENT_PLAYER_INDEX].m_BuyInfo;
    // The table has three shops, rows 0 to 2, so 3 is the first row outside it.
    const KUiShopRecord outside = Shop(3);
    g_BuySell.OpenShop(&outside);
    EXPECT_EQ(state.nPageRow[0], -1) << "a first row equal to the shop count is ignored";
    EXPECT_TRUE(m_Callback.Notices().empty());

    // Pages name shop rows independently: page 0 shows row 1 and page 1 shows row 0.
    // GetCurrentShopRow follows the current page and so answers 1.
    KUiShopRecord shop = Shop(1, 1);
    shop.nPageRow[1] = 0;
    g_BuySell.OpenShop(&shop);
    EXPECT_EQ(state.nCurrentPage, 0);
    EXPECT_EQ(state.nPageRow[0], 1);
    EXPECT_EQ(state.nPageRow[1], 0);
    EXPECT_EQ(state.nShopMode, 1);
    EXPECT_EQ(g_BuySell.GetCurrentShopRow(), 1);
    auto notes = m_Callback.Notices(CORENOTIFY_NPC_SHOP);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].n[1], 0);
    EXPECT_EQ(notes[0].n[2], 1);

    g_BuySell.OpenShop(&outside);
    EXPECT_EQ(state.nPageRow[0], 1) << "the previous shop stays";
}

TEST_F(BuySell, OpenSuperShopTakesKindsZeroAndOne)
{
    // The same record serves both calls, so the kind alone decides: 2 is ignored without a notice,
    // 1 is announced with its own copy of mode 9.
    const KUiShopRecord shop = Shop(0, 9);
    g_BuySell.OpenSuperShop(2, &shop);
    EXPECT_TRUE(m_Callback.Notices().empty());
    g_BuySell.OpenSuperShop(1, &shop);
    auto notes = m_Callback.Notices(CORENOTIFY_SUPER_SHOP);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].As<KUiShopRecord>(0).nShopMode, 9);
    EXPECT_EQ(notes[0].As<KUiShopRecord>(0).nCurrentPage, 0);
    EXPECT_EQ(notes[0].n[2], 1);
}

TEST_F(BuySell, PaintGoodsDrawsOnlyAFilledCell)
{
    tq::RecordingRepresentShell represent;
    g_pRepresent = &represent;
    // The log accumulates, so both checks for an empty log have to stand before the one paint that
    // draws.
    g_BuySell.PaintGoods(0, 10, 20, 0);
    EXPECT_TRUE(represent.Log().OfSlot(kDrawPrimitivesSlot).empty()) << "no shop open";

    const KUiShopRecord shop = Shop(0);
    g_BuySell.OpenShop(&shop);
    g_BuySell.PaintGoods(3, 10, 20, 0);
    g_BuySell.PaintGoods(9, 10, 20, 0);
    EXPECT_TRUE(represent.Log().OfSlot(kDrawPrimitivesSlot).empty()) << "empty cell, no column";
    g_BuySell.PaintGoods(0, 10, 20, 0);
    EXPECT_EQ(represent.Log().OfSlot(kDrawPrimitivesSlot).size(), 1u);
}

// Starts without the shop tables, so the test can add them one at a time and see what each stage
// of loading needs.
class BuySellFiles : public tq::LooseGameFolder
{
};

TEST_F(BuySellFiles, AMissingOrEmptyTableLoadsNoGoods)
{
    OutputCapture out(1);
    EXPECT_EQ(g_BuySell.Init(), 0) << "no files";
    WriteGameFile("\\settings\\buysell.txt", "Shop\tGoods1\r\nA\t1\r\n");
    EXPECT_EQ(g_BuySell.Init(), 0) << "no goods.txt";
    WriteGameFile("\\settings\\goods.txt", "Goods\tNature\r\n");
    EXPECT_EQ(g_BuySell.Init(), 0) << "a header only";
    // Genre 3 generates nothing, so this row counts as goods although the test never sets up
    // g_ItemGenerator.
    WriteGameFile("\\settings\\goods.txt", "Goods\tNature\tGenre\r\nX\t0\t3\r\n");
    EXPECT_EQ(g_BuySell.Init(), 1);
    EXPECT_EQ(g_BuySell.GetGoodsIndex(0, 0), 0);
    // Also the cleanup of this test, as its fixture has no TearDown of its own.
    g_BuySell.Release();
    EXPECT_EQ(g_BuySell.GetGoods(0), nullptr);
    EXPECT_EQ(g_BuySell.GetGoodsIndex(0, 0), -1);
}
}
