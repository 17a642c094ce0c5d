// The quest chain's equipment search: a piece of equipment by its row of the quest's table, or
// any piece of a kind with a magic attribute in a range, looked for in the bag and the places
// the settings allow.
#include "KAutoPlay.h"

#include <cstdio>

#include "Item/KItem.h"
#include "KAutoPlayQuestTask.h"
#include "KUiObject.h"
#include "Player/KPlayer.h"
#include "Start/CoreGlobals.h"
#include "StringValues.h"
#include "Tcvn3Text.h"

namespace
{
// The equipment a quest names by its index 1..50.
struct KSearchedEquipment
{
    // These three fields are compared for equality with an item's detail type, level and
    // particular type, so together they identify one row. The name only feeds the status line and
    // plays no part in the match.
    int nDetail;
    int nLevel;
    int nParticular;
    KTcvn3Text<48> szName;
};
// Row order is part of the contract, because a quest's index picks the row at index - 1. Index 23,
// for example, gives element 22, {9, 3, 1}. Inserting or reordering rows would make existing
// indices point to different equipment.
const KSearchedEquipment kEquipment[] = {
    {3, 1, 0, u8"Hoàng Ngọc Giới Chỉ"},        {3, 2, 0, u8"Bạch Ngọc Giới Chỉ"},
    {3, 3, 0, u8"Lam Ngọc Giới Chỉ"},          {3, 4, 0, u8"Hồng Ngọc Giới Chỉ"},
    {3, 5, 0, u8"Lục Ngọc Giới Chỉ"},          {3, 6, 0, u8"Tử Ngọc Giới Chỉ"},
    {3, 7, 0, u8"Kim Cương Giới Chỉ"},         {3, 8, 0, u8"Huyền Thạch Giới Chỉ"},
    {3, 9, 0, u8"Bích Thạch Giới Chỉ"},        {3, 10, 0, u8"Toàn Thạch Giới Chỉ"},
    {9, 1, 0, u8"Thanh Đồng Ngọc Bội"},        {9, 2, 0, u8"Bạch Ngân Ngọc Bội"},
    {9, 3, 0, u8"Hoàng Kim Ngọc Bội"},         {9, 4, 0, u8"Lam Bảo Ngọc Bội"},
    {9, 5, 0, u8"Hồng Bảo Ngọc Bội"},          {9, 6, 0, u8"Lục Bảo Ngọc Bội"},
    {9, 7, 0, u8"Tử Bảo Ngọc Bội"},            {9, 8, 0, u8"Kim Cương Ngọc Bội"},
    {9, 9, 0, u8"Huyền Băng Ngọc Bội"},        {9, 10, 0, u8"Toàn Thạch Ngọc Bội"},
    {9, 1, 1, u8"Thanh Đồng Hương Nang"},      {9, 2, 1, u8"Bạch Ngân Hương Nang"},
    {9, 3, 1, u8"Hoàng Kim Hương Nang"},       {9, 4, 1, u8"Lam Bảo Hương Nang"},
    {9, 5, 1, u8"Hồng Bảo Hương Nang"},        {9, 6, 1, u8"Lục Bảo Hương Nang"},
    {9, 7, 1, u8"Tử Bảo Hương Nang"},          {9, 8, 1, u8"Kim Cương Hương Nang"},
    {9, 9, 1, u8"Huyền Băng Hương Nang"},      {9, 10, 1, u8"Toàn Thạch Hương Nang"},
    {4, 1, 0, u8"Thanh Đồng Hạng Liên"},       {4, 2, 0, u8"Bạch Ngân Hạng Liên"},
    {4, 3, 0, u8"Hoàng Kim Hạng Liên"},        {4, 4, 0, u8"Lam Bảo Hạng Liên"},
    {4, 5, 0, u8"Hồng Bảo Hạng Liên"},         {4, 6, 0, u8"Lục Bảo Hạng Liên"},
    {4, 7, 0, u8"Tử Bảo Hạng Liên"},           {4, 8, 0, u8"Kim Cương Hạng Liên"},
    {4, 9, 0, u8"Huyền Băng Hạng Liên"},       {4, 10, 0, u8"Toàn Thạch Hạng Liên"},
    {4, 1, 1, u8"Thanh Đồng Hộ Thân Phù"},     {4, 2, 1, u8"Bạch Ngân Hộ Thân Phù"},
    {4, 3, 1, u8"Hoàng Kim Hộ Thân Phù"},      {4, 4, 1, u8"Lam Bảo Hộ Thân Phù"},
    {4, 5, 1, u8"Hồng Bảo Hộ Thân Phù"},       {4, 6, 1, u8"Lục Bảo Hộ Thân Phù"},
    {4, 7, 1, u8"Tử Bảo Hộ Thân Phù"},         {4, 8, 1, u8"Kim Cương Hộ Thân Phù"},
    {4, 9, 1, u8"Huyền Băng Hộ Thân Phù"},     {4, 10, 1, u8"Lục Phỉ Thúy Hộ Thân Phù"},
};
const int kEquipmentRows = sizeof(kEquipment) / sizeof(kEquipment[0]);
// The range check in SearchEquipment uses the row count, so a lost or extra row would compile
// silently and shift or widen the accepted indices without this assertion.
static_assert(kEquipmentRows == 50, "fifty pieces of equipment");

// The magic attributes a quest names by its index 1..33.
struct KSearchedAttrib
{
    // Compared with the nAttribType of each magic attribute on an item.
    int nAttrib;
    KTcvn3Text<48> szName;
};
// Also addressed by index - 1, so the order must stay as it is. The attribute ids are not unique:
// rows 19 and 20 both hold 113, and rows 27 and 33 both hold 125. Such pairs match the same items
// and differ only in the name shown.
const KSearchedAttrib kAttribs[] = {
    {85, u8"tăng sinh lực"},          {89, u8"tăng nội lực"},          {93, u8"tăng thể lực"},
    {96, u8"phục hồi thể lực"},       {88, u8"phục hồi sinh lực"},     {92, u8"phục hồi nội lực"},
    {97, u8"sức mạnh"},               {98, u8"thân pháp"},             {99, u8"sinh khí"},
    {135, u8"may mắn"},               {101, u8"kháng độc"},            {102, u8"kháng hỏa"},
    {103, u8"kháng lôi"},             {105, u8"kháng băng"},           {106, u8"thời gian làm chậm"},
    {108, u8"thời gian trúng độc"},   {110, u8"thời gian choáng"},     {104, u8"phòng thủ vật lý"},
    {113, u8"thời gian phục hồi"},    {113, u8"giảm thời gian phục hồi"}, {114, u8"kháng tất cả"},
    {115, u8"tốc độ đánh"},           {121, u8"sát thương vật lý"},    {122, u8"hỏa sát"},
    {123, u8"băng sát"},              {124, u8"lôi sát"},              {125, u8"độc sát"},
    {140, u8"vật công nội"},          {141, u8"băng công nội"},        {142, u8"hỏa công nội"},
    {143, u8"lôi công nội"},          {144, u8"độc công nội"},         {125, u8"CHST thành nội lục"},
};
const int kAttribRows = sizeof(kAttribs) / sizeof(kAttribs[0]);
static_assert(kAttribRows == 33, "thirty-three attributes");

// The kinds of an attribute search: ring, amulet, pendant; other kinds take any detail.
const int kKindDetails[] = {3, 4, 9};
// Values of an item's m_nParam that let it through when the bound items setting is off; any other
// value then rules the item out.
const int kUnboundParams[] = {-1, -101};

// The placeholders in these texts must agree in order and type with the arguments at the matching
// ShowStatusFormat call, since the text reaches it as a plain character pointer.
constexpr KTcvn3Text kUnknownEquipment(u8"<color=blue>Không xác định trang bị cần tìm indx: %d<color>");
constexpr KTcvn3Text kUnknownAttrib(u8"Không xác định thuộc tính trang bị cần tìm <color=blue>%d [%d-%d]<color>");
constexpr KTcvn3Text kFoundInBag(u8"đã tìm thấy <color=green>%s<color>");
constexpr KTcvn3Text kFoundInBagRange(u8"đã tìm thấy <color=green>%s<color> (%d-%d)");
constexpr KTcvn3Text kFoundElsewhere(u8"lấy <color=green>%s<color> từ <color=green>rương %d<color>");
constexpr KTcvn3Text kFoundElsewhereRange(
    u8"lấy trang bị <color=green>%s<color> (%d-%d) từ <color=green>rương %d<color>ư");
constexpr KTcvn3Text kNotFoundUnlimited(
    u8"Không tìm thấy <color=blue>[ %s ]<color> tiến hành tìm trên <color=green>Rương Vô Hạn<color>");
constexpr KTcvn3Text kNotFound(u8"Không tìm thấy <color=blue>[ %s ]<color>");

KPlayer& Me()
{
    return Player[CLIENT_PLAYER_INDEX];
}

// The range of an attribute search, or none for the search by index.
struct KRange
{
    // False for a search by index. HasAttribInRange doesn't look at it; it chooses which status
    // text is shown.
    bool bSet;
    int nLow;
    int nHigh;
};

// Both ends of the range count: with 10 to 20, a value of 20 matches and 21 does not. Only the
// first value of an attribute is tested, and a range whose low end exceeds its high end matches
// nothing.
bool HasAttribInRange(const KItem& item, int nAttrib, const KRange& range)
{
    for (const KMagicAttrib& attrib : item.m_aryMagicAttrib)
        if (attrib.nAttribType == nAttrib && attrib.nValue[0] >= range.nLow && attrib.nValue[0] <= range.nHigh)
            return true;
    return false;
}
}   // namespace

