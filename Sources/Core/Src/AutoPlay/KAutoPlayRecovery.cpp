// Automatic play keeps its character alive: potions by thresholds, medicine chests when potions run
// short, the reasons to head for town, antidotes, and the states that items give.
#include "KAutoPlay.h"

#include <cstdio>

#include "AutoPlayMaps.h"
#include "CoreNotify.h"
#include "Item/KItem.h"
#include "KUiObject.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "Protocol/ClientMessages.h"
#include "Shell/CoreClientPlayer.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"
#include "Start/CoreFrameTime.h"
#include "Tcvn3Text.h"

namespace
{
// Medicine details.
const int kLifeDetail = 0;
const int kManaDetail = 1;
// Potions of either of these two details count for life as well as for mana, so IsPotionOf accepts
// them for both and HeadForTownIfNeeded takes them as cover for both.
const int kBothDetail = 2;
const int kBothDetail2 = 6;
const int kAntidoteDetail = 4;

// A medicine chest of setting 70: the key the windows send, the chest's detail and the potions it
// gives (1 life, 2 mana, 3 both).
struct KChestRow
{
    int nKey;
    int nDetail;
    // Indexes the potion counts in OpenChest. A kind outside 1..kChestKinds would skip the stock
    // test there, and the chest would be opened however many potions are left.
    int nKind;
};
// Each key stands in one row only, so a setting slot selects at most one chest.
const KChestRow kChests[] = {
    {1474, 3924, 1}, {1475, 3925, 2}, {1476, 3926, 3}, {1477, 3927, 1}, {1478, 3928, 2}, {1479, 3929, 3},
    {1480, 3930, 1}, {1481, 3931, 2}, {1482, 3932, 3}, {1483, 3933, 1}, {1484, 3934, 2}, {1485, 3935, 3},
    {1486, 3936, 1}, {1487, 3937, 2}, {1488, 3938, 3}, {1489, 3939, 3}, {1490, 4854, 3}, {1491, 4855, 3},
};
const int kChestKinds = 3;

// A state skill and the genre-6 item that gives it.
struct KStateItem
{
    int nSkillId;
    int nDetail;
};
const KStateItem kFieldBuffs[] = {
    {440, 71},    {892, 1182},  {893, 1183},  {450, 124},   {894, 4856},  {895, 1184}, {441, 72},
    {442, 73},    {1530, 18},   {1531, 1860}, {1532, 1861}, {1555, 4815}, {1566, 4816},
};
const KStateItem kBattleStates[] = {{1175, 3921}, {1176, 3922}, {1177, 3923}};
// The row number is also the index of the state's timer in nBattleStateTimer, so a new row needs
// BATTLE_STATE_TIMERS raised with it or the build stops at the assertion below.
const KStateItem kBattleMapStates[] = {
    {496, 189}, {492, 156}, {491, 155}, {487, 177}, {485, 178}, {486, 179}, {479, 180},
    {480, 181}, {481, 182}, {482, 183}, {483, 184}, {488, 185}, {493, 186}, {494, 187},
    {495, 188}, {473, 190}, {475, 191}, {477, 192}, {476, 193}, {474, 194},
};
static_assert(sizeof(kBattleMapStates) / sizeof(kBattleMapStates[0]) == KAutoPlayWork::BATTLE_STATE_TIMERS,
              "a timer for each battle-map state");
const KStateItem kStateItems[] = {
    {256, 1}, {257, 2}, {258, 3}, {259, 4}, {260, 5}, {261, 6}, {262, 7}, {263, 8}, {264, 9}, {265, 10}, {442, 73},
};

// Where the character drinks but does nothing more: events, battles and prisons.
const KMapRange kDrinkOnlyMaps[] = {{220, 220}, {337, 337}, {397, 397}, {710, 710},
                                    {853, 853}, {896, 896}, {968, 968}};
// Recover tests this list together with the one above: in fight mode neither chests nor the trip
// to town apply on these maps.
const KMapRange kDrinkOnlyFightMaps[] = {{380, 380}, {876, 876}, {885, 885}};
const KMapRange kBattleStateMaps[] = {{250, 255}, {380, 380}, {876, 876}, {925, 927}};
const KMapRange kStatelessMaps[] = {{380, 380}, {397, 397}, {710, 710}, {876, 876}};
const KMapRange kEventChestMaps[] = {{380, 380}, {876, 876}, {885, 885}};
const int kMapHourlyBattle = 380;
const int kMapFront876 = 876;
const int kMapEveningEvent = 396;

const int kFightChestEnough = 5;
// The stock aimed at before a battle: out of fight mode a chest is opened while fewer than 45
// potions of its kind are in the bag, against fewer than 5 in fight mode.
const int kBattleChestEnough = 45;
const unsigned kFightChestMs = 15000;
const unsigned kBattleChestMs = 6000;
const unsigned kTownPortalMs = 3000;
const unsigned kAntidoteMs = 500;
const unsigned kFieldBuffMs = 10000;
const unsigned kBattleStateMs = 3000;
const int kTownPortalWaitFrames = 10;
const int kMountWaitFrames = 9;
const int kDeathWaitFrames = 18;
const int kMoneyUnit = 10000;
const int kChestTask = 49;   // while set, chests in the bag stay closed

constexpr KTcvn3Text kBadLifeSetting(u8"Thiết lập bơm máu không hợp lý");
constexpr KTcvn3Text kBadManaSetting(u8"Thiết lập bơm mana không hợp lý");
constexpr KTcvn3Text kNoPotionsForChest(u8"<color=yellow>hết bình SL/NL<color> -> phù phù phù");
constexpr KTcvn3Text kNoChest(u8"không tìm thấy <color=yellow>[ Rương thuốc - %s ]<color>");
constexpr KTcvn3Text kNoLifePotion(u8"<color=yellow>hết bình máu<color> -> phù phù phù");
constexpr KTcvn3Text kNoManaPotion(u8"<color=yellow>hết bình mana<color> -> phù phù phù");
constexpr KTcvn3Text kDamaged(u8"chú ý, chú ý, đồ hư, đồ hư");
constexpr KTcvn3Text kTooMuchMoney(u8"tiền quá nhiều -> phù phù phù");
constexpr KTcvn3Text kLowLifeOrMana(u8"SL/NL quá thấp -> phù phù phù");
constexpr KTcvn3Text kNoStateItemsHere(u8"Bản đồ hiện tại không hỗ trợ sử dụng Lag Dã Tẩu");

bool IsMedicine(const KItem& item, int nDetail)
{
    return item.m_nNature == 0 && item.m_nGenre == item_medicine && item.m_nDetailType == nDetail;
}

bool IsPotionOf(const KItem& item, int nOwnDetail)
{
    return IsMedicine(item, nOwnDetail) || IsMedicine(item, kBothDetail) || IsMedicine(item, kBothDetail2);
}

bool IsScript(const KItem& item, int nDetail)
{
    return item.m_nGenre == item_magicscript && item.m_nDetailType == nDetail;
}

// Only the bag is asked for, so potions on the quick bar neither hold back a chest nor put off the
// trip to town.
int CountPotions(int nDetail)
{
    return g_ClientPlayer().m_ItemList.CountCommonItem(0, item_medicine, nDetail, -1, -1, IP_BAG, 0);
}

bool Lacks(const KNpc& npc, int nSkillId)
{
    return !npc.HasStateSkill(nSkillId);
}

// Below the percentage of the maximum (0: not used) or below the value.
bool IsLow(int nCurrent, int nMax, int nBelowPercent, int nBelow)
{
    // The product is taken in 64 bits, since life times 100 leaves the int range from about 21.5
    // million on. The division rounds down: with 50 percent and a maximum of 1000, 499 gives 49
    // and is low, while 500 gives 50 and is not. A maximum of 0 skips the division.
    const bool bPercent =
        nBelowPercent != 0 && nMax > 0 && static_cast<long long>(nCurrent) * 100 / nMax < nBelowPercent;
    return bPercent || nCurrent < nBelow;
}
}   // namespace

