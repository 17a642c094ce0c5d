/*
 * Runs the global item set through handing out and taking back records of the global Item array,
 * building items with the generator, copying, searching by server id and looking up wear rates.
 * One fixture works over the build's game folder with the generator loaded; the other uses a loose
 * folder, so that a missing or partial settings file can be tried. Both call Init on the same
 * global set before using it, and the exact record numbers expected here rest on that fresh start.
 * Record 0 is the answer for "none", so real items begin at 1.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GameFolder.h"
#include "Item/KItem.h"
#include "Item/KItemGenerator.h"
#include "Item/KItemSet.h"
#include "LooseGameFolder.h"
#include "OutputCapture.h"

namespace
{
// The item set and the generator over the build's game folder.
class ItemSet : public tq::GeneratedGameFolder
{
protected:
    void SetUp() override
    {
        tq::GeneratedGameFolder::SetUp();
        ASSERT_EQ(g_ItemGenerator.Init(), 1);
        // Captured from before Init, so the comparison covers its whole output; an extra line such
        // as a settings load error fails the fixture here.
        OutputCapture out(1);
        g_ItemSet.Init();
        ASSERT_EQ(out.Text(), "Init KItemSet\n");
    }

    // Varies just the seed and the generator parameters, so two calls with equal arguments ask for
    // the same item.
    int AddSword(int nSeed, const int* pnParam = nullptr)
    {
        return g_ItemSet.Add(NATURE_NORMAL, item_equip, 1, 3, 0, 0, 0, pnParam, 0, nSeed);
    }
};

// The entries after the first two are zero, so the first two slots alone carry a request.
const int kTwoSlots[GEN_PARAM_COUNT] = {5, 5};
}

TEST_F(ItemSet, ARemovedRecordIsTheNextOneHandedOut)
{
    // GetFreeItem looks without taking: the Add after it still gets record 1.
    EXPECT_EQ(g_ItemSet.GetFreeItem(), 1);
    EXPECT_EQ(AddSword(7), 1);
    EXPECT_EQ(AddSword(8), 2);
    g_ItemSet.Remove(1);
    // Record 3 is free as well, but the record given back last goes to the front.
    EXPECT_EQ(g_ItemSet.GetFreeItem(), 1);
    EXPECT_EQ(AddSword(9), 1);
    // Record 3 is free at this point, and 0 and MAX_ITEM lie outside the usable range. If any of
    // them entered the free list, a record could be handed out twice or not exist.
    g_ItemSet.Remove(3);
    g_ItemSet.Remove(0);
    g_ItemSet.Remove(MAX_ITEM);
    EXPECT_EQ(AddSword(10), 3) << "removing a free record changes nothing";
    EXPECT_EQ(g_ItemSet.m_UsedItems.GetCount(), 3);
    // Usable records run from 1 to MAX_ITEM - 1, and three of them are taken.
    EXPECT_EQ(g_ItemSet.m_FreeItems.GetCount(), MAX_ITEM - 1 - 3);
}

TEST_F(ItemSet, FullAfter1499Items)
{
    // A fresh set hands out its records in ascending order, so the i-th Add must return i.
    for (int i = 1; i < MAX_ITEM; ++i)
        ASSERT_EQ(g_ItemSet.Add(0, 3, 0, 0, 0, 0, 0, nullptr, 0, i), i);
    // A full set answers 0 from Add, AddCopy and GetFreeItem alike, so callers have to test for 0
    // before indexing Item.
    EXPECT_EQ(g_ItemSet.Add(0, 3, 0, 0, 0, 0, 0, nullptr, 0, 1), 0);
    EXPECT_EQ(g_ItemSet.AddCopy(&Item[5]), 0);
    EXPECT_EQ(g_ItemSet.GetFreeItem(), 0);
    g_ItemSet.Remove(700);
    EXPECT_EQ(g_ItemSet.AddCopy(&Item[5]), 700);
}

TEST_F(ItemSet, TheSameSeedGivesTheSameItemThroughTheSet)
{
    const int a = AddSword(4242, kTwoSlots);
    AddSword(17, kTwoSlots);
    const int b = AddSword(4242, kTwoSlots);
    // The byte comparison takes in all fields, so an item may not store its record number or
    // anything left over from the item made in between.
    EXPECT_EQ(memcmp(&Item[a], &Item[b], sizeof(KItem)), 0);
    EXPECT_EQ(Item[a].m_nRandomSeed, 4242);
    // Keeps the comparison from passing on two items that both lack magic attributes.
    EXPECT_NE(Item[a].m_aryMagicAttrib[0].nAttribType, 0);
}

TEST_F(ItemSet, ANewItemShowsNothingOfThePreviousOne)
{
    const int i = AddSword(5, kTwoSlots);
    // Leaves marks in the record, so the checks after its reuse would show anything that Add fails
    // to clear.
    Item[i].m_nListedPrice = 900;
    Item[i].m_dwServerId = 31;
    ASSERT_NE(Item[i].m_szName[0], 0);
    g_ItemSet.Remove(i);

    // Add still hands out a record when nothing can generate the item: genre, detail type, key and
    // seed come from the arguments and the rest is reset, with a gold row of -1 for none.
    ASSERT_EQ(g_ItemSet.Add(0, 3, 2, 4, 0, 6, 1, nullptr, 77, 55), i) << "a kind without a generator";
    EXPECT_EQ(Item[i].m_szName[0], 0);
    EXPECT_EQ(Item[i].m_szImage[0], 0);
    EXPECT_EQ(Item[i].m_aryMagicAttrib[0].nAttribType, 0);
    EXPECT_EQ(Item[i].m_aryBaseAttrib[0].nAttribType, 0);
    EXPECT_EQ(Item[i].m_nListedPrice, 0);
    EXPECT_EQ(Item[i].m_dwServerId, 0u);
    EXPECT_EQ(Item[i].m_nGenre, 3);
    EXPECT_EQ(Item[i].m_nDetailType, 6);
    EXPECT_EQ(Item[i].m_nGoldRow, -1);
    EXPECT_EQ(Item[i].m_nRandomSeed, 55);
    EXPECT_EQ(Item[i].m_nGenKey, 77);
    g_ItemSet.Remove(i);

    ASSERT_EQ(g_ItemSet.Add(0, item_equip, 1, 3, 0, 0, 9, kTwoSlots, 0, 5), i) << "a kind without a row";
    EXPECT_EQ(Item[i].m_szName[0], 0);
    EXPECT_EQ(Item[i].m_aryMagicAttrib[0].nAttribType, 0);
    EXPECT_EQ(Item[i].m_nGenre, item_equip);
}

TEST_F(ItemSet, EveryGenreHasItsGenerator)
{
    struct Case
    {
        int genre, detail, level;
    } cases[] = {{item_medicine, 1, 2}, {item_event, 1, 0}, {item_quest, 1, 0}, {item_townportal, 0, 0},
                 {item_magicscript, 2, 4}};
    for (const Case& c : cases)
    {
        const int i = g_ItemSet.Add(0, c.genre, 2, c.level, 0, c.detail, 0, nullptr, 0, 3);
        ASSERT_GT(i, 0);
        // Items without a generator or a row keep an empty name, as the test above shows, so a
        // name here means that a table row was found.
        EXPECT_NE(Item[i].m_szName[0], 0) << "genre " << c.genre;
        EXPECT_EQ(Item[i].m_nGenre, c.genre);
    }
}

TEST_F(ItemSet, CopiesSearchesAndLocalIds)
{
    const int a = AddSword(1);
    const int b = AddSword(2);
    g_ItemSet.GenerateID(a);
    g_ItemSet.GenerateID(b);
    EXPECT_EQ(Item[a].m_dwServerId, 100u);
    EXPECT_EQ(Item[b].m_dwServerId, 101u);
    EXPECT_EQ(g_ItemSet.SearchID(101), b);
    EXPECT_EQ(g_ItemSet.SearchID(5), 0);

    const int c = g_ItemSet.AddCopy(&Item[b]);
    EXPECT_STREQ(Item[c].m_szName, Item[b].m_szName);
    EXPECT_EQ(Item[c].m_aryBaseAttrib[0].nValue[0], Item[b].m_aryBaseAttrib[0].nValue[0]);
    // The copy carries the server id along, so two records now answer to 101. Removing the copy
    // brings the older one back.
    EXPECT_EQ(g_ItemSet.SearchID(101), c) << "the newest in use comes first";
    EXPECT_EQ(g_ItemSet.AddCopy(nullptr), 0);
    g_ItemSet.Remove(c);
    EXPECT_EQ(g_ItemSet.SearchID(101), b);
}

TEST_F(ItemSet, WearByKindAndPlace)
{
    struct Case
    {
        // A kind or place outside the known ones must give 0, including the negative values that
        // would otherwise index before a table.
        int kind, place, wear;
    } cases[] = {
        {WEAR_MOVE, 4, 7680}, {WEAR_MOVE, 10, 0}, {WEAR_ATTACK, 3, 768}, {WEAR_ATTACK, 0, 0},
        {WEAR_DEFEND, 0, 960}, {WEAR_DEFEND, 5, 960}, {WEAR_DEFEND, 3, 0}, {WEAR_DEFEND, 26, 0},
        {3, 4, 0},            {-1, 4, 0},         {WEAR_MOVE, 27, 0},   {WEAR_MOVE, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g_ItemSet.GetAbradeRate(c.kind, c.place), c.wear) << c.kind << ", " << c.place;
}

namespace
{
class AbradeSettings : public tq::LooseGameFolder
{
};
}

TEST_F(AbradeSettings, AMissingFileKeepsTheDefaults)
{
    OutputCapture out(1);
    g_ItemSet.Init();
    // The failed load is reported, but Init carries on and still sets up the defaults and the free
    // list.
    EXPECT_EQ(out.Text(), "Init KItemSet\n[ERROR!] IniFile.Load(ITEM_ABRADE_FILE)\n");
    EXPECT_EQ(g_ItemSet.GetAbradeRate(WEAR_MOVE, 4), 7680);
    EXPECT_EQ(g_ItemSet.m_nItemPriceScale, 100);
    EXPECT_EQ(g_ItemSet.m_nMagicPriceScale, 10);
    EXPECT_EQ(g_ItemSet.m_nWarningBaseline, 10);
    EXPECT_EQ(g_ItemSet.GetFreeItem(), 1);
}

TEST_F(AbradeSettings, TheFilesValuesAndAScaleThatTurnsRepairsFree)
{
    WriteGameFile("\\settings\\item\\AbradeRate.ini",
                  "[Repair]\r\nMagicPriceScale=0\r\nGoldPriceScale=25\r\n[Attack]\r\nRing2=5\r\n"
                  "[Move]\r\nFoot=100\r\nHorse=200\r\n");
    g_ItemSet.Init();
    // Ring2 is place 8; below, Foot is place 4 and Horse place 10.
    EXPECT_EQ(g_ItemSet.GetAbradeRate(WEAR_ATTACK, 8), 5);
    EXPECT_EQ(g_ItemSet.GetAbradeRate(WEAR_ATTACK, 3), 768) << "a key the file lacks keeps its default";
    EXPECT_EQ(g_ItemSet.GetAbradeRate(WEAR_MOVE, 4), 100);
    EXPECT_EQ(g_ItemSet.m_anMoveWear[10], 200);
    // The file's value for place 10 is stored, yet the lookup answers 0 for moving wear there.
    EXPECT_EQ(g_ItemSet.GetAbradeRate(WEAR_MOVE, 10), 0);
    EXPECT_EQ(g_ItemSet.m_nGoldPriceScale, 25);

    // Fills the record by hand, without Add, with the fields the price is worked out from.
    KItem& item = Item[1];
    item.m_nGenre = item_equip;
    item.m_nNature = NATURE_GOLD;
    item.m_nPrice = 1000;
    item.m_aryBaseAttrib[0] = {31, {50, 0, 0}};
    item.m_nCurDurability = 10;
    EXPECT_EQ(item.GetRepairPrice(), 0);
    g_ItemSet.m_nMagicPriceScale = 10;
    // The gold scale gives 1000 * 25 / 100 = 250 for each lost point, and 50 - 10 = 40 points are
    // lost, so the price is 10000. Before this, the magic scale of 0 from the file made the whole
    // repair free.
    EXPECT_EQ(item.GetRepairPrice(), 1000 * 25 / 100 * 40);
}
