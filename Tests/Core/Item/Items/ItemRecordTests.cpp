/*
 * Checks KItem, the item record, from three sides: what it adds to and takes from an NPC, what it
 * derives from its own fields, and how row setters and wear rewrite it. The NPC tests share the
 * ItemOnNpc fixture: TaggedEquipment gives every magic slot an id of its own, the item is applied,
 * and Changed() lists the ids that moved, so the list tells which slots took effect. Tests with
 * several cases call SetUp() again by hand to get a new NPC for the next case. Tests that alter
 * g_ItemSet or g_pRepresent first put a tq::Restore on what they change.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Start/CoreGlobals.h"
#include "Item/ItemPropertyRows.h"
#include "Item/KItem.h"
#include "Item/KItemSet.h"
#include "Item/MagicAttribName.h"
#include "Npc/KNpc.h"
#include "Random.h"
#include "RecordingRepresentShell.h"
#include "TestSupport.h"

namespace
{
// A player NPC whose accumulated attribute values show what an item put on it, and whose walking
// speed shows a horse's speed bonus.
class ItemOnNpc : public ::testing::Test
{
protected:
    // Changed() compares the NPC's speed with this constant exactly, so SetUp must store the very
    // same value or every result would list magic_fastwalkrun_p.
    static constexpr float kWalkSpeed = 50.0f;

    // gtest runs this before each test, and several tests call it again inside their loops. The
    // old NPC is destroyed each time, so a pointer from m_pNpc.get() must be fetched again
    // afterwards.
    void SetUp() override
    {
        m_pNpc = std::make_unique<KNpc>();
        m_pNpc->m_nKind = kind_player;
        m_pNpc->m_nPlayerIndex = 1;
        // A base of 100 makes percentages easy to read as points: the horse's value of 5 gives 5,
        // plus the one extra, so removal moves the speed from 50 to 44.
        m_pNpc->m_nBaseWalkSpeed = 100;
        m_pNpc->m_fWalkSpeed = kWalkSpeed;
    }

    int Value(int nId) const { return m_pNpc->GetMagicAttribValue(nId); }
    // The ids whose accumulated value is not 0.
    std::vector<int> Changed() const
    {
        std::vector<int> ids;
        // Ids come out in ascending order and the tests compare whole vectors, so expected lists
        // must ascend too. The walking speed bonus shows up in m_fWalkSpeed, hence the extra
        // condition for that one id.
        for (int id = 0; id < MAX_NPC_ATTRIB; ++id)
            if (m_pNpc->m_anAttrib[id] != 0 || (id == magic_fastwalkrun_p && m_pNpc->m_fWalkSpeed != kWalkSpeed))
                ids.push_back(id);
        return ids;
    }

    std::unique_ptr<KNpc> m_pNpc;
};

// Equipment with base attributes 176..178 and magic attributes 206..213 (ids without handlers of
// their own), each with value 10 + slot.
std::unique_ptr<KItem> TaggedEquipment(int nNature)
{
    auto pItem = std::make_unique<KItem>();
    pItem->m_nNature = nNature;
    pItem->m_nSeries = 2;
    // Slots from 3 on get id -1 and must put nothing on the NPC. The value 5 becomes the speed
    // percentage when a test turns slot 1 into magic_fastwalkrun_p.
    for (int i = 0; i < ITEM_BASE_ATTRIBS; ++i)
        pItem->m_aryBaseAttrib[i] = {i < 3 ? 176 + i : -1, {5, 0, 0}};
    // Id and first value both follow the slot, so slot 3 is id 209 with value 13. A mix-up of
    // slots would therefore show in the ids as well as in the amounts.
    for (int k = 0; k < ITEM_MAGIC_ATTRIBS; ++k)
        pItem->m_aryMagicAttrib[k] = {206 + k, {10 + k, 7, 3}};
    return pItem;
}

// The preprocessor does not treat braces as grouping, so a bare {1, 2} inside EXPECT_EQ would be
// split at its comma. The parentheses of this call keep the list one macro argument.
std::vector<int> Ids(std::initializer_list<int> ids)
{
    return std::vector<int>(ids);
}
}

TEST(ItemRecord, ANewRecordIsEmptyButForItsDurability)
{
    auto pItem = std::make_unique<KItem>();
    // The distinction between -1 and 0 matters: an item with durability 0 gets use state 5 from
    // GetUseState(), as the table in QualityClassAndUseState shows.
    EXPECT_EQ(pItem->m_nCurDurability, -1);
    EXPECT_EQ(pItem->m_nGenre, 0);
    EXPECT_EQ(pItem->m_nRandomSeed, 0);
    EXPECT_EQ(pItem->m_szName[0], 0);
    EXPECT_EQ(pItem->m_aryMagicAttrib[7].nAttribType, 0);
    EXPECT_EQ(pItem->m_nUsageHours, 0);
}

TEST_F(ItemOnNpc, NormalEquipmentAlwaysPutsOnItsSetAttributes)
{
    auto pItem = TaggedEquipment(NATURE_NORMAL);
    // The two counts are for hidden and set attributes, in that order, followed by the place and
    // the equipment flag. With both counts 0, hidden slots 1, 3 and 5 stay off, yet set slots 6
    // and 7 come on because the piece is normal.
    pItem->ApplyMagicAttrib(m_pNpc.get(), 0, 0, 3, true);
    EXPECT_EQ(Changed(), Ids({176, 177, 178, 206, 208, 210, 212, 213}))
        << "base attributes, magic 0, 2, 4 and, for nature 0, 6 and 7 whatever the set count";
    EXPECT_EQ(Value(206), 10);
    EXPECT_EQ(Value(213), 17);
}

TEST_F(ItemOnNpc, CountsSwitchOnHiddenAndSetAttributes)
{
    struct Case
    {
        const char* what;
        // nActive is spent on hidden slots 1, 3 and 5 in that order, nGoldActive on set slots 6
        // and 7. For a gold piece, nActive 2 gives 207 and 209, and nGoldActive 1 gives 212
        // without 213. Slots 0, 2 and 4 need no count.
        int nNature, nActive, nGoldActive;
        std::vector<int> magic;
    } cases[] = {
        {"gold piece with one of the set", NATURE_GOLD, 0, 1, {206, 208, 210, 212}},
        {"two active: hidden 1 and 3, not 5", NATURE_GOLD, 2, 0, {206, 207, 208, 209, 210}},
        {"counts above what there is", NATURE_PLATINA, 9, 9, {206, 207, 208, 209, 210, 211, 212, 213}},
        {"a normal piece's set count of 1 becomes 2", NATURE_NORMAL, 1, 1, {206, 207, 208, 210, 212, 213}},
    };
    for (const Case& c : cases)
    {
        SetUp();
        auto pItem = TaggedEquipment(c.nNature);
        pItem->ApplyMagicAttrib(m_pNpc.get(), c.nActive, c.nGoldActive, 3, true);
        // The base ids go first because they are lower than the magic ones, which matches the
        // ascending order of Changed().
        std::vector<int> expected = {176, 177, 178};
        expected.insert(expected.end(), c.magic.begin(), c.magic.end());
        EXPECT_EQ(Changed(), expected) << c.what;
    }
}

TEST_F(ItemOnNpc, EmptyAndNeverWornRecordsAreSkippedWithoutUsingACount)
{
    auto pItem = TaggedEquipment(NATURE_GOLD);
    // Two kinds of empty are covered: the id magic_empty_va_ma, which lies inside the attribute
    // range and could be written by mistake, and -1, which is no index at all. Slot 2 is normally
    // on without a count, so 208 missing from the result shows the skip.
    pItem->m_aryBaseAttrib[0].nAttribType = magic_empty_va_ma;
    pItem->m_aryMagicAttrib[1].nAttribType = magic_empty_va_ma;
    pItem->m_aryMagicAttrib[2].nAttribType = -1;
    pItem->ApplyMagicAttrib(m_pNpc.get(), 1, 0, 3, true);
    EXPECT_EQ(Changed(), Ids({177, 178, 206, 209, 210})) << "hidden 1 has id 79: the one count goes to hidden 3";
    EXPECT_EQ(Value(magic_empty_va_ma), 0);
}

TEST_F(ItemOnNpc, AHorseWorksOnlyWhileRidden)
{
    auto pItem = TaggedEquipment(NATURE_GOLD);
    // Slot 1 gives up id 177 for the speed bonus, so 176 and 178 remain as ordinary base
    // attributes that a horse at its own place must hold back.
    pItem->m_aryBaseAttrib[1].nAttribType = magic_fastwalkrun_p;

    pItem->ApplyMagicAttrib(m_pNpc.get(), 0, 0, ITEM_HORSE_PLACE, false);
    EXPECT_EQ(Changed(), Ids({206, 208, 210})) << "not riding: no base attribute";

    // The same item is used again on a new NPC, so ids from the previous call cannot hide a wrong
    // result. The riding flag has to be set after SetUp(), which replaces the NPC.
    SetUp();
    m_pNpc->m_bRideHorse = 1;
    pItem->ApplyMagicAttrib(m_pNpc.get(), 0, 0, ITEM_HORSE_PLACE, false);
    EXPECT_EQ(Changed(), Ids({magic_fastwalkrun_p, 206, 208, 210})) << "riding: only the walking speed";

    SetUp();
    m_pNpc->m_bRideHorse = 1;
    pItem->ApplyMagicAttrib(m_pNpc.get(), 0, 0, ITEM_HORSE_PLACE, true);
    EXPECT_EQ(Changed(), Ids({magic_fastwalkrun_p, 176, 178, 206, 208, 210})) << "as equipment: every base attribute";
}

TEST_F(ItemOnNpc, TakingOffAtTheHorsePlaceTakesOnlyTheWalkingSpeed)
{
    auto pItem = TaggedEquipment(NATURE_GOLD);
    pItem->m_aryBaseAttrib[1].nAttribType = magic_fastwalkrun_p;
    // Removal takes no equipment flag and gives the same result for both riding states. The speed
    // falls from 50 to 44 even though no bonus was put on here, so matching a removal with an
    // earlier bonus is up to the caller.
    for (int bRiding : {0, 1})
    {
        SetUp();
        m_pNpc->m_bRideHorse = bRiding;
        // Starting at 100 makes the subtraction visible: id 206 carries 10 and ends at 90, id 210
        // carries 14 and ends at 86, while 176 and 178 stay at 100.
        for (int id : {176, 178, 206, 208, 210})
            m_pNpc->SetMagicAttribValue(id, 100);
        pItem->RemoveMagicAttrib(m_pNpc.get(), 0, 0, ITEM_HORSE_PLACE);
        EXPECT_EQ(Value(176), 100) << "riding " << bRiding;
        EXPECT_EQ(Value(178), 100);
        EXPECT_FLOAT_EQ(m_pNpc->m_fWalkSpeed, kWalkSpeed - 6.0f) << "5 percent and one more of the base 100";
        EXPECT_EQ(Value(206), 90) << "magic attributes come off as they went on";
        EXPECT_EQ(Value(210), 86);
    }
}

TEST_F(ItemOnNpc, PuttingOnAndTakingOffLeavesTheNpcAsItWas)
{
    struct Case
    {
        int nNature, nActive, nGoldActive, nPlace;
        bool bEquipFlag, bRiding;
    } cases[] = {
        {NATURE_NORMAL, 0, 0, 3, true, false}, {NATURE_GOLD, 2, 1, 1, true, false},
        {NATURE_PLATINA, 3, 2, 7, true, false}, {NATURE_GOLD, 1, 0, ITEM_HORSE_PLACE, false, true},
        {NATURE_PURPLE, 5, 5, 0, true, false},
    };
    for (const Case& c : cases)
    {
        SetUp();
        m_pNpc->m_bRideHorse = c.bRiding;
        // Distinct starting values other than 0 tell a true subtraction from a reset to 0, and
        // cover every id that TaggedEquipment uses.
        for (int id = 170; id < 220; ++id)
            m_pNpc->SetMagicAttribValue(id, 1000 + id);
        std::vector<int> before(m_pNpc->m_anAttrib, m_pNpc->m_anAttrib + MAX_NPC_ATTRIB);
        auto pItem = TaggedEquipment(c.nNature);
        pItem->m_aryBaseAttrib[1].nAttribType = magic_fastwalkrun_p;
        pItem->ApplyMagicAttrib(m_pNpc.get(), c.nActive, c.nGoldActive, c.nPlace, c.bEquipFlag);
        // Without this check an ApplyMagicAttrib that did nothing would pass the round trip below.
        EXPECT_NE(std::vector<int>(m_pNpc->m_anAttrib, m_pNpc->m_anAttrib + MAX_NPC_ATTRIB), before);
        // Removal gets the same counts and place as the application. Other counts would select
        // other slots and leave a remainder on the NPC.
        pItem->RemoveMagicAttrib(m_pNpc.get(), c.nActive, c.nGoldActive, c.nPlace);
        EXPECT_EQ(std::vector<int>(m_pNpc->m_anAttrib, m_pNpc->m_anAttrib + MAX_NPC_ATTRIB), before)
            << "nature " << c.nNature << ", place " << c.nPlace;
    }
}

TEST_F(ItemOnNpc, HiddenAttributesByActivationLevel)
{
    auto pItem = TaggedEquipment(NATURE_GOLD);
    // Here the number picks one hidden slot instead of counting up to it: level n is slot 2n - 1,
    // so 1 to 4 give 207, 209, 211 and 213. Level 4 thus reaches slot 7, which ApplyMagicAttrib
    // treats as a set attribute.
    for (int n = 1; n <= 4; ++n)
    {
        SetUp();
        pItem->ApplyHiddenAttrib(m_pNpc.get(), n);
        EXPECT_EQ(Changed(), Ids({206 + 2 * n - 1})) << n;
        pItem->RemoveHiddenAttrib(m_pNpc.get(), n);
        EXPECT_TRUE(Changed().empty()) << n;
    }
    // Levels on both sides of 1 to 4 would index outside the odd slots, or outside the array for 5
    // and 9, and must change nothing.
    for (int n : {0, -1, 5, 9})
    {
        SetUp();
        pItem->ApplyHiddenAttrib(m_pNpc.get(), n);
        EXPECT_TRUE(Changed().empty()) << n;
    }
    // Slot 3 is the one behind level 2. The NPC is still untouched from the last pass of the loop
    // above.
    pItem->m_aryMagicAttrib[3].nAttribType = -1;
    pItem->ApplyHiddenAttrib(m_pNpc.get(), 2);
    EXPECT_TRUE(Changed().empty()) << "an empty hidden attribute";
    // A null NPC has no result to compare; the call only has to return.
    pItem->ApplyHiddenAttrib(nullptr, 1);
}

TEST(ItemRecord, QualityClassAndUseState)
{
    struct Case
    {
        const char* what;
        // The order of precedence can be read from the rows. Durability 0 outranks nature, as the
        // broken gold piece has quality 2 and not 4, and a trade state of 0 or 1 outranks magic,
        // as the first magic id 85 gives use state 3 there and not 1. Genre 1 yields 0 for both
        // even at durability 0.
        int nGenre, nNature, nDurability, nMaxDurability, nFirstMagic, nTradeState;
        int nQuality, nUseState;
    } cases[] = {
        {"medicine", 1, 2, 0, 50, 85, 2, 0, 0},
        {"broken", 0, 2, 0, 50, 85, 2, 2, 5},
        {"no durability, maximum 0", 0, 0, 0, 0, 0, 2, 0, 5},
        {"purple", 0, 1, 10, 50, 0, 2, 3, 0},
        {"gold", 0, 2, 10, 50, 0, 2, 4, 0},
        {"platina", 0, 3, -1, 50, 0, 2, 5, 0},
        {"magic", 0, 0, 10, 50, 85, 2, 1, 1},
        {"plain", 0, 0, 10, 50, 0, 2, 0, 0},
        {"trade state 0", 0, 0, 10, 50, 85, 0, 1, 3},
        {"trade state 1", 0, 0, 10, 50, 0, 1, 0, 4},
    };
    for (const Case& c : cases)
    {
        auto pItem = std::make_unique<KItem>();
        pItem->m_nGenre = c.nGenre;
        pItem->m_nNature = c.nNature;
        pItem->m_nCurDurability = c.nDurability;
        // The maximum sits in slot 2, so it has to be found by its id and not by a fixed position.
        pItem->m_aryBaseAttrib[2] = {magic_durability_v, {c.nMaxDurability, 0, 0}};
        pItem->m_aryMagicAttrib[0].nAttribType = c.nFirstMagic;
        pItem->m_btTradeState = static_cast<std::uint8_t>(c.nTradeState);
        EXPECT_EQ(pItem->GetQualityClass(), c.nQuality) << c.what;
        EXPECT_EQ(pItem->GetUseState(), c.nUseState) << c.what;
    }
}

TEST(ItemRecord, DurabilityRequirementsAndCounts)
{
    auto pItem = std::make_unique<KItem>();
    EXPECT_EQ(pItem->GetMaxDurability(), -1);
    EXPECT_FALSE(pItem->NeedsRepair()) << "durability -1";
    pItem->SetDurability(20);
    // The comparison is for difference: 20 against a missing maximum of -1 counts as needing
    // repair, while -1 as current durability does not.
    EXPECT_TRUE(pItem->NeedsRepair()) << "no maximum at all";
    pItem->m_aryBaseAttrib[4] = {magic_durability_v, {30, 0, 0}};
    // The second entry equals the current durability of 20. If it were the one used, NeedsRepair()
    // would be false below.
    pItem->m_aryBaseAttrib[5] = {magic_durability_v, {20, 0, 0}};
    EXPECT_EQ(pItem->GetMaxDurability(), 30) << "the first durability attribute";
    EXPECT_TRUE(pItem->NeedsRepair());
    pItem->SetDurability(30);
    EXPECT_FALSE(pItem->NeedsRepair());
    pItem->m_nGenre = item_medicine;
    pItem->SetDurability(1);
    EXPECT_FALSE(pItem->NeedsRepair()) << "not equipment";

    EXPECT_EQ(pItem->GetRequireAttrib(0), &pItem->m_aryRequireAttrib[0]);
    EXPECT_EQ(pItem->GetRequireAttrib(5), &pItem->m_aryRequireAttrib[5]);
    EXPECT_EQ(pItem->GetRequireAttrib(6), nullptr);
    EXPECT_EQ(pItem->GetRequireAttrib(-1), nullptr);

    // Slots 0 and 5 count. Slot 1 fails because its first value is 0, slot 2 because its id is 0,
    // and slot 6 lies past the first six. Slot 5 shows that the tests are for not 0 rather than
    // for positive: id -1 with value -3 is counted.
    pItem->m_aryMagicAttrib[0] = {85, {10, 0, 0}};
    pItem->m_aryMagicAttrib[1] = {86, {0, 5, 0}};
    pItem->m_aryMagicAttrib[2] = {0, {10, 0, 0}};
    pItem->m_aryMagicAttrib[5] = {-1, {-3, 0, 0}};
    pItem->m_aryMagicAttrib[6] = {88, {1, 0, 0}};
    EXPECT_EQ(pItem->CountActiveAttribs(), 2) << "of the first six, with an id and a first value";

    pItem->m_bImmediacy = 1;
    pItem->m_nWidth = pItem->m_nHeight = 1;
    EXPECT_EQ(pItem->GetImmediacy(), 1);
    pItem->m_nHeight = 2;
    EXPECT_EQ(pItem->GetImmediacy(), 0) << "only 1 x 1 items go in the quick-use bar";
}

TEST(ItemRecord, AnIndestructibleAttributeMakesTheItemSo)
{
    auto pItem = std::make_unique<KItem>();
    pItem->m_nCurDurability = 40;
    pItem->m_bIndestructible = 1;
    // The slots not listed are zeroed by the initializer, so id 85 is the only attribute in the
    // first call.
    KMagicAttrib attribs[ITEM_MAGIC_ATTRIBS] = {{85, {1, 2, 3}}};
    EXPECT_EQ(pItem->SetMagicAttribs(attribs), 1);
    EXPECT_EQ(pItem->m_bIndestructible, 0) << "the flag goes with the old attributes";
    EXPECT_EQ(pItem->m_nCurDurability, 40);
    EXPECT_EQ(pItem->m_aryMagicAttrib[0].nValue[2], 3);
    // The last slot is used, so the search for the id has to cover the whole array. Finding it
    // also overwrites the durability of 40 with -1.
    attribs[7] = {magic_indestructible_b, {1, 0, 0}};
    pItem->SetMagicAttribs(attribs);
    EXPECT_EQ(pItem->m_bIndestructible, 1);
    EXPECT_EQ(pItem->m_nCurDurability, -1);
    // A null array reports 0 and leaves the flag from the call before.
    EXPECT_EQ(pItem->SetMagicAttribs(nullptr), 0);
    EXPECT_EQ(pItem->m_bIndestructible, 1);
}

TEST(ItemRecord, SalePrices)
{
    auto pItem = std::make_unique<KItem>();
    pItem->m_nPrice = 12;
    pItem->m_nStackCount = 7;
    // The price of 12 comes down to 2 whole units per piece, and the stack of 7 makes 14. The
    // remainder is lost per piece, not once for the stack.
    EXPECT_EQ(pItem->GetSalePrice(), 14) << "the division truncates first";
    pItem->m_aryIdentity[1] = 3;
    EXPECT_EQ(pItem->GetSalePrice(), 0) << "worth nothing to shops";
}

TEST(ItemRecord, RepairPrices)
{
    // The scales are globals that outlive this test, so the guards are set up before the first
    // write below.
    tq::Restore<int> keepItem(g_ItemSet.m_nItemPriceScale), keepMagic(g_ItemSet.m_nMagicPriceScale),
        keepGold(g_ItemSet.m_nGoldPriceScale), keepPlatina(g_ItemSet.m_nPlatinaPriceScale);
    g_ItemSet.m_nItemPriceScale = 100;
    g_ItemSet.m_nGoldPriceScale = 10;
    g_ItemSet.m_nPlatinaPriceScale = 10;
    struct Case
    {
        const char* what;
        int nNature, nPrice, nMax, nCur, nLevel, nMagicScale;
        // Level 11 gives 500 * (80 + 10) / 10 = 4500, so 80 replaces the sum of all levels; added
        // to the other seven it would give 5200. Gold costs 1000 / 10 = 100 per missing point,
        // times 25. The large price would be 200000000 * 100, which exceeds an int and is held at
        // 2147483647.
        int nExpected;
    } cases[] = {
        // 1000 * 100 / 100 * 25 / 50 * (8 * 2 + 10) / 10
        {"normal", 0, 1000, 50, 25, 2, 10, 1300},
        {"a level above 10 weighs 80", 0, 1000, 50, 25, 11, 10, 4500},
        {"gold: per missing point", 2, 1000, 50, 25, 2, 10, 2500},
        {"platina: per missing point", 3, 999, 50, 49, 2, 10, 99},
        {"whole", 0, 1000, 50, 50, 2, 10, 0},
        {"indestructible", 0, 1000, 50, -1, 2, 10, 0},
        {"no maximum", 0, 1000, 0, -5, 2, 10, 0},
        {"magic scale 0", 2, 1000, 50, 25, 2, 0, 0},
        {"no wrap on a large price", 2, 2000000000, 100, 0, 2, 10, 2147483647},
    };
    for (const Case& c : cases)
    {
        g_ItemSet.m_nMagicPriceScale = c.nMagicScale;
        auto pItem = std::make_unique<KItem>();
        pItem->m_nNature = c.nNature;
        pItem->m_nPrice = c.nPrice;
        pItem->m_aryBaseAttrib[0] = {magic_durability_v, {c.nMax, 0, 0}};
        pItem->m_nCurDurability = c.nCur;
        for (int& nLevel : pItem->m_aryMagicLevel)
            nLevel = 2;
        // Seven slots stay at 2 and only slot 3 varies, so a level of 2 gives the sum of 16 in the
        // normal case.
        pItem->m_aryMagicLevel[3] = c.nLevel;
        EXPECT_EQ(pItem->GetRepairPrice(), c.nExpected) << c.what;
    }
}

TEST(ItemRecord, WearAndDurabilityReset)
{
    auto pItem = std::make_unique<KItem>();
    pItem->m_aryBaseAttrib[0] = {magic_durability_v, {50, 0, 0}};
    pItem->m_nCurDurability = 30;
    // The loss is taken from the maximum of 50, not from the current 30: 10 percent is 5, which
    // leaves 25. A rate of 0 still costs one point, and 90 percent would cost 45, more than the 24
    // left, so the result stops at 0.
    EXPECT_EQ(pItem->Abrade(10, 1), 25) << "a tenth of the maximum";
    EXPECT_EQ(pItem->Abrade(0, 1), 24) << "one point";
    EXPECT_EQ(pItem->Abrade(90, 1), 0) << "never below 0";
    EXPECT_EQ(pItem->Abrade(90, 1), 0);
    // Here -1 reports that no wear took place; it is not a new durability.
    EXPECT_EQ(pItem->Abrade(10, 0), -1) << "chance 0";
    pItem->ResetDurability();
    EXPECT_EQ(pItem->m_nCurDurability, 50);
    pItem->m_nDetailType = equip_mask;
    EXPECT_EQ(pItem->Abrade(10, 1), -1) << "masks do not wear";
    // With a maximum of 0 the reset gives 1, since a durability of 0 would count as broken at
    // once.
    pItem->m_aryBaseAttrib[0].nValue[0] = 0;
    pItem->ResetDurability();
    EXPECT_EQ(pItem->m_nCurDurability, 1);
}

TEST(ItemRecord, SettersWriteEveryFieldOfTheirKind)
{
    KEquipRow equip = {};
    strcpy(equip.Head.szName, "Sword");
    equip.Head.nDetailType = 0;
    equip.Head.nParticularType = 1;
    strcpy(equip.Head.szImage, "\\spr\\item\\sword.spr");
    equip.Head.nObjImage = 7;
    equip.Head.nWidth = 1;
    equip.Head.nHeight = 3;
    strcpy(equip.Head.szIntro, "A blade.");
    equip.Head.nSeries = 3;
    equip.Head.nPrice = 500;
    equip.Head.nLevel = 4;
    // Every slot is marked unused with id -1 before slot 0 is filled, because the zeroed row would
    // otherwise leave id 0 in them.
    for (KItemAttribRange& range : equip.aBaseAttrib)
        range = {-1, -1, -1};
    // Equal ends leave the random roll a single outcome, so the durability is 40 whatever the
    // seed.
    equip.aBaseAttrib[0] = {magic_durability_v, 40, 40};
    equip.aRequire[0] = {36, 30};

    KScriptItemRow script = {};
    strcpy(script.Head.szName, "Cake");
    script.Head.nGenre = item_event;
    script.Head.nDetailType = 2;
    strcpy(script.Head.szImage, "\\spr\\item\\cake.spr");
    script.Head.nWidth = script.Head.nHeight = 1;
    strcpy(script.Head.szIntro, "Sweet.");
    strcpy(script.szScript, "\\script\\cake.lua");
    script.nPrice = 10;
    script.bImmediacy = 1;
    script.nMaxStack = 20;

    auto pItem = std::make_unique<KItem>();
    // These fields get odd values on purpose: the equipment row has to reset them, and on a new
    // record a forgotten reset could go unnoticed.
    pItem->m_nStackCount = 9;
    pItem->m_nExpireTime = 12345;
    pItem->m_sLockState = -2;
    pItem->m_aryIdentity[1] = 4;
    pItem->m_bBlackMarket = 1;
    pItem->m_btTradeState = 1;
    ASSERT_EQ(pItem->SetEquipRow(&equip), 1);
    EXPECT_STREQ(pItem->m_szName, "Sword");
    EXPECT_STREQ(pItem->m_Icon.name, "\\spr\\item\\sword.spr");
    EXPECT_EQ(pItem->m_Icon.imageType, IMAGE_TYPE_SPRITE);
    EXPECT_EQ(pItem->m_Icon.cacheIndex, -1);
    EXPECT_EQ(pItem->m_Icon.colour >> 24, 255u);
    EXPECT_EQ(pItem->m_nParticularType, 1);
    EXPECT_EQ(pItem->m_nSeries, 3);
    EXPECT_EQ(pItem->m_nCurPrice, 500);
    EXPECT_EQ(pItem->m_nCurDurability, 40);
    EXPECT_EQ(pItem->m_aryRequireAttrib[0].nValue[0], 30);
    EXPECT_EQ(pItem->m_btTradeState, 2);
    EXPECT_EQ(pItem->m_nGoldRow, -1);
    EXPECT_EQ(pItem->m_nParam, -1);
    EXPECT_EQ(pItem->m_nStackCount, 1);
    EXPECT_EQ(pItem->m_nMaxStack, 1);
    EXPECT_EQ(pItem->m_nExpireTime, 0);
    EXPECT_EQ(pItem->m_sLockState, 0);
    EXPECT_EQ(pItem->m_aryIdentity[1], 0);
    EXPECT_EQ(pItem->m_bBlackMarket, 0);

    // Leftovers of the equipment are planted or still present, so that the next setter is seen to
    // clear magic, base and requirement attributes.
    pItem->m_aryMagicAttrib[3] = {85, {1, 0, 0}};
    pItem->m_btTradeState = 1;
    ASSERT_EQ(pItem->SetGenre2Row(&script), 1);
    EXPECT_EQ(pItem->m_nGenre, item_event);
    EXPECT_EQ(pItem->m_nSeries, ITEM_NO_SERIES);
    EXPECT_EQ(pItem->m_nLevel, 0);
    EXPECT_EQ(pItem->m_bImmediacy, 0) << "event items never go in the quick-use bar";
    EXPECT_EQ(pItem->m_nMaxStack, 20);
    EXPECT_STREQ(pItem->m_szScript, "\\script\\cake.lua");
    EXPECT_EQ(pItem->m_aryMagicAttrib[3].nAttribType, 0);
    EXPECT_EQ(pItem->m_aryBaseAttrib[0].nAttribType, 0);
    EXPECT_EQ(pItem->m_aryRequireAttrib[0].nAttribType, 0);
    EXPECT_EQ(pItem->m_btTradeState, 1) << "kept";

    // The same row gives another result here: genre 5 takes over bImmediacy, which genre 2 forces
    // to 0, and sets the trade state back to 2, which genre 2 leaves alone.
    ASSERT_EQ(pItem->SetGenre5Row(&script), 1);
    EXPECT_EQ(pItem->m_bImmediacy, 1);
    EXPECT_EQ(pItem->m_btTradeState, 2);

    // The explicit length copies the whole record with its zero bytes, so a write to any field by
    // a setter given a null row would show up.
    const std::string before(reinterpret_cast<const char*>(pItem.get()), sizeof(KItem));
    EXPECT_EQ(pItem->SetEquipRow(nullptr), 0);
    EXPECT_EQ(pItem->SetMedicineRow(nullptr), 0);
    EXPECT_EQ(pItem->SetGenre4Row(nullptr), 0);
    EXPECT_EQ(pItem->SetGenre6Row(nullptr), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pItem.get()), sizeof(KItem)), before);
}

TEST(ItemRecord, ALongScriptNameIsCutToTheRecord)
{
    KScriptItemRow script = {};
    strcpy(script.Head.szName, "Scroll");
    strcpy(script.Head.szImage, "a.spr");
    strcpy(script.Head.szIntro, "x");
    // One byte less than the array is filled, so the zero from the initializer still ends the
    // source string. The copy must likewise keep its last byte for a terminator.
    memset(script.szScript, 's', sizeof script.szScript - 1);
    auto pItem = std::make_unique<KItem>();
    pItem->SetGenre6Row(&script);
    EXPECT_EQ(strlen(pItem->m_szScript), static_cast<size_t>(ITEM_SCRIPT_SIZE - 1));
}

TEST_F(ItemOnNpc, ValuesAtTheEndsOfTheRangeNeitherTrapNorLoseTheirWay)
{
    KEquipRow equip = {};
    strcpy(equip.Head.szName, "odd");
    for (KItemAttribRange& range : equip.aBaseAttrib)
        range = {-1, -1, -1};
    // The low end lies above the high end here, and the next range covers every int. Counted as
    // high - low + 1 in 32-bit unsigned arithmetic, the first gives 2147483650 and the second
    // wraps to 0.
    equip.aBaseAttrib[0] = {97, INT_MAX, 0};
    equip.aBaseAttrib[1] = {98, INT_MIN, INT_MAX};
    auto pItem = std::make_unique<KItem>();
    g_RandomSeed(9);
    pItem->SetEquipRow(&equip);
    // Seeding again with 9 replays the sequence, so the g_Random call below repeats the draw made
    // for slot 0. This holds only as long as slot 0 takes the first number drawn by SetEquipRow.
    g_RandomSeed(9);
    EXPECT_EQ(pItem->m_aryBaseAttrib[0].nValue[0], static_cast<int>(INT_MAX + static_cast<unsigned>(g_Random(
                                                       static_cast<unsigned>(0) - static_cast<unsigned>(INT_MAX) + 1u))));

    // INT_MIN has no positive counterpart in an int, so taking this value off again is the hard
    // case. The pair of calls only has to complete; no result is compared.
    pItem->m_aryMagicAttrib[0] = {99, {INT_MIN, 0, 0}};
    pItem->ApplyMagicAttrib(m_pNpc.get(), 0, 0, 3, true);
    pItem->RemoveMagicAttrib(m_pNpc.get(), 0, 0, 3);

    tq::Restore<int> keep(g_ItemSet.m_nItemPriceScale);
    g_ItemSet.m_nItemPriceScale = INT_MAX;
    pItem->m_nPrice = INT_MAX;
    // Slots 0 and 1 are taken by the odd ranges. The missing durability is INT_MAX - (INT_MIN + 1)
    // = 4294967294, already beyond an int before any price is multiplied in.
    pItem->m_aryBaseAttrib[2] = {magic_durability_v, {INT_MAX, 0, 0}};
    pItem->m_nCurDurability = INT_MIN + 1;
    for (int& nLevel : pItem->m_aryMagicLevel)
        nLevel = 1;
    EXPECT_EQ(pItem->GetRepairPrice(), INT_MAX);
    tq::RecordingRepresentShell represent;
    // Declared after represent, so it is destroyed first and g_pRepresent stops pointing at the
    // local shell before that shell goes away.
    tq::Restore<iRepresentShell*> keepRepresent(g_pRepresent);
    g_pRepresent = &represent;
    // Position and size are both INT_MAX, so their sum would leave the int range. The recorded
    // numbers must stay at INT_MAX instead of wrapping to negative ones.
    pItem->m_nWidth = pItem->m_nHeight = INT_MAX;
    pItem->m_nExpireTime = INT_MAX;
    pItem->Paint(INT_MAX, INT_MAX, true, 0);
    ASSERT_EQ(represent.Log().OfSlot(4).size(), 1u);
    EXPECT_EQ(represent.Log().OfSlot(4)[0].n[2], INT_MAX);
    EXPECT_EQ(represent.Log().OfSlot(4)[0].n[3], INT_MAX);
}