// Tries the quick bar first, then the item list, and stops as soon as nCount items were used. The
// result is the number really used, which can be less than nCount; an item whose use is refused
// does not count and the search goes on.
int KAutoPlay::UseItems(const std::function<bool(const KItem&)>& isWanted, int nCount, unsigned uPlaces)
{
    KPlayer& player = g_ClientPlayer();
    const KItemList& list = player.m_ItemList;
    int nUsed = 0;
    if (uPlaces & USE_FROM_QUICK_BAR)
        for (int nCell = 0; nCell < QUICK_BAR_CELLS && nUsed < nCount; ++nCell)
        {
            const int nIdx = list.m_aRooms[room_immediacy].FindItem(nCell, 0);
            if (nIdx > 0 && nIdx < MAX_ITEM && isWanted(Item[nIdx]) && player.UseItem(nIdx, IP_QUICKBAR, nCell, 0))
                ++nUsed;
        }
    for (int i = list.m_UsedEntries.GetNext(0); i > 0 && nUsed < nCount; i = list.m_UsedEntries.GetNext(i))
    {
        // The list holds entries of other places too, so each one is matched against the places
        // the caller allows before isWanted sees the item.
        const PlayerItem& entry = list.m_aEntries[i];
        const bool bPlace = ((uPlaces & USE_FROM_BAG) && entry.nPlace == IP_BAG) ||
                            ((uPlaces & USE_FROM_EXTRA_BAG) && entry.nPlace == IP_EXTRABAG);
        if (bPlace && entry.nIdx > 0 && entry.nIdx < MAX_ITEM && isWanted(Item[entry.nIdx]) &&
            player.UseItem(entry.nIdx, entry.nPlace, entry.nX, entry.nY))
            ++nUsed;
    }
    return nUsed;
}