// The bag is searched whatever the settings say, while the extra bag and the five stores each need
// their own setting. Any other place, such as one not listed here, gives 0.
int KAutoPlay::IsSearchPlace(int nPlace) const
{
    if (nPlace == IP_BAG)
        return 1;
    if (nPlace == IP_EXTRABAG)
        return Value(APS_QUEST_SEARCH_PLACE4) ? 1 : 0;
    // The store's offset from IP_STORE1 is added to the first store setting, so IP_STORE1 + 2
    // reads APS_QUEST_SEARCH_PLACE5 + 2. The settings must therefore stay consecutive and in the
    // same order as the stores.
    if (nPlace >= IP_STORE1 && nPlace <= IP_STORE5)
        return Value(APS_QUEST_SEARCH_PLACE5 + nPlace - IP_STORE1) ? 1 : 0;
    return 0;
}

// Checks what both kinds of search have in common: an allowed place, nature 0 and the equipment
// genre. Whether the piece is the one wanted is decided by SearchEquipment.
bool KAutoPlay::IsQuestItemCandidate(const KItem& item, int nPlace) const
{
    if (!IsSearchPlace(nPlace) || item.m_nNature != 0 || item.m_nGenre != item_equip)
        return false;
    // With this setting on, m_nParam is not examined at all.
    if (Value(APS_QUEST_BOUND_ITEMS))
        return true;
    for (int nParam : kUnboundParams)
        if (item.m_nParam == nParam)
            return true;
    return false;
}

