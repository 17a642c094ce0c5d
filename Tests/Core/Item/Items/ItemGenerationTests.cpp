/*
 * Checks how items are generated from small game tables that the fixture writes itself. Results
 * are compared either with the written cells or with a replay: the test seeds the same global
 * random generator and repeats the draws in the order the generator must make them. The number and
 * order of draws are thus part of what is tested, and one extra draw would shift the values after
 * it. A test that rewrites a table read by Init has to call Reload before generating.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Item/KItem.h"
#include "Item/KItemGenerator.h"
#include "ItemTableFiles.h"
#include "LooseGameFolder.h"
#include "Random.h"

using namespace items;

namespace
{
// Family 1 (even slots) draws 85 or 89, family 0 (odd slots) 101 or 105, for every kind.
const std::vector<MagicRow> kPlainAttribs = {
    {1, -1, 1, 85, 10, 30, AllWeights(100)},
    {1, -1, 1, 89, 5, 9, AllWeights(100)},
    {0, -1, 1, 101, 1, 5, AllWeights(100)},
    {0, -1, 1, 105, 2, 6, AllWeights(100)},
};

// A row of the gold table. magicRows needs eight elements: six stand before the set columns and
// two after them. With 45 equipment cells this gives 45 + 6 + 4 + 2 = 57, the width given to the
// header.
std::string GoldLine(const std::string& name, int detail, const std::vector<int>& magicRows)
{
    // Each triple is an attribute type with its lowest and highest value. {28, 40, 50} is what the
    // gold test later expects as 40 plus a draw below 11.
    std::vector<std::string> cells = EquipCells(name, detail, 0, 10, {{28, 40, 50}, {31, 100, 100}}, 5000);
    for (int k = 0; k < 6; ++k)
        cells.push_back(std::to_string(magicRows[k]));
    for (int v : {7, 2, 4, 3})   // set group, divisor, size, index
        cells.push_back(std::to_string(v));
    cells.push_back(std::to_string(magicRows[6]));
    cells.push_back(std::to_string(magicRows[7]));
    return Line(cells);
}

// Like GoldLine, but each of the first six attribute rows is followed by an extra cell. That makes
// the table six columns wider, 63 instead of 57.
std::string PlatinaLine(const std::string& name, int detail, const std::vector<int>& magicRows)
{
    std::vector<std::string> cells = EquipCells(name, detail, 0, 10, {{28, 60, 60}}, 8000);
    for (int k = 0; k < 6; ++k)
    {
        cells.push_back(std::to_string(magicRows[k]));
        cells.push_back("0");
    }
    // The same order as in the gold row: set group, divisor, size, index. The platina test reads
    // back group 9 and index 2.
    for (int v : {9, 1, 2, 2})
        cells.push_back(std::to_string(v));
    cells.push_back(std::to_string(magicRows[6]));
    cells.push_back(std::to_string(magicRows[7]));
    return Line(cells);
}

// Rows 1..4 of "magicattrib_ge.txt"; values between the level-0 and level-10 columns.
const char kGoldAttribs[] =
    "Name\tA\tB\tC\tId\tLo1\tHi1\tLo2\tHi2\tLo3\tHi3\r\n"
    "life\t0\t0\t0\t85\t50\t150\t2\t4\t0\t-5\r\n"
    "mana\t0\t0\t0\t89\t40\t120\t0\t0\t0\t0\r\n"
    "none\t0\t0\t0\t0\t40\t120\t0\t0\t0\t0\r\n"
    "short\t0\t0\t0\t97\t10\r\n";

// The table shape shared by events, portals and scripts. The row number goes into both the name
// and the third cell, so a test can tell from the name which row was used.
std::string ScriptTable(const std::string& prefix, int genre, int rows)
{
    std::string text = Header(12);
    for (int i = 0; i < rows; ++i)
        text += Line({prefix + std::to_string(i), std::to_string(genre), std::to_string(i), "i.spr", "1", "1", "1",
                      "intro", "\\script\\" + prefix + ".lua", "5", "1", "9"});
    return text;
}

class Generation : public tq::LooseGameFolder
{
protected:
    void SetUp() override
    {
        // The base class prepares the game folder, so it runs before the first Write.
        tq::LooseGameFolder::SetUp();
        Write("MeleeWeapon.txt", LeveledEquipTable(0, 2));
        std::string masks = Header(45);
        for (int p = 0; p < 3; ++p)
            masks += Line(EquipCells("mask" + std::to_string(p), 11, p, 1, {{31, 5, 5}}));
        Write("Mask.txt", masks);
        Write("magicattrib.txt", MagicAttribTable(kPlainAttribs));
        Write("GoldEquip.txt", Header(57) + GoldLine("goldsword", 0, {1, 2, 3, 4, 5, 0, 1, 2}) +
                                   GoldLine("goldhood", 20, {2, 1, 0, 0, 0, 0, 0, 0}));
        Write("platinaequip.txt", Header(63) + PlatinaLine("platblade", 0, {2, 1, 0, 0, 0, 0, 0, 0}) +
                                      PlatinaLine("platcloak", 22, {1, 0, 0, 0, 0, 0, 0, 0}));
        Write("magicattrib_ge.txt", kGoldAttribs);
        // Five levels for each of two detail types, sorted by type and then level. GenMedicine
        // relies on this order: type 1, level 3 is row 3 + 5 x 1 - 1 = 7, named potion13.
        std::string potions = Header(19);
        for (int d = 0; d < 2; ++d)
            for (int l = 1; l <= 5; ++l)
                potions += Line({"potion" + std::to_string(d) + std::to_string(l), "1", std::to_string(d), "0",
                                 "p.spr", "5", "1", "1", "heals", "-1", "10", std::to_string(l), "20", "153",
                                 std::to_string(100 * l), "54", "154", "7", "8"});
        Write("potion.txt", potions);
        Write("eventitem.txt", ScriptTable("event", 2, 3));
        Write("TownPortal.txt", ScriptTable("portal", 5, 1));
        Write("magicscript.txt", ScriptTable("script", 6, 2));
        Write("questkey.txt", Header(11) + Line({"key", "4", "0", "k.spr", "1", "1", "1", "opens", "0", "1", "1"}));
        Reload();
    }

    void Write(const std::string& name, const std::string& text) { WriteGameFile("\\settings\\item\\" + name, text); }
    // Builds a new generator instead of calling Init again, so no rows from the earlier tables can
    // linger.
    void Reload()
    {
        m_pGenerator = std::make_unique<KItemGenerator>();
        m_pGenerator->Init();
    }

    // The seed has to be in the item before the call, since generation starts from it. The helper
    // takes level before series, but GenEquipment takes series before level. The kind is fixed at
    // 0, the leveled weapon table.
    std::unique_ptr<KItem> Equipment(int nSeed, int nParticular, int nLevel, int nSeries, const int* pnParam,
                                     int nLuck = 0, int nNature = 0)
    {
        auto pItem = std::make_unique<KItem>();
        pItem->m_nRandomSeed = nSeed;
        m_pGenerator->GenEquipment(nNature, 0, nParticular, nSeries, nLevel, pnParam, nLuck, 0, pItem.get());
        return pItem;
    }

    std::unique_ptr<KItemGenerator> m_pGenerator;
};

// The draws of the seven base attributes of a leveled fixture row: l .. l + 4, 10 l .. 10 l + 9,
// a durability of 30 and four empty triples.
void ReplayBaseDraws(int nLevel, int* pnValues)
{
    pnValues[0] = nLevel + static_cast<int>(g_Random(5));
    pnValues[1] = 10 * nLevel + static_cast<int>(g_Random(10));
    // A draw from a range of one can only give 0. It is still made, here and for the four empty
    // triples, because the generator makes it and later draws depend on the sequence.
    pnValues[2] = 30 + static_cast<int>(g_Random(1));
    for (int i = 0; i < 4; ++i)
        g_Random(1);
}

bool SameItem(const KItem& a, const KItem& b)
{
    // Compares the raw bytes, so a field added to KItem is covered without a change here. This
    // holds only while the item stores no addresses, which would differ between equal items.
    return memcmp(&a, &b, sizeof(KItem)) == 0;
}

// One level for each attribute slot. Slots 0 and 1 are drawn at level 5. The 0 in slot 2 ends the
// drawing, so the 5 after it must have no effect.
const int kTwoSlots[GEN_PARAM_COUNT] = {5, 5, 0, 5};
}

TEST_F(Generation, TheSameSeedKindAndBlockGiveTheSameItem)
{
    auto pFirst = Equipment(4711, 1, 5, 2, kTwoSlots, 30);
    // Moves the shared random state on. pAgain still has to match pFirst, which shows that
    // generation reseeds from the item and does not continue from the last state.
    auto pOther = Equipment(99, 0, 7, -1, kTwoSlots, 0);
    auto pAgain = Equipment(4711, 1, 5, 2, kTwoSlots, 30);
    EXPECT_TRUE(SameItem(*pFirst, *pAgain)) << "another item in between changes nothing";
    EXPECT_FALSE(SameItem(*pFirst, *pOther));
    EXPECT_STREQ(pFirst->m_szName, "eq0-1-5");
    EXPECT_EQ(pFirst->m_aryMagicLevel[1], 5);
    EXPECT_EQ(pFirst->m_wLuck[0], 30);
}

TEST_F(Generation, DrawsComeInTheServersOrder)
{
    for (int nSeed : {1, 4711, 139967, 200000})
    {
        auto pItem = Equipment(nSeed, 1, 5, 2, kTwoSlots);

        // Starts the replay from the item's own seed. The base attributes come first, then the
        // slots in order.
        g_RandomSeed(static_cast<unsigned>(nSeed));
        int anBase[3];
        ReplayBaseDraws(5, anBase);
        // Slot 0 from family 1, slot 1 from family 0: threshold, candidate, three values.
        const KMagicAttrib* pSlot = pItem->m_aryMagicAttrib;
        const struct
        {
            int ids[2], mins[2], maxs[2];
        } families[2] = {{{85, 89}, {10, 5}, {30, 9}}, {{101, 105}, {1, 2}, {5, 6}}};
        KMagicAttrib expected[2];
        for (int i = 0; i < 2; ++i)
        {
            // The threshold draw is thrown away: the weights are 100 and the draw is at most 99,
            // so it passes at luck 0. It must still be made to keep the sequence.
            g_Random(100);
            const int c = static_cast<int>(g_Random(2));
            // Both bounds can occur, hence the + 1. For attribute 85 with 10 to 30 this is 10 plus
            // a draw below 21.
            const int nFirst = families[i].mins[c] +
                               static_cast<int>(g_Random(static_cast<unsigned>(families[i].maxs[c] - families[i].mins[c] + 1)));
            const int nSecond = static_cast<int>(g_Random(1));
            const int nThird = 1 + static_cast<int>(g_Random(2));
            expected[i] = {families[i].ids[c], {nFirst, nSecond, nThird}};
        }

        EXPECT_EQ(pItem->m_aryBaseAttrib[0].nValue[0], anBase[0]) << nSeed;
        EXPECT_EQ(pItem->m_aryBaseAttrib[1].nValue[0], anBase[1]) << nSeed;
        EXPECT_EQ(pItem->m_nCurDurability, 30);
        EXPECT_EQ(pItem->m_nSeries, 2);
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(pSlot[i].nAttribType, expected[i].nAttribType) << nSeed << " slot " << i;
            EXPECT_EQ(pSlot[i].nValue[0], expected[i].nValue[0]) << nSeed << " slot " << i;
            EXPECT_EQ(pSlot[i].nValue[2], expected[i].nValue[2]) << nSeed << " slot " << i;
        }
        for (int i = 2; i < ITEM_MAGIC_ATTRIBS; ++i)
            EXPECT_EQ(pSlot[i].nAttribType, 0) << "a level of 0 ends the drawing: slot " << i;
        // A row is marked while an item uses it, so that a second slot cannot pick it. The marks
        // live in the generator, and one left behind would keep the row from later items.
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(m_pGenerator->GetMagicAttrib(r)->bTaken, 0) << "taken flags are cleared again";
    }
}

TEST_F(Generation, ADrawnSeriesFindsNoAttributes)
{
    auto pItem = Equipment(321, 0, 3, -1, kTwoSlots);
    g_RandomSeed(321);
    int anBase[3];
    ReplayBaseDraws(3, anBase);
    // The series is drawn after the base attributes, which is why they are replayed first. With a
    // series of -1 the slots stay empty even though the block asks for two.
    EXPECT_EQ(pItem->m_nSeries, static_cast<int>(g_Random(5)));
    EXPECT_EQ(pItem->m_aryMagicAttrib[0].nAttribType, 0);
    EXPECT_EQ(pItem->m_nNature, 0);

    auto pPlain = Equipment(321, 0, 3, 4, nullptr, 0, NATURE_PURPLE);
    EXPECT_EQ(pPlain->m_aryMagicAttrib[0].nAttribType, 0) << "without a block nothing is drawn";
    EXPECT_EQ(pPlain->m_nNature, 0) << "and the nature stays the row's";
    EXPECT_EQ(pPlain->m_aryMagicLevel[0], 0);

    // The same seed and kind as pPlain, now with a block: the requested nature is kept only when
    // attributes are asked for.
    auto pPurple = Equipment(321, 0, 3, 4, kTwoSlots, 0, NATURE_PURPLE);
    EXPECT_EQ(pPurple->m_nNature, NATURE_PURPLE);
}

TEST_F(Generation, TwoSlotsNeverShareAnAttribute)
{
    // Slot 0 has a single candidate, 85. Slot 1 could take 85 or 97, but 85 is used by then, so 97
    // must come out for every one of the 30 seeds.
    Write("magicattrib.txt", MagicAttribTable({{1, -1, 1, 85, 1, 9, AllWeights(100)},
                                               {0, -1, 1, 85, 1, 9, AllWeights(100)},
                                               {0, -1, 1, 97, 1, 9, AllWeights(100)}}));
    Reload();
    for (int nSeed = 1; nSeed <= 30; ++nSeed)
    {
        auto pItem = Equipment(nSeed, 0, 1, 0, kTwoSlots);
        EXPECT_EQ(pItem->m_aryMagicAttrib[0].nAttribType, 85) << nSeed;
        EXPECT_EQ(pItem->m_aryMagicAttrib[1].nAttribType, 97) << nSeed;
    }
}

TEST_F(Generation, LuckLowersTheThreshold)
{
    // A low weight makes the threshold decisive. At luck 100 the highest draw gives 99 / 21 = 4,
    // still below 5, so the slot is always filled; at luck 0 only the draws 0 to 4 pass.
    Write("magicattrib.txt", MagicAttribTable({{1, -1, 1, 85, 1, 9, AllWeights(5)}}));
    Reload();
    const int anOneSlot[GEN_PARAM_COUNT] = {1};
    int nFilled = 0;
    for (int nSeed = 1; nSeed <= 60; ++nSeed)
    {
        EXPECT_EQ(Equipment(nSeed, 0, 1, 0, anOneSlot, 100)->m_aryMagicAttrib[0].nAttribType, 85)
            << "luck 100: the draw divided by 21 stays below the weight 5";
        g_RandomSeed(static_cast<unsigned>(nSeed));
        int anBase[3];
        ReplayBaseDraws(1, anBase);
        // Replays the draw that follows the base attributes and predicts for each seed whether the
        // slot is filled.
        const bool bBelow = g_Random(100) < 5;
        const bool bDrawn = Equipment(nSeed, 0, 1, 0, anOneSlot, 0)->m_aryMagicAttrib[0].nAttribType == 85;
        EXPECT_EQ(bDrawn, bBelow) << "luck 0: the full draw, seed " << nSeed;
        nFilled += bDrawn;
    }
    // Guards against a threshold that lets everything through: about 5 in 100 draws pass, so far
    // fewer than half of the 60 seeds may fill the slot.
    EXPECT_LT(nFilled, 30);
}

TEST_F(Generation, AFixedBlockNamesTheAttributes)
{
    // The first eight elements are attribute ids, and element 8 + k holds the values of slot k.
    // The low 16 bits are the first value and the high 16 bits the third, so (7 << 16) | 150 gives
    // 150 and 7, with -1 as the second.
    int anFixed[GEN_PARAM_COUNT] = {85, 97, 0, 101};
    anFixed[8] = (7 << 16) | 150;
    anFixed[9] = 3;
    // Belongs to slot 3, whose id 101 is valid but comes after the 0 in slot 2, so neither may be
    // used.
    anFixed[11] = 99;
    auto pItem = Equipment(5, 0, 2, 1, anFixed);
    EXPECT_EQ(pItem->m_aryMagicAttrib[0].nAttribType, 85);
    EXPECT_EQ(pItem->m_aryMagicAttrib[0].nValue[0], 150);
    EXPECT_EQ(pItem->m_aryMagicAttrib[0].nValue[1], -1);
    EXPECT_EQ(pItem->m_aryMagicAttrib[0].nValue[2], 7);
    EXPECT_EQ(pItem->m_aryMagicAttrib[1].nValue[0], 3);
    EXPECT_EQ(pItem->m_aryMagicAttrib[2].nAttribType, 0) << "stops at the first id below 1";
    EXPECT_EQ(pItem->m_aryMagicAttrib[3].nAttribType, 0);
}

TEST_F(Generation, RowsByKind)
{
    EXPECT_STREQ(Equipment(1, 1, 10, 0, nullptr)->m_szName, "eq0-1-10");
    EXPECT_STREQ(Equipment(1, 0, 1, 0, nullptr)->m_szName, "eq0-0-1");

    auto pMask = std::make_unique<KItem>();
    // The mask rows have level 1, yet level 9 is asked for and the row is still found.
    m_pGenerator->GenEquipment(0, 11, 2, 0, 9, nullptr, 0, 0, pMask.get());
    EXPECT_STREQ(pMask->m_szName, "mask2") << "masks by particular type alone";

    auto pMissing = std::make_unique<KItem>();
    pMissing->m_nRandomSeed = 8;
    m_pGenerator->GenEquipment(0, 0, 2, 0, 1, kTwoSlots, 40, 0, pMissing.get());
    EXPECT_EQ(pMissing->m_szName[0], 0) << "no row: the generation stops";
    EXPECT_EQ(pMissing->m_aryMagicLevel[0], 5) << "after the block and luck were written";
    EXPECT_EQ(pMissing->m_wLuck[0], 40);
    // A kind without a table and a negative particular type must be turned away before any row is
    // looked up. The name stays empty.
    m_pGenerator->GenEquipment(0, 17, 0, 0, 1, nullptr, 0, 0, pMissing.get());
    m_pGenerator->GenEquipment(0, 0, -1, 0, 1, nullptr, 0, 0, pMissing.get());
    EXPECT_EQ(pMissing->m_szName[0], 0);
}

TEST_F(Generation, GoldLevelsFromTheLuckWord)
{
    struct Case
    {
        int lo, hi, level;
    } cases[] = {{3, 8, 5}, {12, 20, 10}, {7, 2, 2}, {4, 4, 4}, {0, 0, 0}};
    // The low word is the lower level and the high word the upper one. When they are reversed, as
    // in 7 and 2, the high word wins with 2, and 12 with 20 ends at 10, the last level column. The
    // same level goes to all slots.
    for (const Case& c : cases)
    {
        auto pItem = std::make_unique<KItem>();
        pItem->m_nRandomSeed = 5;
        m_pGenerator->GenEquipment(NATURE_GOLD, 0, 0, 1, 1, nullptr, (c.hi << 16) | c.lo, 0, pItem.get());
        for (int k = 0; k < ITEM_MAGIC_ATTRIBS; ++k)
            EXPECT_EQ(pItem->m_aryMagicLevel[k], c.level) << c.lo << "/" << c.hi;
        EXPECT_EQ(pItem->m_wLuck[0], c.lo);
        EXPECT_EQ(pItem->m_wLuck[1], c.hi);
    }
}

TEST_F(Generation, GoldEquipmentFromItsRows)
{
    auto pItem = std::make_unique<KItem>();
    pItem->m_nRandomSeed = 61;
    // For gold the second argument is the row number counted from 0, not a kind. Row 0 is
    // goldsword; the particular type 5, series 3 and level 9 do not show in the result.
    m_pGenerator->GenEquipment(NATURE_GOLD, 0, 5, 3, 9, nullptr, (8 << 16) | 3, 0, pItem.get());
    g_RandomSeed(61);
    EXPECT_EQ(pItem->m_aryBaseAttrib[0].nValue[0], 40 + static_cast<int>(g_Random(11)));
    EXPECT_STREQ(pItem->m_szName, "goldsword");
    EXPECT_EQ(pItem->m_nNature, NATURE_GOLD);
    EXPECT_EQ(pItem->m_btTradeState, 0);
    EXPECT_EQ(pItem->m_nGoldRow, 0);
    EXPECT_EQ(pItem->m_nSeries, 1) << "the row's: a kind below 17 keeps it";
    EXPECT_EQ(pItem->m_nSetGroup, 7);
    EXPECT_EQ(pItem->m_nSetIndex, 3);
    EXPECT_EQ(pItem->m_nSetDivisor, 2);
    EXPECT_EQ(pItem->m_nSetSize, 4);
    // Level 5 of the rows 1, 2, 3, 4, 5, 0, 1, 2.
    const KMagicAttrib expected[ITEM_MAGIC_ATTRIBS] = {
        {85, {100, 3, -2}}, {89, {80, 0, 0}}, {0, {0, 0, 0}}, {97, {5, 0, 0}},
        {0, {0, 0, 0}},     {0, {0, 0, 0}},  {85, {100, 3, -2}}, {89, {80, 0, 0}},
    };
    // At level 5 a value lies halfway between its columns: 50 to 150 gives 100, and 0 to -5 gives
    // -2, cut towards zero. The row "short" lacks its high column, which counts as 0, so 10
    // becomes 5. Row numbers 0 and 5 have no table row and leave the slot empty.
    for (int k = 0; k < ITEM_MAGIC_ATTRIBS; ++k)
    {
        EXPECT_EQ(pItem->m_aryMagicAttrib[k].nAttribType, expected[k].nAttribType) << k;
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(pItem->m_aryMagicAttrib[k].nValue[v], expected[k].nValue[v]) << k << ", value " << v;
    }

    auto pHood = std::make_unique<KItem>();
    m_pGenerator->GenEquipment(NATURE_GOLD, 1, 0, 3, 9, nullptr, 0, 0, pHood.get());
    EXPECT_EQ(pHood->m_nSeries, 3) << "kinds 17..26 take the series they are given";
    EXPECT_EQ(pHood->m_nGoldRow, 1);

    auto pNone = std::make_unique<KItem>();
    // The table has two rows, 0 and 1, so row 2 is the first one past the end.
    EXPECT_EQ(m_pGenerator->GenGold(2, nullptr, 0, pNone.get()), 0);
    m_pGenerator->GenEquipment(NATURE_GOLD, 2, 0, 3, 9, nullptr, 0, 0, pNone.get());
    EXPECT_EQ(pNone->m_nGoldRow, 0) << "no row, no further change";
    EXPECT_EQ(pNone->m_szName[0], 0);
}

TEST_F(Generation, GoldWithFixedValuesOrWithoutItsAttributeFile)
{
    int anFixed[GEN_PARAM_COUNT] = {102};
    anFixed[8] = 33;
    auto pFixed = std::make_unique<KItem>();
    // The fixed block replaces the attribute rows named by the gold row. Its second id is 0, so
    // the slots after the first stay empty.
    m_pGenerator->GenGold(0, anFixed, 0, pFixed.get());
    EXPECT_EQ(pFixed->m_aryMagicAttrib[0].nAttribType, 102);
    EXPECT_EQ(pFixed->m_aryMagicAttrib[0].nValue[0], 33);
    EXPECT_EQ(pFixed->m_aryMagicAttrib[1].nAttribType, 0);

    // No Reload follows: the generator looks for this file while generating, not in Init. Without
    // it the item is still made, just with empty attributes.
    RemoveGameFile("\\settings\\item\\magicattrib_ge.txt");
    auto pItem = std::make_unique<KItem>();
    EXPECT_EQ(m_pGenerator->GenGold(0, nullptr, (8 << 16) | 3, pItem.get()), 1);
    for (const KMagicAttrib& attrib : pItem->m_aryMagicAttrib)
        EXPECT_EQ(attrib.nAttribType, 0);
    EXPECT_STREQ(pItem->m_szName, "goldsword");
}

TEST_F(Generation, PlatinaTakesTheLevelItIsGiven)
{
    auto pItem = std::make_unique<KItem>();
    // Row 1 of the platina table. Unlike the gold item above, the level 7 passed in is kept, and
    // the luck word 10/10 puts the attributes at level 10.
    m_pGenerator->GenEquipment(NATURE_PLATINA, 1, 0, 4, 7, nullptr, (10 << 16) | 10, 0, pItem.get());
    EXPECT_STREQ(pItem->m_szName, "platcloak");
    EXPECT_EQ(pItem->m_nNature, NATURE_PLATINA);
    EXPECT_EQ(pItem->m_btTradeState, 2);
    EXPECT_EQ(pItem->m_nLevel, 7);
    EXPECT_EQ(pItem->m_nSeries, 4);
    EXPECT_EQ(pItem->m_nSetGroup, 9);
    EXPECT_EQ(pItem->m_nSetIndex, 2);
    EXPECT_EQ(pItem->m_aryMagicAttrib[0].nAttribType, 85);
    EXPECT_EQ(pItem->m_aryMagicAttrib[0].nValue[0], 150) << "level 10: the high column";
    EXPECT_EQ(pItem->m_aryMagicAttrib[0].nValue[2], -5);
}

TEST_F(Generation, MedicineAndTheOtherKinds)
{
    auto pItem = std::make_unique<KItem>();
    pItem->m_nRandomSeed = 12;
    EXPECT_EQ(m_pGenerator->GenMedicine(1, 3, 0, pItem.get()), 1);
    EXPECT_STREQ(pItem->m_szName, "potion13") << "row level + 5 x detail type - 1";
    EXPECT_EQ(pItem->m_nGenre, item_medicine);
    EXPECT_EQ(pItem->m_aryBaseAttrib[0].nAttribType, 153);
    EXPECT_EQ(pItem->m_aryBaseAttrib[0].nValue[0], 300);
    EXPECT_EQ(pItem->m_aryBaseAttrib[1].nValue[1], 8);
    EXPECT_EQ(pItem->m_aryBaseAttrib[1].nValue[2], 0);
    EXPECT_EQ(pItem->m_bImmediacy, 1);
    EXPECT_EQ(pItem->m_nMaxStack, 20);
    EXPECT_EQ(pItem->m_nRandomSeed, 12);
    // Level 6 of type 1 would be row 10, one past the last, and level 0 of type 0 would be row -1.
    // Both are refused with 0.
    EXPECT_EQ(m_pGenerator->GenMedicine(1, 6, 0, pItem.get()), 0);
    EXPECT_EQ(m_pGenerator->GenMedicine(0, 0, 0, pItem.get()), 0);

    auto pKey = std::make_unique<KItem>();
    // Fills the fields with leftovers so the checks below prove that GenQuest clears them, rather
    // than finding them empty from the start.
    pKey->m_nRandomSeed = 5;
    pKey->m_aryMagicLevel[3] = 4;
    pKey->m_nGenKey = 9;
    EXPECT_EQ(m_pGenerator->GenQuest(0, pKey.get()), 1);
    EXPECT_EQ(pKey->m_nGenre, item_quest);
    EXPECT_EQ(pKey->m_nRandomSeed, 0) << "not regenerated from a seed";
    EXPECT_EQ(pKey->m_aryMagicLevel[3], 0);
    EXPECT_EQ(pKey->m_nGenKey, 0);
    EXPECT_EQ(m_pGenerator->GenQuest(1, pKey.get()), 0);
    EXPECT_EQ(m_pGenerator->GenTownPortal(0, pKey.get()), 1);
    EXPECT_EQ(pKey->m_nGenre, item_townportal);
    EXPECT_STREQ(pKey->m_szScript, "\\script\\portal.lua");

    // GenEvent does not reseed from the item, so the test seeds the global state, looks at the
    // draw to come and seeds again before the call.
    g_RandomSeed(777);
    const int nRow = static_cast<int>(g_Random(3));
    g_RandomSeed(777);
    EXPECT_EQ(m_pGenerator->GenEvent(-1, pKey.get()), 1);
    EXPECT_EQ(pKey->m_szName, "event" + std::to_string(nRow)) << "a random row from the current state";

    // The same replay for a series of -1: it is the first draw, out of five. The luck word is
    // split as for equipment, with 9 in the low half and 2 in the high half.
    g_RandomSeed(31);
    const int nSeries = static_cast<int>(g_Random(5));
    g_RandomSeed(31);
    EXPECT_EQ(m_pGenerator->GenMagicScript(1, pKey.get(), 6, -1, (2 << 16) | 9), 1);
    EXPECT_EQ(pKey->m_nGenre, item_magicscript);
    EXPECT_EQ(pKey->m_nSeries, nSeries);
    EXPECT_EQ(pKey->m_nLevel, 6);
    EXPECT_EQ(pKey->m_wLuck[0], 9);
    EXPECT_EQ(pKey->m_wLuck[1], 2);
    EXPECT_EQ(m_pGenerator->GenMagicScript(5, pKey.get(), 6, 1, 0), 0);
}