// An empty setting slot matches nothing, because no row has the key 0.
bool KAutoPlay::IsSelectedChest(const KItem& item) const
{
    for (int nSlot = 0; nSlot < APS_CHEST_KEY_SLOTS; ++nSlot)
        for (const KChestRow& row : kChests)
            if (row.nKey == Slot(APS_CHEST_KEY, nSlot) && IsScript(item, row.nDetail))
                return true;
    return false;
}

// The result is true for callers when the use succeeded, but the kinds differ: life and mana
// report 1 only when the full number was drunk, the antidote and chest cases report the one item
// used.
int KAutoPlay::UseItemOfKind(int nKind, int nCount)
{
    const unsigned uBoth = USE_FROM_QUICK_BAR | USE_FROM_BAG;
    switch (nKind)
    {
    case USE_KIND_LIFE:
    case USE_KIND_MANA:
    {
        // A count of 0 or less becomes 1. Otherwise nothing would be wanted, nothing used, and the
        // comparison 0 == 0 would report a successful drink.
        const int nWanted = nCount > 0 ? nCount : 1;
        const int nDetail = nKind == USE_KIND_LIFE ? kLifeDetail : kManaDetail;
        return UseItems([nDetail](const KItem& item) { return IsPotionOf(item, nDetail); }, nWanted, uBoth) == nWanted;
    }
    case USE_KIND_TOWN_PORTAL:
        return UseTownPortal();
    case USE_KIND_ANTIDOTE:
        return UseItems([](const KItem& item) { return IsMedicine(item, kAntidoteDetail); }, 1, uBoth);
    case USE_KIND_CHEST:
    {
        // The task closes only the chests in the bag; one on the quick bar can still be used.
        const unsigned uPlaces = g_ClientPlayer().m_cTask.GetTaskValue(kChestTask) == 0 ? uBoth : USE_FROM_QUICK_BAR;
        return UseItems([this](const KItem& item) { return IsSelectedChest(item); }, 1, uPlaces);
    }
    default:
        return 0;
    }
}

// Uses at most one item, so the result is 1 or 0. The extra bag is searched here too, unlike in
// UseItemOfKind.
int KAutoPlay::UseItemOfDetail(int nDetail)
{
    return UseItems([nDetail](const KItem& item) { return IsScript(item, nDetail); }, 1,
                    USE_FROM_QUICK_BAR | USE_FROM_BAG | USE_FROM_EXTRA_BAG);
}

// True means that a trip was started and the caller should end its pass. On special maps and
// within 3 seconds of the last attempt it refuses, so a reason for town that still holds does not
// spend a portal on each pass.
bool KAutoPlay::PortalToTown(std::uint32_t uNow)
{
    KAutoPlayWork& w = m_Work;
    if (w.nMapKind == MAP_KIND_SPECIAL || uNow - w.dwLastTownPortal <= kTownPortalMs)
        return false;
    UseTownPortal();
    w.m_nWaitFrames = kTownPortalWaitFrames;
    w.dwLastTownPortal = uNow;
    w.bGoingToTown = 1;
    return true;
}