// Works in three stages: unpack the request from nHeld and, for an attribute search, from the
// quest data task; walk the player's items to the first match; then set the next quest step. Each
// way out sets nQuestStep, either here or in FoundQuestItem.
void KAutoPlay::SearchEquipment(int nHeld)
{
    KAutoPlayWork& w = m_Work;
    // The meaning of this number depends on the mode. By index it is a row counted from 1; in an
    // attribute search it is a kind counted from 0.
    const int nIndex = ZNT_StringGetValue(2, nHeld, 4);
    const bool bByIndex = ZNT_StringGetValue(1, nHeld, 9) == 1;
    const KSearchedEquipment* pRow = nullptr;
    const KSearchedAttrib* pAttrib = nullptr;
    KRange range = {false, 0, 0};
    if (bByIndex)
    {
        // Must come before the table is read, as index 0 would reach element -1 and 51 would run
        // past the end.
        if (nIndex < 1 || nIndex > kEquipmentRows)
        {
            ShowStatusFormat(kUnknownEquipment.c_str(), nIndex);
            w.nQuestStep = QUEST_STEP_NOT_ACCEPTED;
            return;
        }
        // From here on exactly one of pRow and pAttrib is set, and the code below relies on that
        // when it tests pRow alone before using pAttrib.
        pRow = &kEquipment[nIndex - 1];
    }
    else
    {
        const int nData = Me().m_cTask.GetTaskValue(QUEST_TASK_DATA);
        const int nAttrib = ZNT_StringGetValue(3, nData, 3);
        range = {true, ZNT_StringGetValue(3, nData, 1), ZNT_StringGetValue(3, nData, 2)};
        if (nAttrib < 1 || nAttrib > kAttribRows)
        {
            ShowStatusFormat(kUnknownAttrib.c_str(), nAttrib - 1, range.nLow, range.nHigh);
            w.nQuestStep = QUEST_STEP_NOT_ACCEPTED;
            return;
        }
        pAttrib = &kAttribs[nAttrib - 1];
    }
    // Kinds 0, 1 and 2 become details 3, 4 and 9. Anything else becomes -1, which switches the
    // detail test off. The result is not used when pRow is set.
    const int nKindDetail = nIndex >= 0 && nIndex < 3 ? kKindDetails[nIndex] : -1;
    const KItemList& list = Me().m_ItemList;
    // Walks the linked list of used entries, starting from 0 and stopping when the next index is
    // no longer positive. The first match wins in list order, so a piece in a store can be taken
    // ahead of one in the bag.
    for (int i = list.m_UsedEntries.GetNext(0); i > 0; i = list.m_UsedEntries.GetNext(i))
    {
        const PlayerItem& entry = list.m_aEntries[i];
        // Keeps the index within the Item array before it is used below.
        if (entry.nIdx <= 0 || entry.nIdx >= MAX_ITEM)
            continue;
        const KItem& item = Item[entry.nIdx];
        if (!IsQuestItemCandidate(item, entry.nPlace))
            continue;
        const bool bMatch =
            pRow ? item.m_nDetailType == pRow->nDetail && item.m_nLevel == pRow->nLevel &&
                       item.m_nParticularType == pRow->nParticular
                 : (nKindDetail < 0 || item.m_nDetailType == nKindDetail) &&
                       HasAttribInRange(item, pAttrib->nAttrib, range);
        if (bMatch)
        {
            // Passes the position in the item list, not the index into Item, because
            // FoundQuestItem needs the entry's place as well.
            FoundQuestItem(i, pRow ? pRow->szName.c_str() : pAttrib->szName.c_str(), range.bSet);
            return;
        }
    }
    const char* pszName = pRow ? pRow->szName.c_str() : pAttrib->szName.c_str();
    // One setting decides both the message and the next step after a failed search: go on to the
    // unlimited chest, or drop back to not accepted.
    const bool bUnlimited = Value(APS_QUEST_UNLIMITED_CHEST) != 0;
    ShowStatusFormat(bUnlimited ? kNotFoundUnlimited.c_str() : kNotFound.c_str(), pszName);
    w.nQuestStep = bUnlimited ? QUEST_STEP_UNLIMITED_CHEST : QUEST_STEP_NOT_ACCEPTED;
}

