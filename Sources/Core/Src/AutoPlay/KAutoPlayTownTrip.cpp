// The errands of a town trip, one step per call: sell junk, buy potions, repair, deposit money,
// store items, sort storage and bag, and ride back with the coachman. Each errand walks to its
// service NPC, opens the dialog and works through the window the user interface then shows.
#include "KAutoPlay.h"

#include "AutoPlayMaps.h"
#include "AutoPlayQuery.h"
#include "CoreMath.h"
#include "CoreNotify.h"
#include "Item/KItem.h"
#include "KUiObject.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "Protocol/ClientMessages.h"
#include "Shell/CoreClientPlayer.h"
#include "Start/CoreGlobals.h"
#include "Tcvn3Text.h"
#include "World/KSubWorld.h"

namespace
{
// The service NPCs, by role: their template and their name.
struct KRoleNpc
{
    // FindServiceNpc searches by template first and falls back to the name; a template of 0 goes
    // straight to the name.
    int nTemplateId;
    KTcvn3Text<32> szName;
};
// GoToServiceNpc indexes this table with the role number, so the order of the rows is what gives a
// role its NPC. A new role goes at the end, or the existing numbers shift.
const KRoleNpc kRoles[] = {
    {203, u8"Ông chủ dược điếm"}, {344, u8"Ông chủ tạp hóa"}, {625, u8"Rương Chứa Đồ"},
    {237, u8"Xa phu"},            {108, u8"Dã Tẩu"},
};
const int kRoleCount = sizeof(kRoles) / sizeof(kRoles[0]);

// The step after each step, and whether leaving it closes the windows.
struct KTownStep
{
    // The step NextTownStep sets; it may be lower than the step left, as the errands do not run in
    // the order of their numbers.
    int nNext;
    bool bCloseWindows;
};
// The row's position is the number of the step being left. From 0 the trip runs 4, 8, 2, 3, 5, 6,
// 7, 9, 11 and back to 0. No row leads to 1 or 10: those are entered by setting nTownStep
// directly, and 1 rejoins the trip at 8.
const KTownStep kSteps[] = {
    {4, false},   // 0 start
    {8, true},    // 1 withdraw money
    {3, true},    // 2 repair
    {5, false},   // 3 deposit money
    {8, false},   // 4 sell junk
    {6, false},   // 5 store items
    {7, false},   // 6 stack storage
    {9, false},   // 7 sort storage
    {2, false},   // 8 buy potions
    {11, true},   // 9 sort bag
    {0, true},    // 10 stand at the storage chest
    {0, false},   // 11 ride back
};

// Potion keys of setting 22 and the goods of the shop page they buy.
struct KPotionGoods
{
    int nKey;
    int nGoods;
};
// The goods numbers come in three runs, 0 to 4, 12 to 16 and 24 to 28, and PotionDetailOfGoods
// tells the runs apart by their first numbers. A row added outside these runs must still fall on
// the right side of those limits.
const KPotionGoods kPotionGoods[] = {
    {1700, 0},  {1701, 1},  {1702, 2},  {1703, 3},  {1704, 4},  {1705, 12}, {1706, 13}, {1707, 14},
    {1708, 15}, {1709, 16}, {1710, 24}, {1711, 25}, {1712, 26}, {1713, 27}, {1714, 28},
};
const int kFirstManaGoods = 12;
const int kFirstBothGoods = 24;

// These values are row numbers of kSteps, so the two must change together. NextTownStep also takes
// STEP_RIDE_BACK as the last valid row.
enum
{
    STEP_START = 0,
    STEP_WITHDRAW = 1,
    STEP_REPAIR = 2,
    STEP_DEPOSIT = 3,
    STEP_SELL = 4,
    STEP_STORE = 5,
    STEP_STACK_STORAGE = 6,
    STEP_SORT_STORAGE = 7,
    STEP_BUY = 8,
    STEP_SORT_BAG = 9,
    STEP_AT_CHEST = 10,
    STEP_RIDE_BACK = 11,
};

const int kNear = 300;                // the NPC is looked for from here
const int kAtNpc = 150;
const int kMissingNpcWaitFrames = 36;
const int kDialogWaitFrames = 18;
const int kMountWaitFrames = 9;
const int kWalkWaitFrames = 53;       // less the frames of the second gone
const int kStepWaitFrames = 9;
const int kWindowWaitFrames = 18;
const int kRepairWaitFrames = 10;
const int kStoreWaitFrames = 5;
const int kSortWaitFrames = 36;
const int kFullBagWaitFrames = 5;
// The status text of a withdrawal divides this by kMoneyUnit: 2000000 / 10000 shows as 200.
const int kMaxWithdraw = 2000000;
const int kMoneyUnit = 10000;         // a "vạn"
// Compared with <=, so 100000 is the smallest sum that lets the potion errand go on.
const int kLeastPotionMoney = 99999;
const int kMaxBuyCount = 255;         // goods of one purchase
const int kTravelCommand = 30;
const int kSortCommand = 23;
const int kStackStorage = 800;
const int kSortStorage = 801;

constexpr KTcvn3Text kNoServiceNpc(u8"không tìm thấy <color=yellow>[ %s ]<color> trong bản đồ hiện tại");
constexpr KTcvn3Text kWalkWithdraw(u8"di chuyển <color=green>rút tiền<color>");
constexpr KTcvn3Text kWithdraw(u8"rút tiền: <color=yellow>%d vạn<color>");
constexpr KTcvn3Text kWalkRepair(u8"di chuyển <color=green>sửa đồ<color>");
constexpr KTcvn3Text kNoRepairMoney(u8"Không đủ tiền sửa <color=blue>[ %s ]<color> cần %d lượng");
constexpr KTcvn3Text kWalkDeposit(u8"di chuyển <color=green>gửi tiền<color>");
constexpr KTcvn3Text kDeposit(u8"Gửi tiền: <color=yellow>%d lượng<color>");
constexpr KTcvn3Text kWalkSell(u8"di chuyển <color=green>bán rác<color>");
constexpr KTcvn3Text kWalkStore(u8"di chuyển <color=green>cất đồ<color>");
constexpr KTcvn3Text kStackingStorage(u8"tiến hành <color=green>xếp chồng<color> rương chứa đồ");
constexpr KTcvn3Text kSortingStorage(u8"tiến hành <color=green>xếp đồ<color> rương chứa đồ");
constexpr KTcvn3Text kNoPotionMoney(u8"Không đủ tiền <color=blue>[ mua thuốc ]<color>");
constexpr KTcvn3Text kWalkBuy(u8"di chuyển <color=green>mua thuốc<color>");
constexpr KTcvn3Text kWalkChest(u8"di chuyển <color=green>cắm rương<color>");
constexpr KTcvn3Text kNoReturn(u8"không bật <color=green>trở lại địa điểm cũ<color> -> đứng im");
constexpr KTcvn3Text kFullBagDrink(u8"rương đầy -> cắn bớt máu");
constexpr KTcvn3Text kNoPotionSell(u8"không có máu để cắn\n -> quay lại <color=green>bán rác<color>");
constexpr KTcvn3Text kNoPotionStop(u8"không có máu để cắn\n -> tắt <color=green>phù rương đầy<color>");
constexpr KTcvn3Text kWalkCoachman(u8"di chuyển <color=green>xa phu<color>");

// Tests the higher limit first, since goods of the last run also pass the lower one: 3 gives 0, 13
// gives 1 and 26 gives 2.
int PotionDetailOfGoods(int nGoods)
{
    return nGoods >= kFirstBothGoods ? 2 : nGoods >= kFirstManaGoods ? 1 : 0;
}

int Distance(const KNpc& npc, int nX, int nY)
{
    int nOwnX, nOwnY;
    npc.GetMapPos(&nOwnX, &nOwnY);
    return g_GetDistanceF(nOwnX, nOwnY, nX, nY);
}
}   // namespace