// One rule serves life and mana; uLast is the caller's timer for that potion, so the two intervals
// run independently. The unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to
// 0x100 it gives 512 ms.
bool KAutoPlay::Drink(const KDrinkRule& rule, int nCurrent, int nMax, std::uint32_t& uLast, std::uint32_t uNow)
{
    if (!Value(rule.nSwitch) || !IsLow(nCurrent, nMax, Value(rule.nBelowPercent), Value(rule.nBelow)) ||
        uNow - uLast <= static_cast<unsigned>(Value(rule.nInterval)))
        return false;
    // With nothing to drink the timer stays as it was and the result is false, so Recover goes on
    // to chests and the trip to town in the same pass.
    if (!UseItemOfKind(rule.nKind, Value(rule.nCount)))
        return false;
    // A threshold above the maximum would have the character drink for ever.
    if (nMax < Value(rule.nBelow))
        ShowStatus(rule.pszBadSetting);
    uLast = uNow;
    return true;
}

// Opens at most one chest a call, in the order of the setting slots. True means that a chest was
// opened or, for want of one, a trip to town was started.
bool KAutoPlay::OpenChest(int nEnough, std::uint32_t uNow)
{
    // Kinds start at 1, so entry 0 is only a filler. Potions for both are a kind of their own here
    // and do not count towards life or mana.
    const int nCount[kChestKinds + 1] = {0, CountPotions(kLifeDetail), CountPotions(kManaDetail),
                                         CountPotions(kBothDetail2) + CountPotions(kBothDetail)};
    int nMissingKey = 0;
    for (int nSlot = 0; nSlot < APS_CHEST_KEY_SLOTS; ++nSlot)
        for (const KChestRow& row : kChests)
        {
            if (row.nKey != Slot(APS_CHEST_KEY, nSlot))
                continue;
            // With nEnough at 5, a life chest is passed over at 5 life potions and opened at 4.
            if (row.nKind >= 1 && row.nKind <= kChestKinds && nCount[row.nKind] >= nEnough)
                continue;
            if (UseItemOfDetail(row.nDetail))
            {
                m_Work.dwLastChest = uNow;
                return true;
            }
            // A chest that is not found does not end the search, as a later slot may still supply
            // one. When none does, the last missing key is the one named in the message.
            nMissingKey = row.nKey;
        }
    // Zero means that no selected chest was looked for in vain: the stock suffices or no slot is
    // set.
    if (!nMissingKey)
        return false;
    if (Value(APS_TOWN_NO_LIFE_POTION) || Value(APS_TOWN_NO_MANA_POTION))
    {
        ShowStatus(kNoPotionsForChest.c_str());
        return PortalToTown(uNow);
    }
    char szName[64];
    // The chest's key doubles as a skill id to get a readable name; without such a skill the
    // player sees the number, as in "ID 1476". The buffer cuts a name after 63 bytes.
    const KSkill* pSkill = g_SkillManager.GetCachedSkill(nMissingKey, 1);
    if (pSkill)
        std::snprintf(szName, sizeof(szName), "%s", pSkill->GetSkillName());
    else
        std::snprintf(szName, sizeof(szName), "ID %d", nMissingKey);
    ShowStatusFormat(kNoChest.c_str(), szName);
    return false;
}

// Missing potions are tested first, and the other reasons are only looked at when potions do not
// already decide. The status text is shown even when PortalToTown then refuses.
bool KAutoPlay::HeadForTownIfNeeded(const KNpc& npc, std::uint32_t uNow)
{
    const int nBoth = CountPotions(kBothDetail2) + CountPotions(kBothDetail);
    // Potions for both stand in for life potions, so the bag must lack all three details before
    // this counts.
    const bool bNoLife = Value(APS_TOWN_NO_LIFE_POTION) && CountPotions(kLifeDetail) == 0 && nBoth == 0;
    const bool bNoMana = Value(APS_TOWN_NO_MANA_POTION) && CountPotions(kManaDetail) == 0 && nBoth == 0;
    if (bNoLife)
        ShowStatus(kNoLifePotion.c_str());
    if (bNoMana)
        ShowStatus(kNoManaPotion.c_str());
    if (!bNoLife && !bNoMana)
    {
        const char* pszReason = OtherReasonForTown(npc);
        if (!pszReason)
            return false;
        ShowStatus(pszReason);
    }
    return PortalToTown(uNow);
}

