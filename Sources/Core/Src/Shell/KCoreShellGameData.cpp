// The data queries of the core shell: the one read path through which the user interface copies
// what it shows out of the core. Every query reads the static tables; only the preview codes and
// the black-market text make (and free) items.
#include "KCoreShell.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "CoreNotify.h"
#include "CoreOperations.h"
#include "CoreQueryHelpers.h"
#include "Start/CoreSettings.h"
#include "GameDataCodes.h"
#include "GameDataQueries.h"
#include "GameDataRecords.h"
#include "GameTime.h"
#include "Item/KBuySell.h"
#include "Item/KInventory.h"
#include "Item/KItem.h"
#include "Item/KItemList.h"
#include "Item/KItemSet.h"
#include "Item/MagicAttribName.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Player/KPlayer.h"
#include "Player/KPlayerSet.h"
#include "KUiNpcRef.h"
#include "KUiObject.h"
#include "KUiSkillData.h"
#include "Item/MarketGoods.h"
#include "Npc/KStateNode.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillDesc.h"
#include "Skill/KSkillList.h"
#include "Skill/KSkillManager.h"
#include "StringFunctions.h"
#include "Tcvn3Text.h"
#include "TeamRecords.h"
#include "View/KOtherPlayerEquip.h"
#include "View/KOtherPlayerStall.h"