// Moves to the table's next step and returns the one just left. It also sets the wait and clears
// the return countdown, so a caller that wants a different wait or step has to set it after this
// call.
int KAutoPlay::NextTownStep()
{
    KAutoPlayWork& w = m_Work;
    const int nLeft = w.nTownStep;
    // A step outside the table is treated as the start, so a bad value leads to selling junk
    // instead of reading past the rows.
    const KTownStep& step = kSteps[nLeft >= 0 && nLeft <= STEP_RIDE_BACK ? nLeft : STEP_START];
    w.nTownStep = step.nNext;
    w.m_nWaitFrames = kStepWaitFrames;
    w.nReturnCountdown = 0;
    if (step.bCloseWindows)
        Ask(APQ_CLOSE_DIALOGS);
    return nLeft;
}

// The notification carries the value before the query, the reverse of this method's own
// parameters.
void KAutoPlay::Ask(int nQuery, int nValue)
{
    g_NotifyCoreDataChanged(CORENOTIFY_AUTOPLAY_QUERY, nValue, nQuery);
}

// The answer comes back through m_bDialogOpen while Ask runs. The flag is cleared first, so a
// question nobody answers reads as closed and not as the previous answer.
bool KAutoPlay::IsDialogOpen()
{
    m_Work.m_bDialogOpen = 0;
    Ask(APQ_NPC_DIALOG_OPEN);
    return m_Work.m_bDialogOpen != 0;
}