// Only judges and names the reason; the caller shows it and starts the trip. The first match wins,
// in the order damage, money, low life or mana, and null means there is no reason to go.
const char* KAutoPlay::OtherReasonForTown(const KNpc& npc) const
{
    const KItemList& list = g_ClientPlayer().m_ItemList;
    const int nMoney = list.GetEquipmentMoney();
    if (Value(APS_TOWN_DAMAGED) && list.HaveDamageItem(Value(APS_DAMAGED_DURABILITY)))
        return kDamaged.c_str();
    // The limit counts in units of 10000 and has to be exceeded: with a limit of 50, 500000 gives
    // 50 and stays, while 510000 gives 51 and sends the character to town.
    if (Value(APS_TOWN_MONEY) && nMoney > kMoneyUnit && nMoney / kMoneyUnit > Value(APS_TOWN_MONEY_LIMIT))
        return kTooMuchMoney.c_str();
    // These two thresholds are plain values, not percentages of the maximum.
    if ((Value(APS_TOWN_LOW_LIFE) && npc.m_nCurLife < Value(APS_TOWN_LIFE)) ||
        (Value(APS_TOWN_LOW_MANA) && npc.m_nCurMana < Value(APS_TOWN_MANA)))
        return kLowLifeOrMana.c_str();
    return nullptr;
}

// Uses one item a call. The 10-second timer restarts only after a round in which nothing was used,
// so several missing states are filled on successive passes before the rest begins.
bool KAutoPlay::KeepFieldStates(const KNpc& npc, std::uint32_t uNow)
{
    KAutoPlayWork& w = m_Work;
    if (!Value(APS_KEEP_FIELD_STATES) || w.nMapKind != MAP_KIND_FIELD || uNow - w.dwLastBuffItem <= kFieldBuffMs)
        return false;
    for (int nSlot = 0; nSlot < APS_STATE_ITEM_SLOTS; ++nSlot)
    {
        const int nSkillId = Slot(APS_FIELD_STATE_ITEM, nSlot);
        if (!nSkillId)
            continue;
        for (const KStateItem& row : kFieldBuffs)
            if (row.nSkillId == nSkillId && row.nDetail && Lacks(npc, nSkillId) && UseItemOfDetail(row.nDetail))
                return true;
    }
    w.dwLastBuffItem = uNow;
    return false;
}

bool KAutoPlay::KeepBattleStates(const KNpc& npc, std::uint32_t uNow)
{
    KAutoPlayWork& w = m_Work;
    if (!Value(APS_BATTLE_MAP_STATES) || !g_IsMapInRanges(kBattleStateMaps, w.nMapId))
        return false;
    // This group shares one timer, restarted before the search, so it gives at most one item every
    // 3 seconds, whether or not one is found.
    if (Value(APS_KEEP_BATTLE_STATES) && uNow - w.dwLastBattleItem > kBattleStateMs)
    {
        w.dwLastBattleItem = uNow;
        for (int nSlot = 0; nSlot < APS_STATE_ITEM_SLOTS; ++nSlot)
        {
            const int nSkillId = Slot(APS_BATTLE_STATE_ITEM, nSlot);
            if (!nSkillId || !Lacks(npc, nSkillId))
                continue;
            for (const KStateItem& row : kBattleStates)
                if (row.nSkillId == nSkillId && UseItemOfDetail(row.nDetail))
                    return true;
        }
    }
    // Here each state has its own timer. Returning after the first item leaves the later timers
    // untouched, so the next pass skips the rows just tried and goes on with the rest.
    for (int i = 0; i < KAutoPlayWork::BATTLE_STATE_TIMERS; ++i)
    {
        if (uNow - w.nBattleStateTimer[i] <= kBattleStateMs)
            continue;
        // Set before the item is looked for, so a state whose item has run out is not searched for
        // on every pass.
        w.nBattleStateTimer[i] = uNow;
        if (Lacks(npc, kBattleMapStates[i].nSkillId) && UseItemOfDetail(kBattleMapStates[i].nDetail))
            return true;
    }
    return false;
}

