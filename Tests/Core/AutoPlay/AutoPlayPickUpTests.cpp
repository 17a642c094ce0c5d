/*
 * Checks which objects on the ground automatic play takes, how far it walks for them, and which
 * items it keeps or remembers as sold. Lay puts an object into the global table and its map
 * region, and the tests then call PickUp or the filter directly. Attempts appear as messages with
 * code 91. Ignored objects and sold ids are kept in the work record, so tests that need a clean
 * start replace the whole AutoPlay object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AutoPlayTest.h"
#include "Item/MagicAttribName.h"

namespace
{
const int kPlayerX = 5800;
const int kPlayerY = 21800;
const int kObjectId = 4400;
// The values of an item on the ground.
const int kId = OBJ_VALUE_ITEM_ID;
const int kGenre = OBJ_VALUE_ITEM_GENRE;
const int kDetail = OBJ_VALUE_ITEM_DETAIL;
const int kAttribs = OBJ_VALUE_ITEM_ATTRIBS;

class AutoPlayPickUp : public AutoPlayTest
{
protected:
    void SetUp() override
    {
        AutoPlayTest::SetUp();
        EnterMap(kField, kPlayerX, kPlayerY);
        Work().m_nWaitFrames = 0;
    }

    // A world object of a kind lying at a map point, as the server's object message leaves it.
    static KObj& Lay(int n, int nKind, int nX, int nY, int nId = kObjectId)
    {
        // The slot is shared by the cases of a test, so Reset clears the previous object's values
        // before the new ones are written.
        KObj& obj = Object[n];
        obj.Reset();
        obj.m_nIndex = n;
        obj.m_nKind = nKind;
        obj.m_nID = nId;
        obj.m_nState = 3;
        int nRegion;
        // The map point is split into region, cell and offset. The region index is used as an
        // array index right below, so the point has to lie inside the opened map.
        SubWorld[0].MapPosToRegionCell(nX, nY, &nRegion, &obj.m_nMapX, &obj.m_nMapY, &obj.m_nOffX, &obj.m_nOffY);
        obj.m_nRegionIdx = nRegion;
        obj.m_nRegionId = SubWorld[0].m_Region[nRegion].m_RegionID;
        SubWorld[0].m_Region[nRegion].AddObj(n);
        return obj;
    }
    // An item object: its server id, genre, detail and magic-attribute count.
    static KObj& LayItem(int n, int nItemId, int nGenre, int nDetail, int nAttribs = 0)
    {
        // Items lie 10 pixels from the player. Their values are written after Lay, whose Reset
        // would otherwise wipe them.
        KObj& obj = Lay(n, Obj_Kind_Item, kPlayerX + 10, kPlayerY);
        obj.m_nValue[kId] = nItemId;
        obj.m_nValue[kGenre] = nGenre;
        obj.m_nValue[kDetail] = nDetail;
        obj.m_nValue[kAttribs] = nAttribs;
        return obj;
    }
    static void FillBag() { List().m_aRooms[room_equipment].PlaceItem(0, 0, 1, 7, 12); }
};

// Without the far setting 199 pixels is still walked and 200 is not; with it 200 is walked too.
// The result 1 covers both walking and picking: of these distances, just 75 is within reach and
// sends a pick.
TEST_F(AutoPlayPickUp, AFarObjectIsWalkedToOnlyWithTheFarSetting)
{
    struct Case
    {
        int nDistance, bFar, nResult;
    };
    const Case cases[] = {{199, 0, 1}, {200, 0, 0}, {200, 1, 1}, {75, 0, 1}};
    for (const Case& c : cases)
    {
        // A walk in one case may move the player, so the next one starts from the same point
        // again.
        EnterMap(kField, kPlayerX, kPlayerY);
        Lay(1, Obj_Kind_Money, kPlayerX + c.nDistance, kPlayerY);
        Set(APS_PICK_UP_FAR, c.bFar);
        Work().nPickTarget = 0;
        m_Link.ClearSent();
        EXPECT_EQ(AutoPlay().PickUp(), c.nResult) << c.nDistance << " px, far " << c.bFar;
        EXPECT_EQ(SentOf(91).size(), c.nDistance < 76 ? 1u : 0u) << c.nDistance << " px: picked only within reach";
    }
}

// 25 calls are more than the 19 tries, so the last six must send nothing. With a full bag the
// object is ignored without a single try, even though it is money.
TEST_F(AutoPlayPickUp, WhatCannotBeTakenIsTried19TimesThenIgnoredFor10Seconds)
{
    struct Case
    {
        bool bFullBag;
        size_t uPicks;
    };
    const Case cases[] = {{false, 19}, {true, 0}};
    for (const Case& c : cases)
    {
        EnterMap(kField, kPlayerX, kPlayerY);
        List().RemoveAll();
        if (c.bFullBag)
            FillBag();
        Lay(1, Obj_Kind_Money, kPlayerX + 20, kPlayerY);
        AutoPlay() = KAutoPlay();
        m_Link.ClearSent();
        m_Clock.Set(200000);
        for (int i = 0; i < 25; ++i)
            AutoPlay().PickUp();
        EXPECT_EQ(SentOf(91).size(), c.uPicks) << "full bag " << c.bFullBag;
        EXPECT_EQ(Work().nIgnoredObject[0], kObjectId) << "full bag " << c.bFullBag;
    }
    // The once-a-second work forgets it after 10000 ms.
    Work().m_nWaitFrames = 10 * kFrames;
    // The wait set above holds back the rest of the loop, so these frames run the once-a-second
    // work. The object was ignored at 200000: at 210000 exactly 10000 ms have passed and it stays,
    // one millisecond later it goes.
    m_Clock.Set(210000);
    RunFrames(kFrames);
    EXPECT_EQ(Work().nIgnoredObject[0], kObjectId);
    m_Clock.Set(210001);
    RunFrames(kFrames);
    EXPECT_EQ(Work().nIgnoredObject[0], 0);
}

// Each case starts from plain equipment of detail 0 and default settings, then changes the object
// and after it the settings. By default pick-up and the sold-item filter are on, which is why two
// cases turn them off.
TEST_F(AutoPlayPickUp, TheFilterWantsMoneyAndTheItemsTheSettingsName)
{
    struct Case
    {
        const char* pszCase;
        std::function<void(KObj&)> make;
        std::function<void()> settings;
        int bUnwanted;
    };
    const std::function<void()> none = [] {};
    const Case cases[] = {
        {"money", [](KObj& o) { o.m_nKind = Obj_Kind_Money; }, none, 0},
        {"a prop", [](KObj& o) { o.m_nKind = Obj_Kind_Prop; }, none, 0},
        {"a box", [](KObj& o) { o.m_nKind = Obj_Kind_Box; }, none, 1},
        {"medicine", [](KObj& o) { o.m_nValue[kGenre] = item_medicine; }, none, 0},
        {"medicine, not wanted", [](KObj& o) { o.m_nValue[kGenre] = item_medicine; },
         [] { Set(APS_NO_MEDICINE_PICK, 1); }, 1},
        {"an item sold before", [](KObj& o) { o.m_nValue[kId] = 9001; }, [] { AutoPlay().RememberSoldItem(9001); }, 1},
        {"sold, filter off", [](KObj& o) { o.m_nValue[kId] = 9001; },
         [] { AutoPlay().RememberSoldItem(9001); Set(APS_SKIP_SOLD_ITEMS, 0); }, 0},
        {"genre 6 of value 517", [](KObj& o) { o.m_nValue[kGenre] = item_magicscript; o.m_nValue[kDetail] = 40; },
         [] { Set(APS_GENRE6_PICK_RULE, 1); Work().nValue517 = 40; }, 1},
        {"genre 6 of another detail", [](KObj& o) { o.m_nValue[kGenre] = item_magicscript; o.m_nValue[kDetail] = 41; },
         [] { Set(APS_GENRE6_PICK_RULE, 1); Work().nValue517 = 40; }, 0},
        {"a ring, jewellery only", [](KObj& o) { o.m_nValue[kDetail] = 3; }, [] { Set(APS_PICK_KIND, 1); }, 0},
        {"armour, jewellery only", [](KObj& o) { o.m_nValue[kDetail] = 2; }, [] { Set(APS_PICK_KIND, 1); }, 1},
        {"armour with attributes", [](KObj& o) { o.m_nValue[kDetail] = 2; o.m_nValue[kAttribs] = 1; },
         [] { Set(APS_PICK_KIND, 2); }, 0},
        {"plain armour, magic only", [](KObj& o) { o.m_nValue[kDetail] = 2; }, [] { Set(APS_PICK_KIND, 2); }, 1},
        {"any equipment, kind 3", [](KObj& o) { o.m_nValue[kDetail] = 3; }, [] { Set(APS_PICK_KIND, 3); }, 1},
        {"pick-up off", [](KObj& o) { o.m_nKind = Obj_Kind_Money; }, [] { Set(APS_PICK_UP, 0); }, 1},
    };
    for (const Case& c : cases)
    {
        // Replacing the object drops the settings and the sold ids of the case before; without
        // this, item 9001 would stay remembered.
        AutoPlay() = KAutoPlay();
        KObj& obj = LayItem(1, 1000, item_equip, 0);
        c.make(obj);
        c.settings();
        EXPECT_EQ(AutoPlay().IsUnwantedObject(1), c.bUnwanted) << c.pszCase;
    }
    // Index 0 stands for no object and is refused.
    EXPECT_EQ(AutoPlay().IsUnwantedObject(0), 1);
}

// Matches are counted per attribute, not per rule: life values 12 and 10 both meet the one life
// rule with its minimum of 10 and make two. Attribute 135 is enough alone when its own rule is
// met. 136 and 137 need no rule of their own, but at least one rule has to exist.
TEST_F(AutoPlayPickUp, KeepRulesNeedTwoMatchesUnlessTheAttributeKeepsAlone)
{
    struct Case
    {
        const char* pszCase;
        bool bTwo;
        std::vector<KMagicAttrib> attribs;
        int bKept;
    };
    const int kLife = 85;   // a rule's attribute, at least 10
    const Case cases[] = {
        {"one match of two", true, {{kLife, {12, 0, 0}}}, 0},
        {"one match of one", false, {{kLife, {12, 0, 0}}}, 1},
        {"below the minimum", false, {{kLife, {9, 0, 0}}}, 0},
        {"two matches", true, {{kLife, {12, 0, 0}}, {kLife, {10, 0, 0}}}, 1},
        {"135 alone", true, {{135, {10, 0, 0}}}, 1},
        {"136 with any rule", true, {{136, {0, 0, 0}}}, 1},
        {"137 with any rule", true, {{137, {0, 0, 0}}}, 1},
    };
    for (const Case& c : cases)
    {
        AutoPlay() = KAutoPlay();
        // The rule takes the attribute's name, passed as an address inside an integer argument.
        Set(APS_KEEP_RULE, reinterpret_cast<intptr_t>(g_MagicAttribNameOf(kLife)), 10, 0);
        Set(APS_KEEP_RULE, reinterpret_cast<intptr_t>(g_MagicAttribNameOf(135)), 10, 5);
        Set(APS_KEEP_RULE_TWO, c.bTwo);
        const int nIdx = MakeItem(item_equip, 0);
        for (size_t i = 0; i < c.attribs.size(); ++i)
            Item[nIdx].m_aryMagicAttrib[i] = c.attribs[i];
        EXPECT_EQ(AutoPlay().HasKeptAttribute(nIdx), c.bKept) << c.pszCase;
    }
    // Without any rule nothing is kept.
    AutoPlay() = KAutoPlay();
    const int nIdx = MakeItem(item_equip, 0);
    Item[nIdx].m_aryMagicAttrib[0] = {136, {0, 0, 0}};
    EXPECT_EQ(AutoPlay().HasKeptAttribute(nIdx), 0);
}

// The position moves on before the write, so 1001 goes to slot 1, 1039 to slot 39, 1040 to slot 0,
// and 1041 replaces 1001 in slot 1. nSoldItemPos therefore names the slot written last.
TEST_F(AutoPlayPickUp, TheSoldRingStartsAtPositionOneAndWrapsAfter40)
{
    for (int nId = 1; nId <= 41; ++nId)
        AutoPlay().RememberSoldItem(1000 + nId);
    EXPECT_EQ(Work().nSoldItem[1], 1041);
    EXPECT_EQ(Work().nSoldItem[0], 1040);
    EXPECT_EQ(Work().nSoldItemPos, 1);
    AutoPlay().RememberSoldItem(1041);
    AutoPlay().RememberSoldItem(0);
    EXPECT_EQ(Work().nSoldItemPos, 1) << "a known id and 0 are not written";
}

// The money lies 10 pixels away, well within reach, yet message 95 is the only one sent. PickUp
// still returns 1, so the caller sees the frame as used.
TEST_F(AutoPlayPickUp, OutOfTheFightMedicineOnTheCursorIsDroppedFirst)
{
    const int nIdx = MakeItem(item_medicine, 0);
    ASSERT_TRUE(List().Add(nIdx, IP_HAND, 0, 0));
    Lay(1, Obj_Kind_Money, kPlayerX + 10, kPlayerY);
    EXPECT_EQ(AutoPlay().PickUp(), 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{tq::MessageBuilder(95).Bytes()});
    EXPECT_EQ(Work().nPickTarget, 0) << "nothing else this frame";
}
}
