/*
 * Exercises the rules KItemList applies to worn equipment: which place a piece fits, why it is
 * refused, how series and sets activate attributes, and what the player and its NPC gain or lose.
 * A test makes items, puts them on through Add, Equip or an exchange, and then reads the list, the
 * NPC or the recorded notifications. Putting on and taking off rebuild the player's attributes
 * from the base values. A field written on a piece already worn therefore reaches the NPC only
 * with the next rebuild, while the list's own queries see it at once.
 */
#include <string>
#include <vector>

#include "Start/CoreSeries.h"
#include "InventoryFixture.h"
#include "Item/MagicAttribName.h"
#include "KUiSystemMessage.h"
#include "TextBytes.h"

namespace
{
class EquipRules : public InventoryTest
{
protected:
    // Collects the system messages recorded since the last Clear, in the order they were sent, so
    // comparing the result with a vector checks wording, number and order together.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const tq::RecordedCall& call : m_Callback.Notices(CORENOTIFY_SYSTEM_MESSAGE))
            texts.push_back(call.As<KUiSystemMessage>(0).szText);
        return texts;
    }

    // An equipment piece worn at its place through the list, as the server's add puts it on.
    static int Wear(const KTestItem& kind, int nPlace)
    {
        return AddAt(kind, IP_EQUIP, nPlace, 0);
    }

    // The set fields are filled between Make and Add, so the piece already belongs to its set when
    // Add puts it on. Answers the item index, or 0 when the list refuses the piece. The default
    // divisor 1 leaves the count of set pieces undivided.
    static int WearSetPiece(int nDetail, int nPlace, int nGroup, int nIndex, int nSize, int nDivisor = 1)
    {
        KTestItem kind = Equipment(nDetail);
        kind.nNature = NATURE_GOLD;
        const int nIdx = Make(kind);
        Item[nIdx].m_nSetGroup = nGroup;
        Item[nIdx].m_nSetIndex = nIndex;
        Item[nIdx].m_nSetSize = nSize;
        Item[nIdx].m_nSetDivisor = nDivisor;
        return List().Add(nIdx, IP_EQUIP, nPlace, 0) ? nIdx : 0;
    }
};

struct KFitCase
{
    const char* pszWhat;
    int nDetail;
    int nPlace;
    bool bFits;
};
}

TEST_F(EquipRules, EachDetailTypeFitsItsPlaces)
{
    const KFitCase cases[] = {
        {"a ring in the first ring place", 3, EP_RING1, true},
        {"a ring in the second ring place", 3, EP_RING2, true},
        {"a ring on the cuff", 3, EP_CUFF, false},
        {"a melee weapon", 0, EP_WEAPON, true},
        {"a ranged weapon", 1, EP_WEAPON, true},
        {"a ranged weapon in the armour place", 1, EP_ARMOR, false},
        {"a helm", 7, EP_HELM, true},
        {"a horse", 10, EP_HORSE, true},
        {"a cloak", 16, EP_CLOAK, true},
        {"a companion piece", 21, 21, true},
        {"a companion piece elsewhere", 21, 22, false},
    };
    for (const KFitCase& c : cases)
    {
        const int nIdx = Make(Equipment(c.nDetail));
        // The last argument 0 asks without sending a message. Add and GetEquipment must then agree
        // with the answer given here.
        EXPECT_EQ(List().CanEquip(nIdx, c.nPlace, 0), c.bFits ? 1 : 0) << c.pszWhat;
        EXPECT_EQ(List().Add(nIdx, IP_EQUIP, c.nPlace, 0) != 0, c.bFits) << c.pszWhat;
        EXPECT_EQ(List().GetEquipment(c.nPlace) == nIdx, c.bFits) << c.pszWhat;
        if (!c.bFits)
        {
            EXPECT_EQ(List().FindSame(nIdx), 0) << c.pszWhat << ": a refused add leaves no entry";
        }
        // Several rows use the same place, such as the two weapons, so the list is emptied before
        // the next piece is tried.
        List().RemoveAll();
    }
    const int nOdd = Make(Equipment(27));
    for (int nPlace = 0; nPlace < EQUIP_PLACES; ++nPlace)
        EXPECT_EQ(List().CanEquip(nOdd, nPlace, 0), 0) << "detail type 27 at " << nPlace;
}