// Tries the steps in order of urgency and returns 1 at the first one that acted, so a pass does
// one thing at most; 0 leaves the pass to other work.
int KAutoPlay::Recover(int bFightMode)
{
    KNpc* pNpc = g_ClientPlayerNpc();
    if (!pNpc)
        return 0;
    if (!bFightMode)
        return RecoverOutOfFight(*pNpc);
    KNpc& npc = *pNpc;
    KAutoPlayWork& w = m_Work;
    const std::uint32_t uNow = g_pfnFrameClock();
    // The rule holds setting numbers, not their values. It can therefore be built once, and a
    // setting changed during play still counts from the next call of Drink.
    static const KDrinkRule kLife = {APS_LIFE_POTION,    APS_LIFE_BELOW,        APS_LIFE_BELOW_PCT,
                                     APS_LIFE_POTION_MS, APS_LIFE_POTION_COUNT, USE_KIND_LIFE,
                                     kBadLifeSetting.c_str()};
    static const KDrinkRule kMana = {APS_MANA_POTION,    APS_MANA_BELOW,        APS_MANA_BELOW_PCT,
                                     APS_MANA_POTION_MS, APS_MANA_POTION_COUNT, USE_KIND_MANA,
                                     kBadManaSetting.c_str()};
    // 1., 2.
    if (Drink(kLife, npc.m_nCurLife, npc.m_nCurLifeMax, w.dwLastLifePotion, uNow) ||
        Drink(kMana, npc.m_nCurMana, npc.m_nCurManaMax, w.dwLastManaPotion, uNow))
        return 1;
    // 3.
    if (!g_IsMapInRanges(kDrinkOnlyMaps, w.nMapId) && !g_IsMapInRanges(kDrinkOnlyFightMaps, w.nMapId))
    {
        // 4.
        if (Value(APS_OPEN_CHESTS) && uNow - w.dwLastChest > kFightChestMs && OpenChest(kFightChestEnough, uNow))
            return 1;
        // 5.
        if (HeadForTownIfNeeded(npc, uNow))
            return 1;
    }
    // 6.
    if (Value(APS_ANTIDOTE) && npc.m_PoisonState.nTime > 0 && uNow - w.dwLastAntidote > kAntidoteMs &&
        UseItemOfKind(USE_KIND_ANTIDOTE, 1))
    {
        // The timer starts only after an antidote was really used.
        w.dwLastAntidote = uNow;
        return 1;
    }
    // 7., 8.
    return KeepFieldStates(npc, uNow) || KeepBattleStates(npc, uNow);
}

// In the battle maps the character waits for the fight on its horse and with its chests open.
int KAutoPlay::RecoverOutOfFight(const KNpc& npc)
{
    KAutoPlayWork& w = m_Work;
    // The evening map counts only while its own setting is on; the other two need none.
    const bool bMap = w.nMapId == kMapHourlyBattle || w.nMapId == kMapFront876 ||
                      (w.nMapId == kMapEveningEvent && Value(APS_EVENING_EVENT));
    if (!bMap)
        return 0;
    // 1. The answer takes a moment: asking again at once would get the player off again.
    const int nHorse = g_ClientPlayer().m_ItemList.GetHorseIdx();
    // Index 0 means there is no horse, so nothing is asked of the server then.
    if (Value(APS_RIDE_IN_BATTLE) && !npc.m_bRideHorse && nHorse > 0 && nHorse < MAX_ITEM)
    {
        g_SendRideHorse();
        w.m_nWaitFrames = kMountWaitFrames;
        return 1;
    }
    // 2.
    const std::uint32_t uNow = g_pfnFrameClock();
    if (Value(APS_OPEN_CHESTS) && uNow - w.dwLastChest > kBattleChestMs && OpenChest(kBattleChestEnough, uNow))
        return 1;
    return 0;
}

// Uses an item for each missing state in one go, without timers, unlike the Keep methods, which
// give one item a call.
void KAutoPlay::UseStateItems()
{
    if (g_IsMapInRanges(kStatelessMaps, CurrentMapId()))
    {
        ShowStatus(kNoStateItemsHere.c_str());
        return;
    }
    const KNpc* pNpc = g_ClientPlayerNpc();
    if (!pNpc)
        return;
    for (const KStateItem& row : kStateItems)
        if (Lacks(*pNpc, row.nSkillId))
            UseItemOfDetail(row.nDetail);
}

// Drops the target, pauses for 18 frames and, on the event maps, uses a chest at once and clears
// the states.
void KAutoPlay::UseEventItems()
{
    KAutoPlayWork& w = m_Work;
    KNpc* pNpc = g_ClientPlayerNpc();
    if (!pNpc)
        return;
    // Selection and kept target go together, so neither brings the old target back after the
    // pause.
    pNpc->SetSelectedNpc(0, true);
    w.nKeptTarget = 0;
    w.m_nWaitFrames = kDeathWaitFrames;
    const int nMap = CurrentMapId();
    if (g_IsMapInRanges(kEventChestMaps, nMap))
    {
        UseItemOfKind(USE_KIND_CHEST, 1);
        // With the timer at 0 the interval counts as long past, and Recover or RecoverOutOfFight
        // may open the next chest without waiting.
        w.dwLastChest = 0;
        pNpc->ClearStates(false);
    }
    if (nMap == kMapHourlyBattle || nMap == kMapFront876)
        DrawFrontPoint(nMap);
}