// Works like IsDialogOpen, with the flag chosen by the query: the shop has its own, and any other
// query uses the storage flag. The player's special value counts as an open window too.
bool KAutoPlay::IsWindowOpen(int nQuery)
{
    int& bOpen = nQuery == APQ_SHOP_OPEN ? m_Work.m_bShopOpen : m_Work.m_bStorageOpen;
    bOpen = 0;
    Ask(nQuery);
    return bOpen || g_ClientPlayer().IsSpecialValueSet();
}

// True only in the call that has just addressed the NPC; the window itself may not be there yet,
// which is why callers wait and ask again.
bool KAutoPlay::WalkToRole(int nRole, const char* pszWalking)
{
    return ApproachRole(nRole, pszWalking) == 1;
}

// Passes on the result of GoToServiceNpc. The walking text is shown only for 2, so it does not
// cover the message about a missing NPC or appear once the dialog is requested.
int KAutoPlay::ApproachRole(int nRole, const char* pszWalking)
{
    const int nResult = GoToServiceNpc(nRole);
    if (nResult == 2)
    {
        ShowStatus(pszWalking);
        ShowOverHead(pszWalking);
    }
    return nResult;
}

// The errand goes on at its open window; otherwise the player walks to the window's NPC, and
// the step is tried again once the window may have opened.
bool KAutoPlay::ReachWindow(int nQuery, int nRole, const char* pszWalking)
{
    if (IsWindowOpen(nQuery))
        return true;
    if (WalkToRole(nRole, pszWalking))
        m_Work.m_nWaitFrames = kWindowWaitFrames;
    return false;
}

// An errand that is not needed passes on to the next step; one that is needed goes on at its
// window.
bool KAutoPlay::StartErrand(bool bNeeded, int nQuery, int nRole, const char* pszWalking)
{
    // The need is judged again on every call, also with the window already open. An errand done in
    // several calls, such as selling, therefore ends here as soon as nothing is left to do.
    if (!bNeeded)
    {
        NextTownStep();
        return false;
    }
    return ReachWindow(nQuery, nRole, pszWalking);
}

// Returns 1 when the NPC has been addressed, 2 while the player is mounting or walking, and 0 when
// there is no player, no such role or no known position for it. Each call does one action and sets
// the wait that suits it.
int KAutoPlay::GoToServiceNpc(int nRole)
{
    KAutoPlayWork& w = m_Work;
    KNpc* pNpc = g_ClientPlayerNpc();
    if (!pNpc || nRole < 0 || nRole >= kRoleCount)
        return 0;
    const KRoleNpc& role = kRoles[nRole];
    // 2.
    const int nEntry = FindAutoPosition(nRole);
    if (nEntry < 0)
    {
        ShowStatusFormat(kNoServiceNpc.c_str(), role.szName.c_str());
        // The trip cannot go on without this NPC, so both the town step and the quest step are
        // dropped. Outside fight mode the player is then sent to town, and the trip resumes at the
        // storage chest.
        w.nTownStep = w.nQuestStep = 0;
        if (!pNpc->m_nFightMode)
        {
            LeaveToTown();
            w.bGoingToTown = 1;
            w.nTownStep = STEP_AT_CHEST;
        }
        w.m_nWaitFrames = kMissingNpcWaitFrames;
        return 0;
    }
    // 3.
    const KAutoPosition& entry = AutoPosition(nEntry);
    // The position from the table is the target until the NPC itself has been found, since from
    // far away its region may not be among those searched.
    int nTargetX = entry.nX, nTargetY = entry.nY;
    // Both limits are measured to the table's position. At a distance of 200 the NPC is looked for
    // and the walk turns to where it stands; at 140 the dialog is opened instead.
    if (Distance(*pNpc, entry.nX, entry.nY) < kNear)
        if (const int nService = FindServiceNpc(role.nTemplateId, role.szName.c_str()))
        {
            Npc[nService].GetMapPos(&nTargetX, &nTargetY);
            if (Distance(*pNpc, entry.nX, entry.nY) < kAtNpc)
            {
                g_ClientPlayer().DialogNpc(nService);
                w.m_nWaitFrames = kDialogWaitFrames;
                return 1;
            }
        }
    // 5.
    const int nHorse = g_ClientPlayer().m_ItemList.GetHorseIdx();
    // Comes after the NPC check, so a player already at the NPC does not mount. A horse index of 0
    // means there is none, and the player goes on foot.
    if (!pNpc->m_bRideHorse && nHorse > 0 && nHorse < MAX_ITEM)
    {
        g_SendRideHorse();
        w.m_nWaitFrames = kMountWaitFrames;
        return 2;
    }
    // From the second time the player is counted as stuck, the path search is given up for a
    // direct move towards the target.
    if (w.nStuckCount < 2)
        GoTo(nTargetX, nTargetY);
    else
        MoveNear(nTargetX, nTargetY);
    // Shortens the wait by the frames already gone in this second: at frame 10 it is 43.
    w.m_nWaitFrames = kWalkWaitFrames - w.nFrame;
    return 2;
}