// The item becomes the one to hand in, fetched from storage first when it lies there.
void KAutoPlay::FoundQuestItem(int nEntry, const char* pszName, bool bRange)
{
    KAutoPlayWork& w = m_Work;
    const PlayerItem& entry = Me().m_ItemList.m_aEntries[nEntry];
    // Index and place are recorded together before the step changes, so the step that follows has
    // both.
    w.nQuestItem = entry.nIdx;
    w.nQuestItemPlace = entry.nPlace;
    const int nData = Me().m_cTask.GetTaskValue(QUEST_TASK_DATA);
    // The bounds are read again from the task value instead of being passed in. They are unpacked
    // for a search by index too, but then bSet is false and they go unused.
    const KRange range = {bRange, ZNT_StringGetValue(3, nData, 1), ZNT_StringGetValue(3, nData, 2)};
    const int nChest = entry.nPlace - IP_STORE1;
    // A piece already in the bag goes straight to the hand in step; one from any other place goes
    // through the fetch step first.
    if (entry.nPlace == IP_BAG)
    {
        if (range.bSet)
            ShowStatusFormat(kFoundInBagRange.c_str(), pszName, range.nLow, range.nHigh);
        else
            ShowStatusFormat(kFoundInBag.c_str(), pszName);
        w.nQuestStep = QUEST_STEP_HAND_IN;
        return;
    }
    if (range.bSet)
        ShowStatusFormat(kFoundElsewhereRange.c_str(), pszName, range.nLow, range.nHigh, nChest);
    else
        ShowStatusFormat(kFoundElsewhere.c_str(), pszName, nChest);
    w.nQuestStep = QUEST_STEP_FETCH;
}