TEST_F(EquipRules, RingsGoToTheFirstRingPlaceByDefault)
{
    const int nRing = AddAt(Equipment(3), IP_HAND, 0, 0);
    // With -1 the list picks the place itself: the first ring place for a ring, the weapon place
    // for the weapon further down.
    EXPECT_EQ(List().Equip(nRing, -1), 1);
    EXPECT_EQ(List().GetEquipment(EP_RING1), nRing);
    EXPECT_EQ(EntryOf(nRing).nPlace, IP_EQUIP);
    // For a worn piece nPlace is IP_EQUIP and nX holds the equipment place, not a grid column.
    EXPECT_EQ(EntryOf(nRing).nX, EP_RING1);
    const int nSword = AddAt(Equipment(1), IP_BAG, 0, 0);
    EXPECT_EQ(List().Equip(nSword, -1), 1);
    EXPECT_EQ(List().GetWeaponType(), 1);
    EXPECT_EQ(List().Equip(AddAt(Potions(1, 1), IP_BAG, 4, 4), -1), 0) << "not equipment";
}

TEST_F(EquipRules, PuttingOnThroughAnExchangeTellsTheEquipmentBox)
{
    const int nOld = Wear(Equipment(3), EP_RING2);
    const int nNew = AddAt(Equipment(3), IP_HAND, 0, 0);
    // Starts from a value other than -100, so the mark written by putting the piece on can be
    // seen.
    Item[nNew].m_nParam = -1;
    m_Callback.Clear();
    // Both ends name the same place: the piece in hand goes there and the piece worn there comes
    // to the hand.
    Exchange(IP_EQUIP, EP_RING2, 0, EP_RING2, 0);
    EXPECT_EQ(List().GetEquipment(EP_RING2), nNew);
    EXPECT_EQ(List().Hand(), nOld);
    EXPECT_EQ(EntryOf(nOld).nPlace, IP_HAND);
    EXPECT_EQ(Item[nNew].m_nParam, -100) << "a new piece is marked worn";
    const auto notes = m_Callback.Notices();
    // An ASSERT, because the next statement reads notes[0] and must not run on an empty vector.
    ASSERT_EQ(notes.size(), 4u);
    const KUiItemLocation first = notes[0].As<KUiItemLocation>(0);
    EXPECT_EQ(first.nId, nOld);
    EXPECT_EQ(first.nContainer, UOC_EQUIPMENT);
    EXPECT_EQ(first.nX, 0);
    EXPECT_EQ(first.nY, 7) << "ring place 8 shows in UI slot 7";

    // A current durability of 0 is what makes a piece broken; the -1 that Make writes does not.
    // The old ring is in the hand now, so the second exchange tries to put it back on.
    Item[nOld].m_nCurDurability = 0;
    m_Callback.Clear();
    Exchange(IP_EQUIP, EP_RING2, 0, EP_RING2, 0);
    EXPECT_EQ(List().GetEquipment(EP_RING2), nNew) << "a broken piece is not put on; the old one goes back";
    EXPECT_EQ(List().Hand(), nOld);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(EquipRules, RefusalsSayWhyOnceAndInOrder)
{
    // An armour piece aimed at the helm place would be refused for its place as well, so the
    // durability text shows which check comes first. The 40 in that text is the value of the
    // durability attribute.
    const int nBroken = Make(Equipment(2));
    Item[nBroken].m_nCurDurability = 0;
    Item[nBroken].m_aryBaseAttrib[0] = KMagicAttrib{magic_durability_v, {40, 0, 0}};
    EXPECT_EQ(List().CanEquip(nBroken, EP_HELM, 1), 0) << "broken before the place is looked at";
    EXPECT_EQ(Messages(), std::vector<std::string>{tq::Tcvn3(u8"Trang đã hư hỏng, độ bề 0/40")});

    m_Callback.Clear();
    const int nArmour = Make(Equipment(2));
    // Strength 30 meets the 20 asked for, so the level requirement in slot 1 is the first to fail.
    // Dexterity 90 in slot 2 is unmet too, but must stay unsaid.
    Me().m_nCurStrength = 30;
    Item[nArmour].m_aryRequireAttrib[0] = KMagicAttrib{REQ_STRENGTH, {20, 0, 0}};
    Item[nArmour].m_aryRequireAttrib[1] = KMagicAttrib{REQ_LEVEL, {50, 0, 0}};
    Item[nArmour].m_aryRequireAttrib[2] = KMagicAttrib{REQ_DEXTERITY, {90, 0, 0}};
    EXPECT_EQ(List().CanEquip(nArmour, EP_ARMOR, 1), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{tq::Tcvn3(u8"Yêu cầu cấp độ: 50 điểm")})
        << "only the first unmet requirement speaks";
    m_Callback.Clear();
    EXPECT_EQ(List().CanEquip(nArmour, EP_ARMOR, 0), 0);
    EXPECT_TRUE(Messages().empty()) << "no message without the flag";

    m_Callback.Clear();
    // The two unmet requirements are cleared so that the expiry time is the one reason left to
    // refuse the piece.
    Item[nArmour].m_aryRequireAttrib[1] = KMagicAttrib{};
    Item[nArmour].m_aryRequireAttrib[2] = KMagicAttrib{};
    Item[nArmour].m_nExpireTime = kNow - 10;
    EXPECT_EQ(List().CanEquip(nArmour, EP_ARMOR, 1), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{tq::Tcvn3(u8"Trang đã hết hạn sử dụng. Không thể tiếp tục sử dụng")});
    Item[nArmour].m_nExpireTime = kNow + 10;
    EXPECT_EQ(List().CanEquip(nArmour, EP_ARMOR, 1), 1);
    // The same piece passed just before, so this refusal comes from the map id alone.
    SubWorld[0].m_SubWorldID = 968;
    EXPECT_EQ(List().CanEquip(nArmour, EP_ARMOR, 1), 0) << "nothing is put on in map 968";
}

struct KRequireCase
{
    int nId;
    int nValue;
    // nullptr means that no message is expected, whether the requirement is met (id 41) or refused
    // in silence (REQ_FACTION).
    const char* pszText;
};

TEST_F(EquipRules, EachRequirementHasItsText)
{
    // Series 1 and gender 0 differ from the series 2 and 9 and the sex 1 asked for below, so those
    // rows fail. The wood requirement at the end asks for series 1 and is met.
    MyNpc().m_nSeries = 1;
    MyNpc().m_nGender = 0;
    const KRequireCase cases[] = {
        {REQ_STRENGTH, 5, u8"Yêu cầu sức mạnh: 5 điểm"},
        {REQ_DEXTERITY, 6, u8"Yêu cầu thân pháp: 6 điểm"},
        {REQ_VITALITY, 7, u8"Yêu cầu sinh khí: 7 điểm"},
        {REQ_ENERGY, 8, u8"Yêu cầu nội công: 8 điểm"},
        {REQ_SERIES, 2, u8"Yêu cầu ngũ hành: Hệ Thủy"},
        {REQ_SERIES, 9, u8"Yêu cầu ngũ hành: Vô Hệ"},
        {REQ_SEX, 1, u8"Yêu cầu giới tính: Nữ"},
        {REQ_REBIRTH, 2, u8"Yêu cầu trùng sinh: 2"},
        {REQ_FORTUNE, 3, u8"Yêu cầu binh giáp: 3 điểm"},
        {REQ_FACTION, 20, nullptr},
        {41, 999, nullptr},
    };
    for (const KRequireCase& c : cases)
    {
        m_Callback.Clear();
        const KMagicAttrib require = {c.nId, {c.nValue, 0, 0}};
        // || binds tighter than ?:, so the expected answer is 0 for a row with a text and for
        // REQ_FACTION, and 1 for id 41, which passes although its value is 999.
        EXPECT_EQ(List().EnoughAttribMesage(&require), c.pszText || c.nId == REQ_FACTION ? 0 : 1) << c.nId;
        const std::vector<std::string> expected =
            c.pszText ? std::vector<std::string>{tq::Tcvn3(c.pszText)} : std::vector<std::string>{};
        EXPECT_EQ(Messages(), expected) << c.nId << " " << c.nValue;
    }
    const KMagicAttrib wood = {REQ_SERIES, {1, 0, 0}};
    EXPECT_EQ(List().EnoughAttrib(&wood), 1);
}

TEST_F(EquipRules, SeriesActivationCountsTheNpcAndTheTwoPlacesBehind)
{
    // The helm's level is the number of sources that generate its series among the NPC, the armour
    // and the amulet. It climbs from 1 to 3 as the metal pieces join the metal NPC.
    MyNpc().m_nSeries = SERIES_METAL;
    const int nHelm = Wear(Equipment(7, SERIES_WATER), EP_HELM);
    EXPECT_EQ(List().GetEquipEnhance(EP_HELM), 1) << "metal generates water";
    EXPECT_EQ(List().GetActiveAttribNum(nHelm), 1);
    Wear(Equipment(2, SERIES_METAL), EP_ARMOR);
    EXPECT_EQ(List().GetEquipEnhance(EP_HELM), 2);
    Wear(Equipment(4, SERIES_METAL), EP_AMULET);
    EXPECT_EQ(List().GetEquipEnhance(EP_HELM), 3);
    // The level is worked out when asked, so changing the NPC's series needs no rebuild: only the
    // armour and the amulet still feed the helm, which makes 2.
    MyNpc().m_nSeries = SERIES_FIRE;
    EXPECT_EQ(List().GetEquipEnhance(EP_HELM), 2);
    const int nHorse = Wear(Equipment(10, SERIES_EARTH), EP_HORSE);
    EXPECT_EQ(List().GetActiveAttribNum(nHorse), 4) << "the extra places are always fully active";
    EXPECT_EQ(List().GetGoldActiveAttribNum(nHorse), 2);
    EXPECT_EQ(List().GetActiveAttribNum(Make(Equipment(7))), 0) << "not worn";
}

TEST_F(EquipRules, ACompleteSetActivatesEveryOrdinaryPlace)
{
    // The pendant belongs to no set and starts at level 0, so its later 4 can only come from the
    // completed set.
    Wear(Equipment(9, SERIES_WOOD), EP_PENDANT);
    WearSetPiece(7, EP_HELM, 5, 1, 3);
    WearSetPiece(2, EP_ARMOR, 5, 2, 3);
    EXPECT_EQ(List().IsEnoughToActive(), 0);
    EXPECT_EQ(List().GetEquipEnhance(EP_PENDANT), 0);
    WearSetPiece(6, EP_BELT, 5, 3, 3);
    EXPECT_EQ(List().IsEnoughToActive(), 1);
    for (int nPlace : {EP_HELM, EP_ARMOR, EP_BELT, EP_PENDANT})
        EXPECT_EQ(List().GetEquipEnhance(nPlace), 4) << "place " << nPlace;
    // Three pieces over the divisor 1 would be 3, yet the full set is expected to give level 2.
    EXPECT_EQ(List().GetGoldEquipEnhance(EP_HELM), 2) << "the full set";
    EXPECT_EQ(List().GetGoldEquipEnhance(EP_PENDANT), 0) << "not a set piece";
}

TEST_F(EquipRules, TwoLikeSetRingsCountOnce)
{
    // Both rings carry index 4 and count as one piece, so with the helm there are 2 different
    // pieces of the 3 needed. Index 4 is above the set size, so completeness depends on how many
    // different indexes are worn: 4, 1 and finally 2.
    WearSetPiece(3, EP_RING1, 8, 4, 3, 1);
    const int nRing = WearSetPiece(3, EP_RING2, 8, 4, 3, 1);
    WearSetPiece(7, EP_HELM, 8, 1, 3, 1);
    EXPECT_EQ(List().IsEnoughToActive(), 0) << "two pieces, not three";
    EXPECT_EQ(List().GetGoldActiveAttribNum(nRing), 2) << "a ring counts its twin once: 2 / 1";
    // This piece has divisor 2 while the others have 1, which makes no difference to whether the
    // set is complete.
    WearSetPiece(2, EP_ARMOR, 8, 2, 3, 2);
    EXPECT_EQ(List().IsEnoughToActive(), 1);
}

TEST_F(EquipRules, SetCountsDividedByTheDivisor)
{
    const int nHelm = WearSetPiece(7, EP_HELM, 3, 1, 5, 2);
    WearSetPiece(2, EP_ARMOR, 3, 2, 5, 2);
    WearSetPiece(6, EP_BELT, 3, 3, 5, 2);
    EXPECT_EQ(List().GetGoldEquipEnhance(EP_HELM), 1) << "3 / 2";
    // Divisor 0 must answer 0 instead of being divided by. The field is changed on the worn helm
    // and read back at once.
    Item[nHelm].m_nSetDivisor = 0;
    EXPECT_EQ(List().GetGoldEquipEnhance(EP_HELM), 0);
}

TEST_F(EquipRules, WeaponDamage)
{
    // Every change of equipment rebuilds the current attributes from the base ones.
    Me().m_nBaseStrength = Me().m_nCurStrength = 7;
    // Neither -1 can be a correct result here, so a value left unwritten would show. 7 / 4 gives 1
    // in whole numbers.
    int nMin = -1, nMax = -1;
    List().GetWeaponDamage(&nMin, &nMax);
    EXPECT_EQ(nMin, 1) << "strength / 4 without a weapon";
    EXPECT_EQ(nMax, 1);
    EXPECT_EQ(List().GetWeaponType(), -1);
    EXPECT_EQ(List().GetWeaponParticular(), -1);

    // The sword gets its attributes before Add, because Add triggers the rebuild that writes the
    // NPC's weapon damage.
    const int nSword = Make(Equipment(0));
    Item[nSword].m_aryBaseAttrib[0].nValue[0] = 10;
    Item[nSword].m_aryBaseAttrib[1].nValue[0] = 20;
    // The two 5s raise both ends of the base range 10 to 20, and the 50 becomes the factor 150 /
    // 100. The exact results 22.5 and 37.5 lose their halves. Slots 0, 3 and 7 show that
    // attributes away from the front count too.
    Item[nSword].m_aryMagicAttrib[0] = KMagicAttrib{28, {5, 0, 0}};
    Item[nSword].m_aryMagicAttrib[3] = KMagicAttrib{29, {5, 0, 0}};
    Item[nSword].m_aryMagicAttrib[7] = KMagicAttrib{40, {50, 0, 0}};
    ASSERT_NE(List().Add(nSword, IP_EQUIP, EP_WEAPON, 0), 0);
    List().GetWeaponDamage(&nMin, &nMax);
    EXPECT_EQ(nMin, 22) << "(10 + 5) * 150 / 100";
    EXPECT_EQ(nMax, 37) << "(20 + 5) * 150 / 100";
    // That is 22 + 1 = 23. GetWeaponDamage itself gave 22, so the strength part is added on the
    // NPC's side.
    EXPECT_EQ(MyNpc().m_nWeaponDamage[0], 22 + 7 / 4) << "a melee weapon adds strength / 4 on the NPC";
    ASSERT_EQ(List().Remove(nSword), 1);
    EXPECT_EQ(MyNpc().m_nWeaponDamage[1], 1) << "bare hands again";
}

TEST_F(EquipRules, TheHorseSetsAndClearsTheRidingLook)
{
    KTestItem horse = Equipment(10);
    const int nHorse = Wear(horse, EP_HORSE);
    ASSERT_NE(nHorse, 0);
    Item[nHorse].m_nFortune = 4;
    EXPECT_EQ(List().GetHorseIdx(), nHorse);
    EXPECT_EQ(List().GetPlayerFortune(), 4);
    const int nBoot = Wear(Equipment(5), EP_BOOT);
    // Cleared by hand, so that riding again can only be the work of the UnEquip that follows.
    MyNpc().m_bRideHorse = 0;
    EXPECT_EQ(List().UnEquip(nBoot, EP_BOOT), 1);
    EXPECT_EQ(MyNpc().m_bRideHorse, 1) << "taking off with a horse equipped rides it";
    // With -1 the list finds the place of the piece itself.
    EXPECT_EQ(List().UnEquip(nHorse, -1), 1);
    EXPECT_EQ(MyNpc().m_bRideHorse, 0);
    EXPECT_EQ(MyNpc().m_nHorseType, -1);
    EXPECT_EQ(List().UnEquip(nHorse, EP_HORSE), 0) << "no longer there";
}

TEST_F(EquipRules, TheFirstWornPieceAtOrBelowADurability)
{
    const int nHelm = Wear(Equipment(7), EP_HELM);
    const int nArmour = Wear(Equipment(2), EP_ARMOR);
    // Both pieces are at or below 5, but only the armour has a durability attribute, so it is the
    // one found. With a limit of 1 its durability of 2 is too high, and the answer is 0 for none.
    Item[nHelm].m_nCurDurability = 3;
    Item[nArmour].m_nCurDurability = 2;
    Item[nArmour].m_aryBaseAttrib[0] = KMagicAttrib{magic_durability_v, {50, 0, 0}};
    EXPECT_EQ(List().HaveDamageItem(5), nArmour) << "the helm has no maximum durability";
    EXPECT_EQ(List().HaveDamageItem(1), 0);
}

// The helm (metal) activates the boot behind it (water): putting the helm on puts on the boot's
// hidden attribute of the level counted with the helm in place; taking it off takes that off.
TEST_F(EquipRules, APieceActivatesTheHiddenAttributeOfThePlaceItFeeds)
{
    MyNpc().m_nSeries = SERIES_METAL;
    const int nBoot = Make(Equipment(5, SERIES_WATER));
    Item[nBoot].m_aryMagicAttrib[3] = KMagicAttrib{magic_lifemax_v, {30, 0, 0}};
    // With the boot alone the metal NPC is its single source, so the level is 1 and the attribute
    // in slot 3 stays off.
    ASSERT_NE(List().Add(nBoot, IP_EQUIP, EP_BOOT, 0), 0);
    EXPECT_EQ(MyNpc().GetMagicAttribValue(magic_lifemax_v), 0);
    const int nHelm = Wear(Equipment(7, SERIES_METAL), EP_HELM);
    EXPECT_EQ(List().GetEquipEnhance(EP_BOOT), 2) << "the NPC and the helm";
    EXPECT_EQ(MyNpc().GetMagicAttribValue(magic_lifemax_v), 30) << "level 2 is attribute 3";
    ASSERT_EQ(List().Remove(nHelm), 1);
    EXPECT_EQ(MyNpc().GetMagicAttribValue(magic_lifemax_v), 0);
}

// Putting on and taking off rebuild the player: the items' attributes are on the NPC once, however
// often it is rebuilt, and gone with the item.
TEST_F(EquipRules, EquippedAttributesReachTheNpcThroughTheRebuild)
{
    // 10 percent of 1000 mana on top of 400 life gives 500. A rebuild that added to its previous
    // result would show 20 and 600 after the second run.
    MyNpc().m_nBaseLifeMax = 400;
    MyNpc().m_nBaseManaMax = 1000;
    const int nHelm = Make(Equipment(7));
    Item[nHelm].m_aryMagicAttrib[0] = KMagicAttrib{magic_mana2life_p, {10, 0, 0}};
    ASSERT_NE(List().Add(nHelm, IP_EQUIP, EP_HELM, 0), 0);
    EXPECT_EQ(MyNpc().GetMagicAttribValue(magic_mana2life_p), 10);
    EXPECT_EQ(MyNpc().m_nCurLifeMax, 500) << "a tenth of the mana as life";
    EXPECT_EQ(Me().RecalcAllAttributes(), 100);
    EXPECT_EQ(MyNpc().GetMagicAttribValue(magic_mana2life_p), 10) << "applied once, not once per rebuild";
    EXPECT_EQ(MyNpc().m_nCurLifeMax, 500);
    ASSERT_EQ(List().Remove(nHelm), 1);
    EXPECT_EQ(MyNpc().GetMagicAttribValue(magic_mana2life_p), 0);
    EXPECT_EQ(MyNpc().m_nCurLifeMax, 400);
}

TEST_F(EquipRules, AWornOutPieceGivesAttributesOnlyWithAMaximumDurability)
{
    const int nHelm = Make(Equipment(7));
    Item[nHelm].m_aryMagicAttrib[0] = KMagicAttrib{magic_lucky_v, {5, 0, 0}};
    Item[nHelm].m_nCurDurability = 0;
    // Add accepts a helm at durability 0, whereas the exchange tested earlier sends such a ring
    // back to the hand. That is how a worn-out piece comes to be worn here.
    ASSERT_NE(List().Add(nHelm, IP_EQUIP, EP_HELM, 0), 0);
    EXPECT_EQ(MyNpc().GetMagicAttribValue(magic_lucky_p), 0) << "luck from equipment counts as lucky_p";
    Item[nHelm].m_aryBaseAttrib[0] = KMagicAttrib{magic_durability_v, {50, 0, 0}};
    // Writing the durability attribute does not reach the NPC by itself; the rebuild has to be
    // called. The current durability is still 0, now out of 50, and the luck counts.
    Me().RecalcAllAttributes();
    EXPECT_EQ(MyNpc().GetMagicAttribValue(magic_lucky_p), 5);
}

// The basic attack follows the weapon in hand: 2 with a ranged weapon, 53 otherwise, on each
// button that holds a basic attack.
TEST_F(EquipRules, TheBasicAttackFollowsTheWeapon)
{
    // Both basic attacks have to be known, since a button does not switch to a skill that is not
    // learned, as the end of this test shows.
    MyNpc().m_SkillList.SetLevel(2, 1);
    MyNpc().m_SkillList.SetLevel(53, 1);
    Me().m_nLeftSkill = 53;
    Me().m_nRightSkill = 53;
    const int nBow = Wear(Equipment(1), EP_WEAPON);
    ASSERT_NE(nBow, 0);
    EXPECT_EQ(Me().m_nLeftSkill, 2);
    EXPECT_EQ(Me().m_nRightSkill, 2);
    const auto notes = m_Callback.Notices(CORENOTIFY_SHORTCUT);
    ASSERT_FALSE(notes.empty());
    // The notification names the new skill, and the buttons were changed by the same call that put
    // the weapon on.
    EXPECT_EQ(notes[0].As<KUiGenreId>(0).nId, 2);
    EXPECT_EQ(notes[0].n[2], -1) << "the left button";
    ASSERT_EQ(List().UnEquip(nBow, EP_WEAPON), 1);
    EXPECT_EQ(Me().m_nLeftSkill, 53);
    EXPECT_EQ(Me().m_nRightSkill, 53);

    // Bare hands: a right skill of 2 becomes 53 whatever the left one is.
    Me().m_nLeftSkill = 7;
    // 7 is not a basic attack and must stay, while 2 does not suit bare hands. The fields are set
    // directly, so a rebuild is needed to trigger the check.
    Me().m_nRightSkill = 2;
    Me().RecalcAllAttributes();
    EXPECT_EQ(Me().m_nLeftSkill, 7);
    EXPECT_EQ(Me().m_nRightSkill, 53);

    // Not learned: the button keeps its skill.
    MyNpc().m_SkillList.Clear();
    // With 53 as the only skill learned, the ranged weapon has no 2 to switch to.
    MyNpc().m_SkillList.SetLevel(53, 1);
    Me().m_nLeftSkill = 53;
    Wear(Equipment(1), EP_WEAPON);
    EXPECT_EQ(Me().m_nLeftSkill, 53);
}