// A template match wins over a name match, even when the template is found in a neighbouring
// region and the name in the player's own. The name search accepts only dialog NPCs.
int KAutoPlay::FindServiceNpc(int nTemplateId, const char* pszName) const
{
    const auto byTemplate = [nTemplateId](const KRegion& region) { return region.FindNpcByTemplate(nTemplateId); };
    const auto byName = [pszName](const KRegion& region) { return region.FindNpcByName(pszName, kind_dialoger); };
    const int nFound = nTemplateId ? SearchAround(byTemplate) : 0;
    return nFound ? nFound : SearchAround(byName);
}

// Unlike FindServiceNpc this accepts an NPC of any kind, so the name alone decides.
int KAutoPlay::FindNearbyNpcByName(const char* pszName) const
{
    return SearchAround([pszName](const KRegion& region) { return region.FindNpcByName(pszName, KRegion::ANY_KIND); });
}

// Looks in the player's own region, then in the connected ones, and returns the first match, which
// need not be the nearest. 0 means nothing was found, so find must return 0 for no match.
int KAutoPlay::SearchAround(const std::function<int(const KRegion&)>& find) const
{
    const KSubWorld& world = g_ClientSubWorld();
    const KNpc* pNpc = g_ClientPlayerNpc();
    if (!pNpc || pNpc->m_RegionIndex < 0 || pNpc->m_RegionIndex >= MAX_REGION)
        return 0;
    const KRegion& own = world.m_Region[pNpc->m_RegionIndex];
    if (const int nFound = find(own))
        return nFound;
    for (int nSlot : own.m_nConnectRegion)
        if (nSlot >= 0 && nSlot < MAX_REGION)
            if (const int nFound = find(world.m_Region[nSlot]))
                return nFound;
    return 0;
}

// Runs the current step once and does nothing in fight mode, leaving the step as it is. A step
// stays current until its method calls NextTownStep or sets another one, so unfinished errands are
// simply entered again.
void KAutoPlay::RunTownTrip()
{
    const KNpc* pNpc = g_ClientPlayerNpc();
    if (!pNpc || pNpc->m_nFightMode)
        return;
    switch (m_Work.nTownStep)
    {
    case STEP_WITHDRAW:
        WithdrawMoney();
        break;
    case STEP_REPAIR:
        RepairEquipment();
        break;
    case STEP_DEPOSIT:
        DepositMoney();
        break;
    case STEP_SELL:
        SellAtShop();
        break;
    case STEP_STORE:
        StoreInStorage();
        break;
    case STEP_STACK_STORAGE:
    case STEP_SORT_STORAGE:
        SortStorage();
        break;
    case STEP_BUY:
        BuyPotions();
        break;
    case STEP_SORT_BAG:
        // The step is left whether or not the bag is sorted, so sorting is requested once per
        // visit.
        if (Value(APS_SORT_BAG))
            SortBag();
        NextTownStep();
        break;
    case STEP_AT_CHEST:
        StandAtChest();
        break;
    case STEP_RIDE_BACK:
        RideBack();
        break;
    default:
        // Step 0 has no work of its own; it and any unknown number start the trip at selling junk.
        NextTownStep();
        break;
    }
}