namespace
{
const int SKILL_ID_LIMIT = 2000;
const int SKILL_LEVEL_LIMIT = 60;
const int MARKET_ID_FIRST = 1500;    // genre 4 ids 1500..1514 name the black-market entries
const int WORN_ITEM_CONTAINER = UOC_EQUIPMENT;
const int SECONDS_PER_DAY = 86400;
// Cells 0..11 of the quick bar: the bound of the walk in FillShortcuts and of the slot check for
// GDC_SAME_DETAIL_COUNT.
const int QUICK_CELLS = 12;
const int TRADE_STATE_OPEN = 2;
// Genre and detail together pick the item whose count goes into the second word of
// GDC_TASK_61_AND_TOKENS.
const int TOKEN_GENRE = item_magicscript;
const int TOKEN_DETAIL = 3821;
const int kMaskDetail = 11;          // equipment of this detail type is a mask

// Both price formats take the number first and the seller second. MarketGoods passes the same
// arguments to whichever one it picks, so a change of order has to be made in both.
const auto kBlackMarketVan = KTcvn3Text(
    u8"Giá chợ đen: <color=yellow>%d vạn<color>\nNgười bán: <color=yellow>%s<color>\n\n");
const auto kBlackMarketXu = KTcvn3Text(
    u8"Giá chợ đen: <color=red>%d xu<color>\nNgười bán: <color=yellow>%s<color>\n\n");

KPlayer& Me()
{
    return Player[CLIENT_PLAYER_INDEX];
}

KItemList& MyItems()
{
    return Me().m_ItemList;
}

// Null while the player's index is outside 1..MAX_NPC-1, for example 0. The callers test for it
// and then leave their record untouched or count the value as 0.
KNpc* MyNpc()
{
    const int nIndex = Me().m_nIndex;
    return nIndex > 0 && nIndex < MAX_NPC ? &Npc[nIndex] : nullptr;
}

KSkill* CachedSkill(int nId, int nLevel)
{
    return g_SkillManager.GetCachedSkill(nId, nLevel);
}

// The object reference every item and skill code reads: the six words, and the container word
// that a KUiItemLocation carries (a KUiObject holds the caller's parameter there).
struct KObjectRef
{
    int nGenre;
    int nId;
    int nContainer;
};

// For the codes that use this, pOut is input: the caller puts the reference there and takes the
// result through p1. The three words are copied out, so the helpers work on their own values and
// not on the caller's memory.
KObjectRef ReadRef(const void* pOut)
{
    const KUiItemLocation& location = *static_cast<const KUiItemLocation*>(pOut);
    return {location.nGenre, location.nId, location.nContainer};
}

// A goods entry of the open shop page; null without a page row or goods there.
KItem* OpenShopGoods(int nEntry)
{
    const int nRow = g_BuySell.GetCurrentShopRow();
    if (nRow < 0)
        return nullptr;
    return g_BuySell.GetGoods(g_BuySell.GetGoodsIndex(nRow, nEntry));
}

// The item a reference names: item genres by index, goods of the open shop by their entry.
KItem* RefItem(const KObjectRef& ref)
{
    // Item genres carry an index into the item table, while UOG_GOODS carries an entry of the shop
    // row that is open now. The same goods reference can therefore name another item once a
    // different row is open. Skill and money genres give null.
    switch (ref.nGenre)
    {
    case UOG_ITEM:
    case UOG_QUICK_ITEM:
    case UOG_STALL_ITEM:
    case UOG_VIEWED_EQUIP:
    case UOG_TABLE_ITEM:
        return g_GameDataItem(ref.nId);
    case UOG_GOODS:
        return OpenShopGoods(ref.nId);
    default:
        return nullptr;
    }
}

bool IsSkillGenre(int nGenre)
{
    return nGenre == UOG_SKILL || nGenre == UOG_SKILL_LISTED || nGenre == UOG_SKILL_HELD || nGenre == UOG_SKILL_HAND;
}

// The size is the full size of the destination, terminator included, as the sizeof arguments of
// the callers show; g_StrCpyLen wants it last.
void CopyText(char* pszTo, int nSize, const char* pszFrom)
{
    g_StrCpyLen(pszTo, pszFrom, nSize);
}

// Clears genre and id alone. Position and size keep whatever the caller's buffer held, so a reader
// has to test the id before using them.
void EmptyEntry(KUiObjectEntry& entry)
{
    entry.nGenre = 0;
    entry.nId = 0;
}

// Prices are worked out in long long and brought back here: 3000000000 becomes 2147483647 instead
// of wrapping to a negative number.
int ClampInt(long long n)
{
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

// ---- Texts and images (codes 1 to 4) ----

// A skill's tooltip at the level the player uses it (0 while it is not learned); the held and hand
// skills get the short form.
void SkillTip(const KObjectRef& ref, char* pszText)
{
    // The bounds come before the cache lookup. Returning here leaves the empty text that
    // ObjectText has already written.
    if (ref.nId < 1 || ref.nId > SKILL_ID_LIMIT)
        return;
    // The level-1 object only proves that the skill exists and has a style of 0..3; the text
    // itself is made by g_GetSkillDesc from the id and the level.
    const KSkill* pSkill = CachedSkill(ref.nId, 1);
    if (!pSkill || pSkill->GetSkillStyle() < 0 || pSkill->GetSkillStyle() > 3)
        return;
    const KNpc* pNpc = MyNpc();
    // GetLevel decides whether the skill is learned, GetCurrentLevel gives the level shown. With
    // GetLevel at 0 the tip is made for level 0, whatever GetCurrentLevel would say.
    const int nLevel = pNpc && pNpc->m_SkillList.GetLevel(ref.nId) > 0 ? pNpc->m_SkillList.GetCurrentLevel(ref.nId) : 0;
    const bool bFull = ref.nGenre != UOG_SKILL_HELD && ref.nGenre != UOG_SKILL_HAND;
    g_GetSkillDesc(ref.nId, nLevel, pszText, Me().m_nIndex, bFull, GDC_TIP_TEXT_SIZE);
}

// The return value is 0 on every path; the answer is the text alone, and an empty text means there
// is nothing to show. pszText has to hold GDC_TIP_TEXT_SIZE bytes.
int ObjectText(unsigned uCode, const KObjectRef& ref, char* pszText)
{
    // Terminated first, so that each early return below leaves an empty string and not the
    // caller's old text.
    pszText[0] = 0;
    if (IsSkillGenre(ref.nGenre))
    {
        if (uCode == GDC_OBJECT_TIP)
            SkillTip(ref, pszText);
        return 0;
    }
    const bool bFull = uCode != GDC_OBJECT_TIP;
    // This test precedes RefItem, so an id from 1500 up is not looked up in the item table: 1503
    // gives market entry 3, and an id past the last entry gives an empty text. The text was
    // composed by MarketGoods, so GDC_MARKET_GOODS has to be asked for that entry beforehand.
    if (ref.nGenre == UOG_ITEM && ref.nId >= MARKET_ID_FIRST)
    {
        const int nEntry = ref.nId - MARKET_ID_FIRST;
        if (nEntry < UI_MARKET_ENTRY_COUNT)
            CopyText(pszText, GDC_TIP_TEXT_SIZE, g_MarketGoods[nEntry].szText);
        return 0;
    }
    const KItem* pItem = RefItem(ref);
    if (!pItem)
        return 0;
    // The genre decides how much is told. UOG_TABLE_ITEM does resolve to an item in RefItem, yet
    // it falls to the default here and its text stays empty.
    switch (ref.nGenre)
    {
    case UOG_ITEM:
    {
        // The counts of active attributes are asked of the item list for a worn item only; an item
        // lying elsewhere is described with 0 for both.
        const bool bWorn = ref.nContainer == WORN_ITEM_CONTAINER;
        const int nActive = bWorn ? MyItems().GetActiveAttribNum(ref.nId) : 0;
        const int nGoldActive = bWorn ? MyItems().GetGoldActiveAttribNum(ref.nId) : 0;
        pItem->GetDesc(pszText, GDC_TIP_TEXT_SIZE, bFull, bFull, nActive, nGoldActive, false, false, false);
        break;
    }
    case UOG_GOODS:
        pItem->GetDesc(pszText, GDC_TIP_TEXT_SIZE, bFull, false, 0, 0, false, false, false);
        break;
    // These two genres have a short tip and no full one: with the full codes the text stays empty.
    case UOG_QUICK_ITEM:
    case UOG_VIEWED_EQUIP:
        if (!bFull)
            pItem->GetDesc(pszText, GDC_TIP_TEXT_SIZE, false, false, 0, 0, false, false, false);
        break;
    // A stall item is described in full even when the short tip was asked for; bFull is not
    // consulted.
    case UOG_STALL_ITEM:
        pItem->GetDesc(pszText, GDC_TIP_TEXT_SIZE, true, true, 0, 0, false, false, false);
        break;
    default:
        break;
    }
    return 0;
}

// Both ranges include their ends. ObjectImage builds a file name from the number for these
// details, so a detail added here needs a sprite under that name.
bool IsSkinDetail(int nDetail)
{
    return (nDetail >= 2901 && nDetail <= 2955) || (nDetail >= 1980 && nDetail <= 2006);
}

// The small variant of a sprite ("_s.spr") is never handed out: its name ends in ".spr" instead.
void DropSmallSpriteEnding(char* pszFile)
{
    static const char kSmall[] = "_s.spr";
    const size_t nLength = std::strlen(pszFile);
    // sizeof counts the terminator, so this is 7 - 1 = 6.
    const size_t nEnding = sizeof(kSmall) - 1;
    // The move copies ".spr" with its terminator, 5 bytes, over the ending: "icon_s.spr" has
    // length 10, the copy lands at offset 4 and leaves "icon.spr". The length test keeps the
    // offset from going below 0 for names shorter than the ending.
    if (nLength >= nEnding && std::strcmp(pszFile + nLength - nEnding, kSmall) == 0)
        std::memmove(pszFile + nLength - nEnding, kSmall + 2, nEnding - 1);
}

// The NPC template a mask turns its wearer into: column 2 of its particular type's row (the
// particular type is the server's; outside the table the first template).
int MaskLook(int nParticular)
{
    // Type 0 reads row 2 and type 5 reads row 7. The 0 set here is what comes back for a type
    // outside the bounds below.
    int nTemplate = 0;
    if (nParticular >= 0 && nParticular <= g_MaskChangeRes.GetHeight())
        g_MaskChangeRes.GetInteger(nParticular + 2, 2, 0, &nTemplate);
    return nTemplate;
}

// Tries the sources in order: a built or mask name for special items, then the item's own image,
// or the icon for a skill. Returns 1 only when a name was found, so the caller need not look at
// the text to tell.
int ObjectImage(const KObjectRef& ref, char* pszFile)
{
    pszFile[0] = 0;
    if (const KItem* pItem = RefItem(ref))
    {
        // For a non-equipment item the name comes from its numbers: genre 6 with detail 2901 gives
        // \spr\skin\6\2901.spr. The equipment test matters because the detail numbers of equipment
        // are a separate series, in which kMaskDetail is looked up.
        if (pItem->m_nGenre != item_equip && IsSkinDetail(pItem->m_nDetailType))
            std::snprintf(pszFile, GDC_IMAGE_NAME_SIZE, "\\spr\\skin\\%d\\%d.spr", pItem->m_nGenre,
                          pItem->m_nDetailType);
        else if (pItem->m_nGenre == item_equip && pItem->m_nDetailType == kMaskDetail)
            KNpc::GetMaskImage(MaskLook(pItem->m_nParticularType), pszFile, GDC_IMAGE_NAME_SIZE);
        // Catches ordinary items and also a mask for which GetMaskImage left the name empty.
        if (!pszFile[0])
            CopyText(pszFile, GDC_IMAGE_NAME_SIZE, pItem->m_szImage);
    }
    else if (ref.nGenre == UOG_SKILL_LISTED || ref.nGenre == UOG_SKILL_HELD || ref.nGenre == UOG_SKILL_HAND)
    {
        // UOG_SKILL is not among the genres that lead here, although it has a tip; its image query
        // ends with an empty name and 0.
        if (const KSkill* pSkill = ref.nId >= 1 && ref.nId <= SKILL_ID_LIMIT ? CachedSkill(ref.nId, 1) : nullptr)
            pSkill->GetDrawnIconFile(pszFile);
    }
    // Ends the name inside the buffer whichever source wrote it, because DropSmallSpriteEnding
    // measures it with strlen.
    pszFile[GDC_IMAGE_NAME_SIZE - 1] = 0;
    if (!pszFile[0])
        return 0;
    DropSmallSpriteEnding(pszFile);
    return 1;
}

// ---- Records of NPCs and the player (codes 9, 10, 14, 37, 61, 70) ----

void RankTitle(int nRank, char* pszOut, int nSize)
{
    // Rank 0 has no title, and a rank without a row gets the default "" from the lookup. The
    // section name is the rank in decimal: rank 12 reads RANKSTR under "12".
    pszOut[0] = 0;
    if (nRank == 0)
        return;
    char szRow[16];
    std::snprintf(szRow, sizeof(szRow), "%d", nRank);
    g_RankSetting.GetString(szRow, "RANKSTR", "", pszOut, nSize);
    pszOut[nSize - 1] = 0;
}

// Id 0 stands for the client's own player, whose table index is taken directly; another id is a
// server id that SearchID turns into an index. The caller learns of a failed search only by the
// fields that stay as they were.
void FillNpcBaseInfo(KUiNpcBaseInfo& info, intptr_t nNpcId)
{
    const bool bPlayer = nNpcId == 0;
    const int nIndex = bPlayer ? Me().m_nIndex : NpcSet.SearchID(static_cast<std::uint32_t>(nNpcId));
    // Written before the index is checked, so these four fields hold their neutral values even if
    // the NPC is not found. For the own player they are filled further down instead.
    if (!bPlayer)
    {
        info.nMessengerId = -1;
        info.nChatRoomId = -1;
        info.nWorldRank = 0;
        info.nFactionRank = 0;
    }
    if (nIndex <= 0 || nIndex >= MAX_NPC)
        return;
    const KNpc& npc = Npc[nIndex];
    CopyText(info.szName, sizeof(info.szName), npc.m_szName);
    CopyText(info.szTongName, sizeof(info.szTongName), npc.m_szTongName);
    info.szSecondName[0] = 0;
    RankTitle(npc.m_nRank, info.szRankTitle, sizeof(info.szRankTitle));
    // FillTargetInfo reads the faction id from the same field; the two have to stay alike or the
    // target bar and the base record would disagree.
    info.nFactionId = npc.m_nLastHit;
    // These values belong to the client's player (the data on Me() exists for no other NPC), hence
    // the neutral values above for the rest.
    if (bPlayer)
    {
        info.nMessengerId = npc.m_nNpcDataValue;
        info.nChatRoomId = Me().m_cChatRoom.m_nRoomId;
        info.nWorldRank = Me().m_nDataValue[0];
        const KFlaggedValue pair = {Me().m_nSpecialPair[0], Me().m_nSpecialPair[1]};
        info.nFactionRank = g_GetFlaggedValue(&pair);
    }
    info.uTongId = static_cast<unsigned>(npc.m_nTongId);
    info.nTongValue4 = npc.m_bInTong;
    info.nTongValue2 = npc.m_nTongRank;
    info.nTongValue3 = npc.m_nTongIcon;
    info.nRebirthCount = npc.m_btTransLife;
    info.bNotPlayer = npc.m_nKind != kind_player;
}

// Without an NPC the record is left as the caller passed it, with no sign of failure, so the
// caller should clear it beforehand.
void FillRuntimeInfo(KUiPlayerRuntimeInfo& info)
{
    const KNpc* pNpc = MyNpc();
    if (!pNpc)
        return;
    info.nLifeMax = pNpc->m_nCurLifeMax;
    info.nLife = pNpc->m_nCurLife;
    info.nManaMax = pNpc->m_nCurManaMax;
    info.nMana = pNpc->m_nCurMana;
    info.nStaminaMax = pNpc->m_nCurStaminaMax;
    info.nStamina = pNpc->m_nCurStamina;
    info.nExpNeeded = Me().m_nNextLevelExp;
    info.nExp = Me().m_nExp;
    info.nExpNeededAgain = Me().m_nNextLevelExp;
    // Independent bits that can be set together: running on a horse gives URS_RUNNING |
    // URS_RIDING. Sitting is judged by the current action, and riding needs m_bRideHorse to be
    // exactly 1.
    info.btStateFlags = static_cast<unsigned char>((Me().m_RunStatus ? URS_RUNNING : 0) |
                                                   (pNpc->m_nAction == NPC_ACTION_SIT ? URS_SITTING : 0) |
                                                   (pNpc->m_bRideHorse == 1 ? URS_RIDING : 0));
    info.nExpEnhanceP = pNpc->GetMagicAttribValue(magic_expenhance_p);
    info.nExpEnhanceS = pNpc->GetMagicAttribValue(magic_expenhance_s);
}

void FillShortcuts(KUiShortcutSet& set)
{
    // Zeroing first is what makes an empty cell readable as genre 0 and id 0; the loop writes only
    // the cells that hold an item.
    std::memset(&set, 0, sizeof(set));
    const KInventory& bar = MyItems().m_aRooms[room_immediacy];
    for (int nCell = 0; nCell < QUICK_CELLS; ++nCell)
    {
        // The quick bar is the top row of its room, so the cell number is the x position and y
        // stays 0.
        const int nIndex = bar.FindItem(nCell, 0);
        if (nIndex > 0)
            set.Cells[nCell] = {UOG_ITEM, nIndex};
    }
    // The two skill cells are written without a test, so with no skill chosen the genre is still
    // UOG_SKILL_HAND and only the id is 0.
    set.Cells[UI_SHORTCUT_LEFT_SKILL] = {UOG_SKILL_HAND, Me().m_nLeftSkill};
    set.Cells[UI_SHORTCUT_RIGHT_SKILL] = {UOG_SKILL_HAND, Me().m_nRightSkill};
}

void FillTargetInfo(KUiTargetInfo& info, intptr_t p1)
{
    // The NPC with the selection ring comes before the caller's, so that the target bar follows it.
    const int nFocus = Me().m_nSelectedTarget;
    // With a ring on NPC 12 and a caller's 30 the record describes 12; without a ring it describes
    // 30. A ring index outside the table ends below with an untouched record and does not fall
    // back to the caller's.
    const intptr_t nIndex = nFocus ? nFocus : p1;
    if (nIndex < 1 || nIndex >= MAX_NPC)
        return;
    const KNpc& npc = Npc[nIndex];
    info.nNpcIndex = static_cast<int>(nIndex);
    info.btKind = static_cast<unsigned char>(npc.m_nKind);
    info.nFactionId = npc.m_nLastHit;
    CopyText(info.szName, sizeof(info.szName), npc.m_szName);
    CopyText(info.szSecondName, sizeof(info.szSecondName), npc.m_szTitle);
    info.nSeries = npc.m_nSeries;
    info.nLevel = npc.m_nLevel;
    info.nLife = npc.m_nCurLife;
    info.nLifeMax = npc.m_nCurLifeMax;
    info.nMana = npc.m_nCurMana;
    info.nManaMax = npc.m_nCurManaMax;
    // Lets the caller tell the cases apart: 0 means that the record describes the NPC it asked
    // for, another value is the ringed one.
    info.nFocusIndex = nFocus;
}

// Copies the states of the player's NPC into parallel arrays. No count is returned and the entries
// behind the last one are not cleared, so the caller has to zero the list first to find its end.
void FillStateList(KUiStateList& list, intptr_t nCapacity)
{
    const KNpc* pNpc = MyNpc();
    if (!pNpc)
        return;
    // The smaller of the caller's capacity and the array size; a capacity of 0 or less copies
    // nothing.
    const int nRoom = nCapacity < UI_STATE_LIST_SIZE ? static_cast<int>(nCapacity) : UI_STATE_LIST_SIZE;
    int k = 0;
    // k advances only for a state that is kept, so the output has no gaps where the filters below
    // skip one.
    for (const KNode* pNode = pNpc->m_StateList.GetHead(); pNode && k < nRoom; pNode = pNode->GetNext())
    {
        const KStateNode& state = *static_cast<const KStateNode*>(pNode);
        // Tested before the cache lookup, which is keyed by these two numbers.
        if (state.m_nSkillId < 1 || state.m_nSkillId > 1999 || state.m_nLevel < 1 || state.m_nLevel > 59)
            continue;
        const KSkill* pSkill = CachedSkill(state.m_nSkillId, state.m_nLevel);
        // Only skills of style 0 and 2 appear in the list; a state of another style is passed over
        // and takes no entry.
        if (!pSkill || (pSkill->GetSkillStyle() != 0 && pSkill->GetSkillStyle() != 2))
            continue;
        list.nId[k] = state.m_nSkillId;
        list.nLevel[k] = state.m_nLevel;
        // For these two ids the third column is not the state's time but a value kept on the NPC.
        const bool bPlayerValue = state.m_nSkillId == 1976 || state.m_nSkillId == 1883;
        list.nRemaining[k] = bPlayerValue ? pNpc->GetExtraValue(1) : state.m_nTime;
        ++k;
    }
}

// ---- Listings (codes 18..25, 42, 44, 45, 57..59, 66, 92) ----

// The place each room listing walks and the room whose money heads it (-1 none).
bool ListingPlace(unsigned uCode, int* pnPlace, int* pnMoneyRoom)
{
    *pnMoneyRoom = -1;
    switch (uCode)
    {
    case GDC_BAG_ITEMS:
        *pnPlace = IP_BAG;
        return true;
    case GDC_EXTRA_BAG_ITEMS:
        *pnPlace = IP_EXTRABAG;
        *pnMoneyRoom = room_extrabag;
        return true;
    case GDC_GIVE_BOX_ITEMS:
        *pnPlace = IP_GIVEBOX;
        return true;
    case GDC_SMALL_BOX_ITEMS:
        *pnPlace = IP_SMALLBOX;
        return true;
    default:
        // The six stores are mapped by distance: GDC_STORE1_ITEMS + 2 gives IP_STORE1 + 2. Both
        // series have to stay consecutive and in the same order. Each store shows the money of the
        // one repository room.
        if (uCode < GDC_STORE1_ITEMS || uCode > GDC_STORE6_ITEMS)
            return false;
        *pnPlace = IP_STORE1 + static_cast<int>(uCode - GDC_STORE1_ITEMS);
        *pnMoneyRoom = room_repository;
        return true;
    }
}

// Works in two modes: with a null buffer it counts the whole place, with a buffer it writes at
// most nCapacity entries and returns how many were written. The result of ListingPlace is not
// needed, since GetGameData sends just the codes it knows.
int RoomListing(unsigned uCode, KUiObjectEntry* pOut, intptr_t nCapacity)
{
    int nPlace = 0, nMoneyRoom = -1;
    ListingPlace(uCode, &nPlace, &nMoneyRoom);
    int nCount = 0;
    // The limit applies only when there is a buffer, which is what lets the null call count past
    // any capacity.
    const auto room = [&]() { return !pOut || nCount < nCapacity; };
    // Money takes the first entry and counts as one: an extra bag with 3 items gives 4. Only genre
    // and id are set in it, so its position and size mean nothing.
    if (nMoneyRoom >= 0 && room())
    {
        if (pOut)
        {
            pOut[nCount].nGenre = UOG_MONEY;
            pOut[nCount].nId = MyItems().GetMoney(nMoneyRoom);
        }
        ++nCount;
    }
    // GetNextItem takes no argument, so the position of the walk is kept by the list itself; code
    // in this loop must not start another walk. An element with index 0 ends the walk like a null
    // one.
    for (PlayerItem* p = MyItems().GetFirstItem(); p && p->nIdx && room(); p = MyItems().GetNextItem())
    {
        if (p->nPlace != nPlace || !g_GameDataItem(p->nIdx))
            continue;
        if (pOut)
            g_FillItemEntry(pOut[nCount], UOG_ITEM, p->nIdx, p->nX, p->nY);
        ++nCount;
    }
    return nCount;
}

// The kind words that the give-box kinds and the item information share.
template <typename Info>
void FillKind(Info& info, int nIndex)
{
    // The index is used unchecked, so callers pass it through g_GameDataItem first. The template
    // serves two record types that merely share these field names.
    const KItem& item = Item[nIndex];
    info.nIndex = nIndex;
    info.nNature = item.m_nNature;
    info.nGenre = item.m_nGenre;
    info.nDetail = item.m_nDetailType;
    info.nParticular = item.m_nParticularType;
    info.nLevel = item.m_nLevel;
    info.nSeries = item.m_nSeries;
    // An item that cannot stack counts as 1 whatever its stack field holds, the same rule as
    // GDC_STACK_COUNT.
    info.nStack = item.m_nMaxStack <= 1 ? 1 : item.m_nStackCount;
    info.nLock = item.m_sLockState != 0;
}

int GiveBoxKinds(KUiItemKindInfo* pOut, intptr_t nCapacity)
{
    int nCount = 0;
    // Unlike RoomListing this has no counting mode: the buffer is required, and GetGameData
    // answers 0 for a null one before coming here.
    for (PlayerItem* p = MyItems().GetFirstItem(); p && p->nIdx && nCount < nCapacity; p = MyItems().GetNextItem())
    {
        if (p->nPlace != IP_GIVEBOX || !g_GameDataItem(p->nIdx))
            continue;
        KUiItemKindInfo& info = pOut[nCount++];
        FillKind(info, p->nIdx);
        info.nReserved = 0;
    }
    return nCount;
}

// The place a UI equipment slot shows.
int PlaceOfUiSlot(int nSlot)
{
    // Slots 0..9 go through the table, from 10 on the slot number is the place number. Nothing
    // stops a negative slot here, so CannotEquip checks its range before the call.
    return nSlot < 10 ? g_UiSlotToEquipPlace[nSlot] : nSlot;
}

// The 27 equipment places by UI slot: the slot whose place holds the item.
int EquipmentListing(KUiObjectEntry* pOut, int nGenre, int (*pfnItemAt)(int nPlace))
{
    // The function pointer lets the player's own equipment and that of the viewed player share
    // this walk. Each slot gets an entry, filled or emptied, so the buffer must hold
    // UI_EQUIP_SLOT_COUNT entries; nY carries the slot number.
    for (int nSlot = 0; nSlot < UI_EQUIP_SLOT_COUNT; ++nSlot)
    {
        const int nIndex = pfnItemAt(PlaceOfUiSlot(nSlot));
        if (g_GameDataItem(nIndex))
            g_FillItemEntry(pOut[nSlot], nGenre, nIndex, 0, nSlot);
        else
            EmptyEntry(pOut[nSlot]);
    }
    // The number of slots, not of items worn; an unequipped player gives the same result.
    return UI_EQUIP_SLOT_COUNT;
}

int SlotListing(KUiObjectEntry* pOut, const int* pnSlots, int nSlots)
{
    // Same form as the equipment listing: one entry for each slot with its number in nY, and the
    // slot count as the result even when the slots are empty.
    for (int nSlot = 0; nSlot < nSlots; ++nSlot)
    {
        if (g_GameDataItem(pnSlots[nSlot]))
            g_FillItemEntry(pOut[nSlot], UOG_ITEM, pnSlots[nSlot], 0, nSlot);
        else
            EmptyEntry(pOut[nSlot]);
    }
    return nSlots;
}

bool ExpiresWithin(const KItem& item, intptr_t nDays)
{
    // 0 marks an item without an expiry; without this test it would look long expired and be
    // listed.
    if (item.m_nExpireTime == 0)
        return false;
    const long long nLeft = static_cast<long long>(item.m_nExpireTime) - ZNT_GetCurSec();
    // Whole days, rounded towards zero: with 36 hours left, 129600 / 86400 = 1, which is within 2
    // days but not within 1. An item just past its time gives 0 and so is within 1 day too.
    return nLeft / SECONDS_PER_DAY < nDays;
}

// Every listed item that expires within the days, at most nCapacity of them (all with a null out).
int ExpiringItems(KUiObjectEntry* pOut, intptr_t nDays, int nCapacity)
{
    int nCount = 0;
    for (PlayerItem* p = MyItems().GetFirstItem(); p && p->nIdx; p = MyItems().GetNextItem())
    {
        // The capacity counts only with a buffer; GDC_ANY_EXPIRING passes null and a capacity of 0
        // and still gets the full count.
        if (pOut && nCount >= nCapacity)
            break;
        const KItem* pItem = g_GameDataItem(p->nIdx);
        if (!pItem || !ExpiresWithin(*pItem, nDays))
            continue;
        // The expiry time travels in nY in place of a cell position, so these entries cannot be
        // used to place an item in a grid.
        if (pOut)
            g_FillItemEntry(pOut[nCount], UOG_ITEM, p->nIdx, 0, pItem->m_nExpireTime);
        ++nCount;
    }
    return nCount;
}

// ---- Shops, trade and repair (codes 27, 28, 29) ----

// Code 27 is slot 70 on the open page: the count, and with a buffer the page layout.
int ShopPages(KUiShopPageEntry* pOut)
{
    const int nPage = Me().m_BuyInfo.nCurrentPage;
    // A null buffer asks for the count alone, and a count of 0 ends the query before the page grid
    // is needed.
    const int nCount = g_CoreShell.GetShopPageLayout(nPage, nullptr, 0);
    if (!pOut || !nCount)
        return nCount;
    // Without a grid the filling call gives 0 although the counting call gave more, so the caller
    // has to go by the result of the call that had the buffer.
    if (!g_BuySell.GetPageGrid())
        return 0;
    g_CoreShell.GetShopPageLayout(nPage, pOut, 0);
    return nCount;
}

// A percentage added to prices by TradeInfo and RepairInfo; 0 leaves them unchanged when the
// player has no NPC.
int PriceLevel()
{
    const KNpc* pNpc = MyNpc();
    return pNpc ? pNpc->GetPriceLevel() : 0;
}

int TradeInfo(const KObjectRef& ref, KUiItemTradeInfo& info)
{
    // While the item list is locked for an operation no price is given, and the record stays as it
    // was.
    if (MyItems().m_nOperationLock)
        return 0;
    const int nMode = Me().m_BuyInfo.nShopMode;
    // The stall price is the one listed on the item: no price level is added, and nBasePrice is
    // not written in this branch.
    if (ref.nGenre == UOG_STALL_ITEM)
    {
        const KItem* pItem = ref.nId ? g_GameDataItem(ref.nId) : nullptr;
        if (!pItem)
            return 0;
        info.nNature = pItem->m_nNature;
        info.btPriceByte = 0;
        info.nShopMode = nMode;
        info.nPrice = pItem->m_nListedPrice;
        info.nGenre = pItem->m_nGenre;
        info.nDetailType = pItem->m_nDetailType;
        CopyText(info.szName, sizeof(info.szName), pItem->m_szName);
        return 1;
    }
    // Id 0 is refused for an item, where it means none, but allowed for goods, whose entries are
    // looked up in the open shop row.
    if ((ref.nGenre != UOG_ITEM && ref.nGenre != UOG_GOODS) || (ref.nGenre == UOG_ITEM && !ref.nId))
        return 0;
    const KItem* pItem = RefItem(ref);
    if (!pItem)
        return 0;
    info.nNature = pItem->m_nNature;
    info.nBasePrice = pItem->m_nPrice;
    long long nPrice = pItem->GetSalePrice();
    // For goods shown in the shop the item's current price wins if it is above 0, otherwise its
    // plain price; elsewhere the price is what GetSalePrice gives.
    if (ref.nContainer == UOC_SHOP)
        nPrice = pItem->m_nCurPrice > 0 ? pItem->m_nCurPrice : pItem->m_nPrice;
    // The level is applied in whole numbers and only for the two money modes: 1000 at level 20
    // becomes 1200, and 99 at level 5 becomes 103, because 495 / 100 is cut to 4.
    if (nMode == CUR_MONEY || nMode == CUR_MONEY_VAN)
        nPrice += nPrice * PriceLevel() / 100;
    info.nPrice = ClampInt(nPrice);
    info.btPriceByte = pItem->m_btReserved;
    CopyText(info.szName, sizeof(info.szName), pItem->m_szName);
    info.nShopMode = nMode;
    info.nGenre = pItem->m_nGenre;
    info.nDetailType = pItem->m_nDetailType;
    return 1;
}

// The price is filled in whether or not the item needs repair; the return value says if it does. A
// result of 0 can thus come with a full record, or with an untouched one when the reference names
// no item.
int RepairInfo(const KObjectRef& ref, KUiItemTradeInfo& info)
{
    const KItem* pItem = ref.nGenre == UOG_ITEM && ref.nId && ref.nContainer != UOC_SHOP ? g_GameDataItem(ref.nId)
                                                                                          : nullptr;
    if (!pItem)
        return 0;
    const long long nBase = pItem->GetRepairPrice();
    info.nNature = pItem->m_nNature;
    info.btPriceByte = 0;
    info.nShopMode = Me().m_BuyInfo.nShopMode;
    info.nPrice = ClampInt(nBase + nBase * PriceLevel() / 100);
    info.nGenre = pItem->m_nGenre;
    info.nDetailType = pItem->m_nDetailType;
    CopyText(info.szName, sizeof(info.szName), pItem->m_szName);
    return pItem->NeedsRepair() ? 1 : 0;
}

// ---- Equipping (code 38) ----

int CannotEquipAnswer(KItem* pItem, int nPlace)
{
    // Answers 0 when nothing speaks against equipping, 1 when the item list refuses and 3 when the
    // item has expired. A null or non-equipment item also gives 0, so 0 does not prove that it can
    // be worn. Expiry is tested first and hides the other reason.
    if (!pItem || pItem->m_nGenre != item_equip)
        return 0;
    if (pItem->IsExpired())
        return 3;
    return MyItems().CanEquip(pItem, nPlace, 0) ? 0 : 1;
}

int CannotEquip(const KObjectRef& ref, intptr_t p1)
{
    // With p1 at 0 the question is about equipping as such and place -1 is handed on; otherwise
    // the container word of the reference is read as a UI slot and that one place is tested.
    if (p1 == 0)
    {
        switch (ref.nGenre)
        {
        case UOG_ITEM:
        case UOG_STALL_ITEM:
        case UOG_VIEWED_EQUIP:
        case UOG_GOODS:
            return CannotEquipAnswer(RefItem(ref), -1);
        default:
            return 0;
        }
    }
    // Keeps the slot within the range that PlaceOfUiSlot can look up.
    if (ref.nContainer < 0 || ref.nContainer >= UI_EQUIP_SLOT_COUNT)
        return 0;
    const bool bGenre = ref.nGenre == UOG_ITEM || ref.nGenre == UOG_GOODS || ref.nGenre == UOG_STALL_ITEM ||
                        ref.nGenre == UOG_VIEWED_EQUIP || ref.nId < MAX_ITEM;
    if (!bGenre)
        return 0;
    return CannotEquipAnswer(g_GameDataItem(ref.nId), PlaceOfUiSlot(ref.nContainer));
}

// ---- Items by index (codes 48..51, 68, 77, 78, 101) ----

void FillItemInfo(KUiItemInfo& info, int nIndex)
{
    FillKind(info, nIndex);
    const KItem& item = Item[nIndex];
    // Two 16-bit luck values share one int, the first in the low half: 5 and 3 give 5 + 3 * 65536
    // = 196613. The unsigned cast keeps the shift from running into the sign bit.
    info.nLuck = static_cast<int>(item.m_wLuck[0] | static_cast<unsigned>(item.m_wLuck[1]) << 16);
    // Just the first value of each attribute is passed on; the record has no room for the other
    // two.
    for (int k = 0; k < 6; ++k)
    {
        info.nAttribId[k] = item.m_aryMagicAttrib[k].nAttribType;
        info.nAttribValue[k] = item.m_aryMagicAttrib[k].nValue[0];
    }
}

// Applies to details 17..26 and answers 0 for others. The sum is capped at 20, so 15 and 9 give
// 20.
int LuckSum(const KObjectRef& ref)
{
    const KItem* pItem = RefItem(ref);
    if (!pItem || pItem->m_nDetailType < 17 || pItem->m_nDetailType > 26)
        return 0;
    const int nSum = pItem->m_wLuck[0] + pItem->m_wLuck[1];
    return nSum > 20 ? 20 : nSum;
}

// ---- The black market (code 69) ----

// The introduction without its tags: "<" up to the next ">" goes; a "<" that no ">" closes stays
// with the rest of the text.
void StripTags(char* pszOut, int nSize, const char* pszIntro)
{
    // n counts written characters only, so tags use up no room in the output, and the bound nSize
    // - 1 leaves a byte for the terminator. "<color=red>Sword<color>" gives "Sword", while "a<b"
    // stays whole.
    int n = 0;
    for (const char* p = pszIntro; *p && n < nSize - 1;)
    {
        if (*p == '<')
            if (const char* pEnd = std::strchr(p, '>'))
            {
                p = pEnd + 1;
                continue;
            }
        pszOut[n++] = *p++;
    }
    pszOut[n] = 0;
}

// Used twice by MarketGoods: before the entry's own attributes go in, so that none from creation
// remain, and again before the item is given back.
void ClearMagic(KItem& item)
{
    std::memset(item.m_aryMagicLevel, 0, sizeof(item.m_aryMagicLevel));
    std::memset(item.m_aryMagicParam, 0, sizeof(item.m_aryMagicParam));
    std::memset(item.m_aryMagicAttrib, 0, sizeof(item.m_aryMagicAttrib));
}

// Creates a temporary item from the entry, reads name, image, size and description off it and
// removes it again. It fills two targets: the caller's record, and the entry's szText, which
// ObjectText returns later. The result is 0 in each case, so the caller judges by the record.
int MarketGoods(KUiMarketGoodsInfo& info, intptr_t nEntry)
{
    if (nEntry < 0 || nEntry >= UI_MARKET_ENTRY_COUNT)
        return 0;
    KMarketGoods& goods = g_MarketGoods[nEntry];
    // Emptied before anything can fail, so that a later tip query shows nothing instead of a text
    // from an earlier call.
    goods.szText[0] = 0;
    // Only the low byte counts: 300 becomes 44. The same cut value goes to the record and to the
    // item, so the two agree.
    const int nStack = goods.nStack & 0xFF;
    info.btStack = static_cast<unsigned char>(nStack);
    // A size of 1 by 1 stands until a real item supplies its own, so the record has a usable size
    // even if no item can be made.
    info.nWidth = 1;
    info.nHeight = 1;
    const int nIndex = g_ItemSet.Add(goods.nNature, goods.nGenre, goods.nSeries, goods.nLevel, goods.nLuck,
                                     goods.nDetail, goods.nParticular, nullptr, 0, 0);
    // Index 0 means that no item was created, so there is nothing to remove on this path. From
    // here on each path has to reach the Remove call below, or the slot stays taken.
    if (!nIndex)
        return 0;
    KItem& item = Item[nIndex];
    ClearMagic(item);
    for (int k = 0; k < 6; ++k)
    {
        // Each pair goes to three places. The parameter array takes only the low 16 bits of the
        // value, while the attribute itself takes it whole, followed by -1 and 0.
        const int a = goods.Attrib[k].nId, b = goods.Attrib[k].nValue;
        item.m_aryMagicLevel[k] = a;
        item.m_aryMagicParam[k] = b & 0xFFFF;
        item.m_aryMagicAttrib[k] = {a, {b, -1, 0}};
    }
    // Copied to a local buffer before the tags are stripped, so the tags count towards these 256
    // bytes though not towards the caller's field.
    char szIntro[256];
    CopyText(szIntro, sizeof(szIntro), item.m_szIntro);
    StripTags(info.szIntro, sizeof(info.szIntro), szIntro);
    CopyText(info.szName, sizeof(info.szName), item.m_szName);
    CopyText(info.szImage, sizeof(info.szImage), item.m_szImage);
    info.nWidth = item.m_nWidth;
    info.nHeight = item.m_nHeight;
    if (nStack > 1)
        item.SetStack(nStack);
    item.GetDesc(goods.szText, sizeof(goods.szText), false, false, 0, 0, true, true, false);
    // The price lines go behind the description, in whatever room it has left.
    const size_t nUsed = std::strlen(goods.szText);
    // The sign selects the currency: above 0 the price is in the first format, otherwise its
    // amount is shown in the second, so -50 reads 50. INT_MIN has no positive counterpart in an
    // int and is shown as INT_MAX.
    const int nPrice = goods.nPrice > 0 ? goods.nPrice : goods.nPrice == INT_MIN ? INT_MAX : -goods.nPrice;
    // One byte longer than the field, so that a seller name that fills the field completely still
    // has room for a terminator.
    char szSeller[sizeof(goods.szSeller) + 1];
    CopyText(szSeller, sizeof(szSeller), goods.szSeller);
    std::snprintf(goods.szText + nUsed, sizeof(goods.szText) - nUsed,
                  goods.nPrice > 0 ? kBlackMarketVan.c_str() : kBlackMarketXu.c_str(), nPrice, szSeller);
    // The item must be cleared and removed only after the texts are copied, because name, image
    // and description are all read from it.
    ClearMagic(item);
    g_ItemSet.Remove(nIndex);
    return 0;
}

// ---- Skills (codes 33, 72) ----

int SkillNameAndLevels(intptr_t nSkillId, char* pszName)
{
    // This query turns the usual roles round: the skill id arrives in pOut as a number and the
    // name buffer in p1. The buffer is emptied first, so an unknown skill has an empty name.
    pszName[0] = 0;
    const KSkill* pSkill = nSkillId >= 1 && nSkillId <= SKILL_ID_LIMIT ? CachedSkill(static_cast<int>(nSkillId), 1)
                                                                       : nullptr;
    if (pSkill)
        CopyText(pszName, GDC_SKILL_NAME_SIZE, pSkill->GetSkillName());
    const int nMax = nSkillId >= 1 && nSkillId <= SKILL_ID_LIMIT ? g_SkillManager.GetMaxLevel(static_cast<int>(nSkillId))
                                                                 : 0;
    const KNpc* pNpc = MyNpc();
    // Levels still open: a maximum of 20 with a current level of 7 gives 13. The result goes below
    // 0 if the current level is above the maximum, which is also the case for an id whose maximum
    // counts as 0.
    return nMax - (pNpc ? pNpc->m_SkillList.GetCurrentLevel(static_cast<int>(nSkillId)) : 0);
}

// One rule of the tag lookup: faction and limit must both match, and the tree word narrows the
// match further unless it is -1.
struct KWeaponTag
{
    int nFaction;
    int nLimit;
    int nTree;   // -1 any, 1 with a tree restriction, 0 without
    KTcvn3Text<12> tag;
};

// Searched from the top with the first match winning, so a row with tree -1 placed before rows for
// 0 and 1 of the same faction and limit would hide them. Several rows may share one tag.
const KWeaponTag kWeaponTags[] = {
    {0, 1, -1, KTcvn3Text<12>(u8"TLĐ")},   {0, 2, -1, KTcvn3Text<12>(u8"TLB")},
    {0, 6, -1, KTcvn3Text<12>(u8"TLQ")},   {1, 1, -1, KTcvn3Text<12>(u8"TVĐ")},
    {1, 3, -1, KTcvn3Text<12>(u8"TVT")},   {1, 4, -1, KTcvn3Text<12>(u8"TVC")},
    {2, 100, -1, KTcvn3Text<12>(u8"ĐMCC")}, {2, 101, -1, KTcvn3Text<12>(u8"ĐMĐ")},
    {2, 102, -1, KTcvn3Text<12>(u8"ĐMTT")}, {2, -2, -1, KTcvn3Text<12>(u8"ĐMB")},
    {3, 1, -1, KTcvn3Text<12>(u8"NĐĐ")},   {3, -2, 1, KTcvn3Text<12>(u8"NĐB")},
    {3, 6, 1, KTcvn3Text<12>(u8"NĐB")},    {3, -2, 0, KTcvn3Text<12>(u8"NĐC")},
    {3, 6, 0, KTcvn3Text<12>(u8"NĐC")},    {4, 0, -1, KTcvn3Text<12>(u8"NMK")},
    {4, -2, 1, KTcvn3Text<12>(u8"NMB")},   {4, 6, 1, KTcvn3Text<12>(u8"NMB")},
    {4, -2, 0, KTcvn3Text<12>(u8"NMC")},   {4, 6, 0, KTcvn3Text<12>(u8"NMC")},
    {5, 1, -1, KTcvn3Text<12>(u8"TYĐ")},   {5, -2, -1, KTcvn3Text<12>(u8"TYSĐ")},
    {5, 5, -1, KTcvn3Text<12>(u8"TYSĐ")},  {6, 2, -1, KTcvn3Text<12>(u8"CBB")},
    {6, -2, -1, KTcvn3Text<12>(u8"CBR")},  {6, 6, -1, KTcvn3Text<12>(u8"CBR")},
    {7, 3, -1, KTcvn3Text<12>(u8"TNK")},   {7, -2, 1, KTcvn3Text<12>(u8"TNB")},
    {7, -2, 0, KTcvn3Text<12>(u8"TNĐ")},   {8, 0, -1, KTcvn3Text<12>(u8"VĐK")},
    {8, -2, -1, KTcvn3Text<12>(u8"VĐQ")},  {8, 6, -1, KTcvn3Text<12>(u8"VĐQ")},
    {9, 1, -1, KTcvn3Text<12>(u8"CLĐ")},   {9, -2, 1, KTcvn3Text<12>(u8"CLB")},
    {9, 0, 1, KTcvn3Text<12>(u8"CLB")},    {9, -2, 0, KTcvn3Text<12>(u8"CLS")},
    {9, 0, 0, KTcvn3Text<12>(u8"CLS")},    {10, 0, -1, KTcvn3Text<12>(u8"HSK")},
    {10, -2, -1, KTcvn3Text<12>(u8"HKQ")}, {10, 6, -1, KTcvn3Text<12>(u8"HKQ")},
    {11, 7, -1, KTcvn3Text<12>(u8"VHT")},  {11, 8, -1, KTcvn3Text<12>(u8"VHĐ")},
    {12, 9, -1, KTcvn3Text<12>(u8"TDK")},  {12, 103, -1, KTcvn3Text<12>(u8"TDC")},
    {13, 0, -1, KTcvn3Text<12>(u8"MGK")},  {13, 4, -1, KTcvn3Text<12>(u8"MGC")},
    {14, 10, -1, KTcvn3Text<12>(u8"BĐTL")}, {14, -2, -1, KTcvn3Text<12>(u8"BĐB")},
};

void WeaponTag(char* pszTag, intptr_t p1)
{
    pszTag[0] = 0;
    // p1 packs two numbers as skill * 2000 + faction: 636003 gives skill 318 and faction 3. The
    // split works only for factions below 2000.
    const intptr_t nSkillId = p1 / 2000;
    const intptr_t nFaction = p1 - nSkillId * 2000;
    const KSkill* pSkill = nSkillId >= 1 && nSkillId <= SKILL_ID_LIMIT ? CachedSkill(static_cast<int>(nSkillId), 1)
                                                                       : nullptr;
    if (!pSkill)
        return;
    const int nLimit = pSkill->GetEquipLimit();
    // Turned into exactly 0 or 1 so that it can be compared with the tree word of the table.
    const int nTree = pSkill->GetLRSkill() != 0;
    // If no row fits, the tag stays empty as set at the start.
    for (const KWeaponTag& tag : kWeaponTags)
        if (tag.nFaction == nFaction && tag.nLimit == nLimit && (tag.nTree < 0 || tag.nTree == nTree))
        {
            CopyText(pszTag, GDC_WEAPON_TAG_SIZE, tag.tag.c_str());
            return;
        }
}

int SkillListData(unsigned uCode, KUiSkillData* pData, intptr_t p1)
{
    const KNpc* pNpc = MyNpc();
    if (!pNpc || !pData)
        return 0;
    const KSkillList& list = pNpc->m_SkillList;
    switch (uCode)
    {
    case GDC_FIGHT_SKILLS:
        return list.GetFightSkillsForUi(pData);
    // p1 chooses the list: 0 left, 1 right, and another value is passed on as the kind of skill
    // wanted.
    case GDC_HAND_SKILLS:
        return p1 == 0   ? list.GetLeftSkillsForUi(pData)
               : p1 == 1 ? list.GetRightSkillsForUi(pData)
                         : list.GetSkillsByKindForUi(pData, static_cast<int>(p1));
    case GDC_EIGHT_SKILL_SET:
        return list.GetEightSkillSetForUi(pData);
    case GDC_THIRTY_SKILL_SET:
        return list.GetThirtySkillSetForUi(pData);
    case GDC_THREE_SKILL_SET:
        return list.GetThreeSkillSetForUi(pData);
    // Reached for GDC_LISTED_SKILLS, the one remaining code that GetGameData sends here; a new
    // skill code needs its own case or it silently gets this list.
    default:
        return list.GetListedSkillsForUi(pData);
    }
}

int ItemCount(intptr_t nOut, intptr_t nDetail)
{
    if (nDetail <= 0)
        return 0;
    // The low 16 bits are the genre and the next 16 the mode: 0x10004 means genre 4 in mode 1.
    const int nGenre = static_cast<int>(nOut & 0xFFFF);
    // In the other modes the result is a real count over the bag. Mode 1 asks instead whether a
    // locked item of this kind lies in the bag or quick bar, and answers 1 at the first one found,
    // not how many there are.
    if ((nOut >> 16 & 0xFFFF) != 1)
        return MyItems().CountCommonItem(NATURE_NORMAL, nGenre, static_cast<int>(nDetail), -1, -1, IP_BAG, 0);
    for (PlayerItem* p = MyItems().GetFirstItem(); p && p->nIdx; p = MyItems().GetNextItem())
    {
        const KItem* pItem = g_GameDataItem(p->nIdx);
        if (pItem && (p->nPlace == IP_BAG || p->nPlace == IP_QUICKBAR) && pItem->m_nNature == NATURE_NORMAL &&
            pItem->m_nGenre == nGenre && pItem->m_nDetailType == nDetail && pItem->m_sLockState != 0)
            return 1;
    }
    return 0;
}

// Gives the viewed player's equipment the plain signature that EquipmentListing calls; MyItemAt
// does the same for the player's own.
int OtherPlayerItemAt(int nPlace)
{
    return g_OtherPlayerEquip.GetItem(nPlace);
}

// The stall of another player: every slot that holds an item, in slot order; the count alone for
// a null buffer.
int StallItems(KUiItemLocation* pOut)
{
    if (!pOut)
        return g_OtherPlayerStall.GetItemCount();
    // No capacity reaches this walk, so the buffer has to hold up to KOtherPlayerStall::MAX_ITEMS
    // entries. Empty slots are skipped, so an entry's position in the output is not its slot
    // number.
    int nCount = 0;
    for (int i = 0; i < KOtherPlayerStall::MAX_ITEMS; ++i)
    {
        const int nIndex = g_OtherPlayerStall.GetItem(i);
        if (g_GameDataItem(nIndex))
            g_FillItemEntry(pOut[nCount++], UOG_STALL_ITEM, nIndex, g_OtherPlayerStall.GetItemX(i),
                            g_OtherPlayerStall.GetItemY(i));
    }
    return nCount;
}

void SkillStateText(KUiSkillStateText& text)
{
    // The record is input as well as output: the caller sets skill id and level, and the texts are
    // written beside them. If the skill is not found they stay as they were.
    const KSkill* pSkill = CachedSkill(text.nSkillId, text.nLevel);
    if (!pSkill)
        return;
    CopyText(text.szName, sizeof(text.szName), pSkill->GetSkillName());
    CopyText(text.szText, sizeof(text.szText), pSkill->GetSkillDesc());
    // Emptied before the description is written through KSkillText, which works directly on this
    // field, so no old text can remain in front of it.
    text.szStateDesc[0] = 0;
    KSkillText desc(text.szStateDesc, sizeof(text.szStateDesc));
    pSkill->GetStateDesc(desc);
}

int MyItemAt(int nPlace)
{
    return MyItems().GetEquipment(nPlace);
}
}

// Reads the item's size without checking the index, so callers test it with g_GameDataItem first.
// What nX and nY mean is the caller's choice: a cell, a slot number or an expiry time.
void g_FillItemEntry(KUiObjectEntry& entry, int nGenre, int nIndex, int nX, int nY)
{
    entry.nGenre = nGenre;
    entry.nId = nIndex;
    entry.nX = nX;
    entry.nY = nY;
    entry.nWidth = Item[nIndex].m_nWidth;
    entry.nHeight = Item[nIndex].m_nHeight;
}

// The gate before item access by index: 0 and values from MAX_ITEM up give null. It checks the
// range alone, not whether the slot holds an item. The parameter is intptr_t so that a wide p1 is
// compared whole and not cut to an int that happens to fit.
KItem* g_GameDataItem(intptr_t nIndex)
{
    return nIndex > 0 && nIndex < MAX_ITEM ? &Item[nIndex] : nullptr;
}

// Dispatches on the code and casts pOut and p1 to what that code expects; the cast is unchecked,
// so a caller that pairs a code with the wrong record corrupts its own buffer. The null tests
// stand in the cases, because for several codes a null pOut is a valid request: a count, or the
// number 0.
int KCoreShell::GetGameData(unsigned uCode, void* pOut, intptr_t p1, int p2)
{
    KNpc* pNpc = MyNpc();
    // Meaningful only for codes whose p1 is a text buffer; the others use p1 as a number and leave
    // this alone.
    char* pszText = reinterpret_cast<char*>(p1);
    switch (uCode)
    {
    case GDC_ITEM_LINK:
    case GDC_LINK_ITEM:
    case GDC_BLACK_MARKET_FLAG:
    case GDC_BLACK_MARKET_PRICE:
    case GDC_REWARD_PREVIEW_A:
    case GDC_REWARD_PREVIEW_B:
    case GDC_HORSE_CATALOGUE:
    case GDC_PAIRED_PREVIEW:
    case GDC_SPECIAL_PREVIEW:
    case GDC_REWARD_PREVIEW_C:
    case GDC_APPEARANCE_CATALOGUE:
    case GDC_GOLD_SET_PREVIEW:
    case GDC_LOOKUP_PREVIEW:
    case GDC_SINGLE_PREVIEW:
    case GDC_FREE_ITEM:
        return g_QueryPreviewData(uCode, pOut, p1, p2);
    case GDC_PLAYER_ATTRIBUTE:
    case GDC_TASK_VALUES:
    case GDC_PLAYER_COUNTERS:
        return g_QuerySheetData(uCode, pOut, p1);
    case GDC_OBJECT_TIP:
    case GDC_OBJECT_FULL_TIP:
    case GDC_OBJECT_FULL_TIP_B:
        return pOut && pszText ? ObjectText(uCode, ReadRef(pOut), pszText) : 0;
    case GDC_OBJECT_IMAGE:
        return pOut && pszText ? ObjectImage(ReadRef(pOut), pszText) : 0;
    case GDC_ITEM_PARAM:
    {
        // Gives two results at once: the item's parameter through p1, or -1 if it is no equipment,
        // and the lock state as the return value.
        int* pnValue = reinterpret_cast<int*>(p1);
        if (!pOut || !pnValue)
            return 0;
        const KObjectRef ref = ReadRef(pOut);
        const KItem* pItem = RefItem(ref);
        *pnValue = pItem && pItem->m_nGenre == item_equip ? pItem->m_nParam : -1;
        return pItem && pItem->m_sLockState != 0 ? 1 : 0;
    }
    case GDC_PLAYER_ID:
        return pNpc ? static_cast<int>(pNpc->m_dwServerId) : 0;
    case GDC_PLAYER_CAMP:
        return pNpc ? pNpc->m_nCurCamp : 0;
    case GDC_NPC_BASE_INFO:
        if (pOut)
            FillNpcBaseInfo(*static_cast<KUiNpcBaseInfo*>(pOut), p1);
        return 0;
    case GDC_PLAYER_RUNTIME:
        if (pOut)
            FillRuntimeInfo(*static_cast<KUiPlayerRuntimeInfo*>(pOut));
        return 0;
    case GDC_MONEY_AND_LEVEL:
        if (pOut)
        {
            static_cast<int*>(pOut)[0] = MyItems().GetEquipmentMoney();
            static_cast<int*>(pOut)[1] = pNpc ? pNpc->m_nLevel : 0;
        }
        return 0;
    case GDC_SHORTCUTS:
        if (pOut)
            FillShortcuts(*static_cast<KUiShortcutSet*>(pOut));
        return 0;
    case GDC_MONEY_OR_COIN:
    {
        // pOut is a selector here and is not dereferenced: 0 asks for money, 1 for coins, and
        // other values give 0.
        const intptr_t nWhich = reinterpret_cast<intptr_t>(pOut);
        return nWhich == 0 ? MyItems().GetEquipmentMoney() : nWhich == 1 ? Me().m_nCoin : 0;
    }
    case GDC_NOT_A_PLAYER:
    {
        const int nIndex = p1 == 0 ? Me().m_nIndex : NpcSet.SearchID(static_cast<std::uint32_t>(p1));
        // An id that is not found answers 1 just like a real non-player, so 0 is the only firm
        // statement.
        return nIndex <= 0 || nIndex >= MAX_NPC || Npc[nIndex].m_nKind != kind_player ? 1 : 0;
    }
    case GDC_BAG_ITEMS:
    case GDC_STORE1_ITEMS:
    case GDC_STORE1_ITEMS + 1:
    case GDC_STORE1_ITEMS + 2:
    case GDC_STORE1_ITEMS + 3:
    case GDC_STORE1_ITEMS + 4:
    case GDC_STORE6_ITEMS:
    case GDC_EXTRA_BAG_ITEMS:
    case GDC_GIVE_BOX_ITEMS:
    case GDC_SMALL_BOX_ITEMS:
        return RoomListing(uCode, static_cast<KUiObjectEntry*>(pOut), p1);
    case GDC_EQUIPMENT:
        return pOut && p1 != 1 ? EquipmentListing(static_cast<KUiObjectEntry*>(pOut), UOG_ITEM, MyItemAt) : 0;
    case GDC_SHOP_PAGES:
        return ShopPages(static_cast<KUiShopPageEntry*>(pOut));
    case GDC_ITEM_TRADE_INFO:
        return pOut && p1 ? TradeInfo(ReadRef(pOut), *reinterpret_cast<KUiItemTradeInfo*>(p1)) : 0;
    case GDC_ITEM_REPAIR_INFO:
        return pOut && p1 ? RepairInfo(ReadRef(pOut), *reinterpret_cast<KUiItemTradeInfo*>(p1)) : 0;
    case GDC_TRADE_STATE:
        // pOut is the number of the question, 0..4, cast to a pointer; a null pointer is therefore
        // question 0, whether the trade is open.
        switch (reinterpret_cast<intptr_t>(pOut))
        {
        case 0:
            return Me().m_cTradeState.m_nState == TRADE_STATE_OPEN ? 1 : 0;
        case 1:
            return Me().m_cTrade.m_nOwnLock;
        case 2:
            return Me().m_cTrade.m_nOwnDecision;
        case 3:
            return Me().m_cTrade.m_nPartnerLock;
        case 4:
            return Me().m_cTrade.m_nPartnerDecision;
        default:
            return 0;
        }
    case GDC_FREE_SKILL_POINTS:
        return Me().m_nSkillPoint;
    case GDC_FIGHT_SKILLS:
    case GDC_HAND_SKILLS:
    case GDC_EIGHT_SKILL_SET:
    case GDC_THIRTY_SKILL_SET:
    case GDC_THREE_SKILL_SET:
    case GDC_LISTED_SKILLS:
        return SkillListData(uCode, static_cast<KUiSkillData*>(pOut), p1);
    case GDC_SKILL_NAME_AND_LEVELS:
        return pszText ? SkillNameAndLevels(reinterpret_cast<intptr_t>(pOut), pszText) : 0;
    case GDC_ALL_NEARBY_PLAYERS:
        return NpcSet.GetAllNearbyPlayers(static_cast<KUiNpcRef*>(pOut), static_cast<int>(p1));
    case GDC_NEARBY_PLAYERS:
        return NpcSet.GetNearbyPlayers(static_cast<KUiTeamPlayer*>(pOut), static_cast<int>(p1));
    case GDC_LEADERSHIP:
        if (KUiLeadershipInfo* pInfo = static_cast<KUiLeadershipInfo*>(pOut))
        {
            pInfo->nLevel = Me().m_nLeadLevel;
            pInfo->nExp = Me().m_nLeadExp;
            pInfo->nExpNeeded = Me().m_nNextLevelLeadExp;
            pInfo->nMemberLimit = g_PlayerSet.GetLeadLevelMemberCount(Me().m_nLeadLevel);
        }
        return 0;
    case GDC_CANNOT_EQUIP:
        return pOut ? CannotEquip(ReadRef(pOut), p1) : 0;
    case GDC_PK_MODE:
        return Me().m_cPK.GetPKMode();
    case GDC_SHOW_NPC_NAMES:
        return NpcSet.GetShowNameFlag() ? 1 : 0;
    case GDC_SHOW_LIFE_BARS:
        return NpcSet.GetShowLifeFlag() ? 1 : 0;
    case GDC_SHOW_OBJECT_NAMES:
        return NpcSet.GetShowObjNameFlag() ? 1 : 0;
    case GDC_VIEWED_EQUIPMENT:
        return pOut && p1 != 1 ? EquipmentListing(static_cast<KUiObjectEntry*>(pOut), UOG_VIEWED_EQUIP,
                                                  OtherPlayerItemAt)
                               : 0;
    case GDC_SAME_DETAIL_COUNT:
    {
        const intptr_t nSlot = reinterpret_cast<intptr_t>(pOut);
        return nSlot >= 0 && nSlot < QUICK_CELLS ? MyItems().GetSameDetailItemNum(static_cast<int>(nSlot)) : 0;
    }
    case GDC_EXTRA_CHESTS:
        return Me().m_nExtraValue2;
    case GDC_EXTRA_BAG_SECONDS:
        // Seconds left until the expiry; the result turns negative once that time has passed, so
        // the caller should test for more than 0.
        return Me().m_nExtraBagExpiry - ZNT_GetCurSec();
    case GDC_ITEM_NAME:
        // With a bad index the buffer is left as it was, unlike the description query below, which
        // empties it first.
        if (pOut && g_GameDataItem(p1))
            CopyText(static_cast<char*>(pOut), GDC_ITEM_NAME_SIZE, Item[p1].m_szName);
        return 0;
    case GDC_ITEM_QUALITY:
    {
        const KItem* pItem = g_GameDataItem(reinterpret_cast<intptr_t>(pOut));
        return pItem ? pItem->GetQualityClass() : 0;
    }
    case GDC_ITEM_DESC:
        if (!pOut)
            return 0;
        static_cast<char*>(pOut)[0] = 0;
        if (g_GameDataItem(p1))
            Item[p1].GetDesc(static_cast<char*>(pOut), GDC_TIP_TEXT_SIZE, false, false, 0, 0, false, false, false);
        return 0;
    case GDC_ITEM_IMAGE:
        if (!pOut || !g_GameDataItem(p1))
            return 0;
        // The item's own image name as stored: no mask or skin name and no change of a small
        // sprite's ending, which ObjectImage does for a reference.
        CopyText(static_cast<char*>(pOut), GDC_IMAGE_NAME_SIZE, Item[p1].m_szImage);
        return Item[p1].m_szImage[0] ? 1 : 0;
    case GDC_STALL_ITEMS:
        return StallItems(static_cast<KUiItemLocation*>(pOut));
    case GDC_BUILD_SLOTS:
        return pOut && p1 != 1 ? SlotListing(static_cast<KUiObjectEntry*>(pOut), MyItems().m_anBuild, BUILD_SLOTS) : 0;
    case GDC_COMPOUND_SLOTS:
        return pOut && p1 != 1 ? SlotListing(static_cast<KUiObjectEntry*>(pOut), MyItems().m_anCompound,
                                             COMPOUND_SLOTS)
                               : 0;
    case GDC_RESTRICTION_FLAG:
        return Me().m_nItemRestrict;
    case GDC_STATE_LIST:
        if (pOut)
            FillStateList(*static_cast<KUiStateList*>(pOut), p1);
        return 0;
    case GDC_BATTLE_INFO:
        // The server's bytes are copied as they lie, so the layout of KUiBattleInfo has to match
        // the block field by field, padding included.
        if (pOut)
            std::memcpy(pOut, Me().m_btServerBlock, sizeof(KUiBattleInfo));
        return 0;
    case GDC_BATTLE_RANK_ROW:
        // Ten rows lie back to back: row 3 starts at 3 * sizeof(KUiBattleRankRow). A row outside
        // 0..9 leaves the buffer untouched.
        if (pOut && p1 >= 0 && p1 < 10)
            std::memcpy(pOut, Me().m_btServerRecords + p1 * sizeof(KUiBattleRankRow), sizeof(KUiBattleRankRow));
        return 0;
    case GDC_CHAT_ROOM_NAME:
        if (pOut)
            CopyText(static_cast<char*>(pOut), KPlayerChatRoom::NAME_SIZE, Me().m_cChatRoom.m_szName);
        return 0;
    case GDC_GIVE_BOX_KINDS:
        return pOut ? GiveBoxKinds(static_cast<KUiItemKindInfo*>(pOut), p1) : 0;
    case GDC_ITEM_INFO:
        // Only a record that was filled is reported as done.
        if (!pOut || !g_GameDataItem(p1))
            return 0;
        FillItemInfo(*static_cast<KUiItemInfo*>(pOut), static_cast<int>(p1));
        return 1;
    case GDC_MARKET_GOODS:
        return pOut ? MarketGoods(*static_cast<KUiMarketGoodsInfo*>(pOut), p1) : 0;
    case GDC_TARGET_INFO:
        if (pOut)
            FillTargetInfo(*static_cast<KUiTargetInfo*>(pOut), p1);
        return 0;
    case GDC_SKILL_STATE_TEXT:
        if (pOut)
            SkillStateText(*static_cast<KUiSkillStateText*>(pOut));
        return 0;
    case GDC_WEAPON_TAG:
        if (pOut)
            WeaponTag(static_cast<char*>(pOut), p1);
        return 0;
    case GDC_SHOP_ROW:
        return g_BuySell.GetCurrentShopRow();
    case GDC_SHOP_MODE:
        return Me().m_BuyInfo.nShopMode;
    case GDC_ATTRIB_SUMMARY:
        if (pOut && g_GameDataItem(p1))
            Item[p1].GetAttribSummary(static_cast<char*>(pOut), GDC_ATTRIB_SUMMARY_SIZE);
        return 0;
    case GDC_STACK_COUNT:
        // Answers only when pOut is null; a caller that passes a buffer gets 0, which a valid item
        // with one piece does not give.
        if (pOut || !g_GameDataItem(p1))
            return 0;
        return Item[p1].m_nMaxStack > 1 ? Item[p1].m_nStackCount : 1;
    case GDC_AUTOPLAY_OPTION_BYTE:
        return 0;   // the automatic-play part keeps no option byte
    case GDC_EXPIRING_ITEMS:
        // p2 bounds the entries written; with a null out the items are counted.
        return ExpiringItems(static_cast<KUiObjectEntry*>(pOut), p1, p2);
    case GDC_ANY_EXPIRING:
        return ExpiringItems(nullptr, p1, 0) > 0 ? 1 : 0;
    case GDC_TASK_61_AND_TOKENS:
        if (pOut)
        {
            static_cast<int*>(pOut)[0] = Me().m_cTask.GetTaskValue(61);
            static_cast<int*>(pOut)[1] =
                MyItems().CountCommonItem(NATURE_NORMAL, TOKEN_GENRE, TOKEN_DETAIL, -1, -1, -1, 0);
        }
        return 0;
    case GDC_TASK_VALUE:
        // -1 marks a task id outside the table, since 0 is an ordinary task value.
        return p1 >= 0 && p1 < KPlayerTask::MAX_TASK ? Me().m_cTask.GetTaskValue(static_cast<int>(p1)) : -1;
    case GDC_ITEM_COUNT:
        // pOut carries the packed genre and mode as a number, p1 the detail type.
        return ItemCount(reinterpret_cast<intptr_t>(pOut), p1);
    case GDC_LUCK_SUM:
        return pOut ? LuckSum(ReadRef(pOut)) : 0;
    case GDC_TASK_19:
        return Me().m_cTask.GetTaskValue(19);
    default:
        return 0;
    }
}