// Entered when repair or potions lack money. Having taken what it can, it goes on to potions, from
// where the table leads to repair again.
void KAutoPlay::WithdrawMoney()
{
    if (IsDialogOpen())
    {
        Ask(APQ_CLOSE_DIALOGS);
        return;
    }
    if (!ReachWindow(APQ_STORAGE_OPEN, ROLE_STORAGE, kWalkWithdraw.c_str()))
        return;
    KItemList& list = g_ClientPlayer().m_ItemList;
    // Takes the whole stored sum up to the limit: 600000 is taken in full, while 3500000 gives
    // 2000000.
    const int nAmount = list.GetRepositoryMoney() < kMaxWithdraw ? list.GetRepositoryMoney() : kMaxWithdraw;
    if (nAmount > 0)
    {
        // The text names the most a withdrawal takes, whatever it takes.
        ShowStatusFormat(kWithdraw.c_str(), kMaxWithdraw / kMoneyUnit);
        list.ExchangeMoney(room_repository, room_equipment, nAmount);
    }
    NextTownStep();
}

// Handles one piece per call. The step stays on repair after a request, so the next call goes
// through the equipment again and finds the next piece with a price; when none has one, the trip
// moves on.
void KAutoPlay::RepairEquipment()
{
    if (!StartErrand(Value(APS_REPAIR) && NeedsRepair(), APQ_SHOP_OPEN, ROLE_SHOP, kWalkRepair.c_str()))
        return;
    const KNpc* pNpc = g_ClientPlayerNpc();
    const KItemList& list = g_ClientPlayer().m_ItemList;
    for (int nPlace = 0; nPlace < ORDINARY_EQUIP_PLACES; ++nPlace)
    {
        const int nIdx = list.GetEquipment(nPlace);
        if (nIdx <= 0 || nIdx >= MAX_ITEM)
            continue;
        const KItem& item = Item[nIdx];
        const int nPrice = item.GetRepairPriceAt(pNpc->GetPriceLevel());
        // A price of 0 or less means there is nothing to pay for on this piece, so it is passed
        // over.
        if (nPrice <= 0)
            continue;
        m_Work.m_nWaitFrames = kRepairWaitFrames;
        // The money is checked for this piece alone. If it falls short, the shop is closed and the
        // step is set to withdrawing, without trying a cheaper piece further on.
        if (list.GetEquipmentMoney() >= nPrice)
            g_SendRepairItem(static_cast<int>(item.m_dwServerId));
        else
        {
            ShowStatusFormat(kNoRepairMoney.c_str(), item.m_szName, nPrice);
            Ask(APQ_CLOSE_DIALOGS);
            m_Work.nTownStep = STEP_WITHDRAW;
        }
        return;
    }
    NextTownStep();
}

// Comes after potions and repair in the trip, so those are paid from the bag before all that
// remains goes into storage.
void KAutoPlay::DepositMoney()
{
    KItemList& list = g_ClientPlayer().m_ItemList;
    const bool bNeeded = Value(APS_DEPOSIT_MONEY) && list.GetEquipmentMoney() > 0;
    if (!StartErrand(bNeeded, APQ_STORAGE_OPEN, ROLE_STORAGE, kWalkDeposit.c_str()))
        return;
    const int nAmount = list.GetEquipmentMoney();
    ShowStatusFormat(kDeposit.c_str(), nAmount);
    list.ExchangeMoney(room_equipment, room_repository, nAmount);
    NextTownStep();
}

// SellJunk(1) serves as the test for junk and SellJunk(0) is called once the shop is open. The
// step is not advanced here: StartErrand does that on the call where the test fails.
void KAutoPlay::SellAtShop()
{
    if (StartErrand(Value(APS_SELL_JUNK_IN_TOWN) && SellJunk(1), APQ_SHOP_OPEN, ROLE_SHOP, kWalkSell.c_str()))
        SellJunk(0);
}

void KAutoPlay::StoreInStorage()
{
    if (!StartErrand(Value(APS_STORE_ITEMS) && FindItemToStore(), APQ_STORAGE_OPEN, ROLE_STORAGE, kWalkStore.c_str()))
        return;
    // Set before StoreItem so that it holds when an item was stored and the step repeats; when
    // none was, NextTownStep replaces it with its own wait.
    m_Work.m_nWaitFrames = kStoreWaitFrames;
    if (!StoreItem())
        NextTownStep();
}

// Both sorts go in one call; each gives the server time before the next step's wait.
void KAutoPlay::SortStorage()
{
    KAutoPlayWork& w = m_Work;
    // With sorting switched off, each of the two storage steps is passed in its own call.
    if (!Value(APS_SORT_BAG))
    {
        NextTownStep();
        return;
    }
    // Stacking goes before sorting. NextTownStep moves from 6 to 7 here and the code runs on into
    // the sort, whose own NextTownStep then leads to 9.
    if (w.nTownStep == STEP_STACK_STORAGE)
    {
        ShowStatus(kStackingStorage.c_str());
        ShowOverHead(kStackingStorage.c_str());
        g_ClientPlayer().SendGeneralCommand(kSortCommand, kStackStorage, -1, 0);
        w.nBagSortSeconds = 0;
        w.m_nWaitFrames = kSortWaitFrames;
        NextTownStep();
    }
    ShowStatus(kSortingStorage.c_str());
    ShowOverHead(kSortingStorage.c_str());
    g_ClientPlayer().SendGeneralCommand(kSortCommand, kSortStorage, -1, 0);
    w.nBagSortSeconds = 0;
    w.m_nWaitFrames = kSortWaitFrames;
    NextTownStep();
}

// Sends at most one purchase per call and keeps the step, so the bag is counted anew each time.
// The step ends when every usable slot has its amount.
void KAutoPlay::BuyPotions()
{
    if (!Value(APS_BUY_POTIONS))
    {
        NextTownStep();
        return;
    }
    KPlayer& player = g_ClientPlayer();
    // Checked before the walk and again before each purchase. Withdrawing leads back to this step
    // by the table.
    if (player.m_ItemList.GetEquipmentMoney() <= kLeastPotionMoney)
    {
        ShowStatus(kNoPotionMoney.c_str());
        Ask(APQ_CLOSE_DIALOGS);
        m_Work.nTownStep = STEP_WITHDRAW;
        return;
    }
    if (!ReachWindow(APQ_SHOP_OPEN, ROLE_SHOP, kWalkBuy.c_str()))
        return;
    for (int nSlot = 0; nSlot < APS_BUY_SLOTS; ++nSlot)
    {
        const int nKey = Slot(APS_BUY_POTION, nSlot);
        const int nAmount = Slot(APS_BUY_COUNT, nSlot);
        // A slot without a potion or without a count is not in use; a key that kPotionGoods does
        // not list is passed over as well.
        if (!nKey || !nAmount)
            continue;
        for (const KPotionGoods& row : kPotionGoods)
        {
            if (row.nKey != nKey)
                continue;
            // The count goes by potion detail, not by the goods chosen, so goods 0 to 4 share one
            // count. Two slots of the same detail are therefore not added up: each compares its
            // amount with the same total.
            const int nHave =
                player.m_ItemList.CountCommonItem(0, item_medicine, PotionDetailOfGoods(row.nGoods), -1, -1, IP_BAG, 0);
            if (nHave >= nAmount)
                continue;
            // One purchase takes a byte's count; what is still missing is bought next time.
            const int nMissing = nAmount - nHave;
            // With 300 wanted and 20 in the bag, 280 are missing: this call asks for 255, and once
            // they have arrived a later call asks for the other 25.
            g_SendBuyItem(player.m_BuyInfo.nCurrentPage, row.nGoods, nMissing < kMaxBuyCount ? nMissing : kMaxBuyCount);
            m_Work.m_nWaitFrames = kWindowWaitFrames;
            return;
        }
    }
    NextTownStep();
}

// Goes to the chosen town if one is set, opens the storage chest there, then ends the trip's step
// and asks to travel to a training point.
void KAutoPlay::StandAtChest()
{
    KAutoPlayWork& w = m_Work;
    const int nTownMap = Slot(APS_TOWN_POINT, 0);
    // A town map of 0 means no choice, and the chest of the current map will do. Otherwise the
    // travel request is repeated, one per call, until the map matches.
    if (nTownMap && nTownMap != CurrentMapId())
    {
        g_ClientPlayer().SendGeneralCommand(kTravelCommand, nTownMap, Slot(APS_TOWN_POINT, 1), Slot(APS_TOWN_POINT, 2));
        w.m_nWaitFrames = kWindowWaitFrames;
        return;
    }
    if (IsDialogOpen())
    {
        Ask(APQ_CLOSE_DIALOGS);
        return;
    }
    if (!ReachWindow(APQ_STORAGE_OPEN, ROLE_STORAGE, kWalkChest.c_str()))
        return;
    // Closes the windows and resets the step to 0 before any travel, so a refused journey does not
    // leave the trip at the chest.
    NextTownStep();
    if (g_GetMapKind(w.nLoadedMapId) != MAP_KIND_TOWN)
        return;
    // The map number alone picks the point: realm, return point, then the first route point.
    // TravelTo rejects a point with a missing coordinate, and the next one is not tried in its
    // place.
    if (Slot(APS_SECRET_REALM_POINT, 0))
        TravelTo(Slot(APS_SECRET_REALM_POINT, 0), Slot(APS_SECRET_REALM_POINT, 1), Slot(APS_SECRET_REALM_POINT, 2));
    else if (Slot(APS_ROUTE_MAP, APS_RETURN_POINT))
        TravelTo(Slot(APS_ROUTE_MAP, APS_RETURN_POINT), Slot(APS_ROUTE_X, APS_RETURN_POINT),
                 Slot(APS_ROUTE_Y, APS_RETURN_POINT));
    else
        TravelTo(Slot(APS_ROUTE_MAP, 0), Slot(APS_ROUTE_X, 0), Slot(APS_ROUTE_Y, 0));
}

// The last step. Before riding it makes room in a full bag, sorts the bag if potions ran out, and
// then has the coachman addressed.
void KAutoPlay::RideBack()
{
    KAutoPlayWork& w = m_Work;
    // The step is kept, so the player stands still until the setting is switched on.
    if (!Value(APS_RETURN_TO_TRAINING))
    {
        ShowStatus(kNoReturn.c_str());
        ShowOverHead(kNoReturn.c_str());
        return;
    }
    // A full bag is emptied of potions first, by drinking them.
    if (Value(APS_TOWN_FULL_BAG) && !BagHasRoom())
    {
        w.m_nWaitFrames = kFullBagWaitFrames;
        ShowStatus(kFullBagDrink.c_str());
        // One potion per call: the step is kept and the bag is checked again next time, until
        // there is room or no potion could be used.
        if (UseItemOfKind(USE_KIND_LIFE, 1))
            return;
        // Remembered across calls, so that the bag is sorted before the ride even if a selling
        // round comes in between.
        w.bNoPotionLeft = 1;
        if (Value(APS_SELL_JUNK_IN_TOWN) && SellJunk(1))
        {
            ShowStatus(kNoPotionSell.c_str());
            w.nTownStep = STEP_SELL;
            return;
        }
        ShowStatus(kNoPotionStop.c_str());
        // Nothing more can be removed, so the full bag check is switched off; otherwise each later
        // call would end up here again. The user interface is told so that its box can follow.
        m_nValue[APS_TOWN_FULL_BAG] = 0;
        Ask(APQ_FULL_BAG_BOX);
    }
    if (w.bNoPotionLeft && Value(APS_SORT_BAG))
    {
        // Cleared before going back to sorting, because that step leads here again and would
        // otherwise be repeated without end.
        w.bNoPotionLeft = 0;
        w.m_nWaitFrames = kStepWaitFrames;
        w.nTownStep = STEP_SORT_BAG;
        return;
    }
    // Asked before the walk: if the coachman is addressed only in this call, the ride normally
    // waits for a later call that finds the dialog open.
    const bool bDialog = IsDialogOpen();
    if (!bDialog && !WalkToRole(ROLE_COACHMAN, kWalkCoachman.c_str()))
        return;
    if (bDialog || g_ClientPlayer().IsSpecialValueSet())
    {
        // The trip's state is cleared before the ride is requested, so no errand is left over for
        // the next trip.
        w.bGoingToTown = 0;
        w.nReturnCountdown = 0;
        w.nTownStep = 0;
        ReturnByCoachman();
    }
    else
        w.m_nWaitFrames = kWindowWaitFrames;
}
