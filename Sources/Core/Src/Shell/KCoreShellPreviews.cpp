// The items that exist only to be shown (reward lists, catalogues, gold sets, items looked up by
// kind) and the item link text that chat carries. They are records of the item table, kept in the
// item list's preview caches or handed to the caller, and never placed in a room.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CoreQueryHelpers.h"
#include "GameDataCodes.h"
#include "GameDataQueries.h"
#include "GameTime.h"
#include "Item/KItem.h"
#include "Item/KItemGenerator.h"
#include "Item/KItemList.h"
#include "Item/KItemSet.h"
#include "Player/KPlayer.h"
#include "KUiObject.h"

namespace
{
// This and the next two sizes belong together: 8 groups of 5 items fill exactly 40 slots. Raising
// one alone either leaves slots unused or makes the slot check in RewardPreview drop items.
const int REWARD_SLOTS = 40;
const int REWARD_GROUPS = 8;
const int REWARD_GROUP_ITEMS = 5;
const int HORSE_SLOTS = 18;
const int PAIRED_SLOTS = 16;
const int OFFER_SLOTS = 32;
const int OFFER_ROWS = 4;
const int OFFER_GROUP_ITEMS = 4;
const int APPEARANCE_SLOTS = 60;
const int GOLD_SET_SLOTS = 10;
const int LOOKUP_SLOTS = 100;
const int LOOKUP_FULL_SLOT = 97;     // in use at the start of a call: the whole cache goes
const int LINK_TOKENS = 32;
const int LINK_FIELDS = 16;
const int LINK_LOCK_FOREVER = -2;
// A link whose durability field holds this value leaves the new item with the durability it was
// generated with.
const int LINK_KEEP_DURABILITY = -3;
const int LOOKUP_LOCK_BIT = 1 << 30;
const int HOURS_TO_SECONDS = 3600;

KItemList& MyItems()
{
    return Player[CLIENT_PLAYER_INDEX].m_ItemList;
}

// The items made by codes 53 and 103 belong to the caller, which alone may free them again: an
// index the user interface hands back that names any other record is left alone.
bool s_bCallerOwned[MAX_ITEM];

// The two luck halves as one number, low half first: 3 in m_wLuck[0] and 4 in m_wLuck[1] give 4 *
// 65536 + 3 = 262147. GoldSetPreview packs its luck in the same layout, and links and lookups
// carry it so. The shift is done unsigned, so that a high half with its top bit set doesn't
// overflow a signed int.
int LuckWord(const KItem& item)
{
    return static_cast<int>(item.m_wLuck[0] | static_cast<unsigned>(item.m_wLuck[1]) << 16);
}

// Decimal parsing in which text that is no number reads 0.
int ParseInt(const std::string& text)
{
    // The number is read wider than int and then held to the int range, so "3000000000" gives
    // 2147483647 instead of wrapping to a negative value. Digits before other text still count:
    // "12x" reads 12.
    const long long n = std::strtoll(text.c_str(), nullptr, 10);
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

// The text cut at every separator; at most nMost parts (the rest is not read).
std::vector<std::string> Split(const std::string& text, char cSeparator, size_t nMost)
{
    std::vector<std::string> parts;
    size_t nStart = 0;
    // An empty text gives one empty part, not none, so callers may read parts[0] unchecked. Empty
    // parts keep their place: "a,,b" gives three parts, which keeps later fields at their
    // positions.
    while (parts.size() < nMost)
    {
        const size_t nEnd = text.find(cSeparator, nStart);
        parts.push_back(text.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart));
        if (nEnd == std::string::npos)
            break;
        nStart = nEnd + 1;
    }
    return parts;
}

// A null pointer reads as an empty text. Any other value must point to a string that ends in a
// zero.
std::string TextOf(intptr_t p1)
{
    const char* pszText = reinterpret_cast<const char*>(p1);
    return pszText ? std::string(pszText) : std::string();
}

// Only genre and id are reset; the other fields of the entry keep what the caller had in them.
// ClearSix zeroes the whole record instead.
void EmptyEntry(KUiObjectEntry& entry)
{
    entry.nGenre = 0;
    entry.nId = 0;
}

void ClearSix(KUiObjectEntry& entry)
{
    std::memset(&entry, 0, sizeof(entry));
}

// Slot 0 means empty, since item index 0 stands for no item. The slot is zeroed even when its
// index is out of range, so a freed index can't be removed twice through the same slot.
void FreeSlot(int& nSlot)
{
    if (nSlot > 0 && nSlot < MAX_ITEM)
        g_ItemSet.Remove(nSlot);
    nSlot = 0;
}

// ---- Preview item texts: "genre,detail,lock,stack,value,hours" ----

struct KPreviewText
{
    int nGenre, nDetail, nLock, nStack, nValue, nHours;
};

KPreviewText ParsePreview(const std::string& text)
{
    // Fields missing from the text stay 0, and anything after the sixth is dropped.
    // "6,12,1,3,50,24" is genre 6, detail type 12, locked, a stack of 3, shown value 50, lasting
    // 24 hours.
    int an[6] = {};
    const std::vector<std::string> parts = Split(text, ',', 6);
    for (size_t i = 0; i < parts.size(); ++i)
        an[i] = ParseInt(parts[i]);
    return {an[0], an[1], an[2], an[3], an[4], an[5]};
}

// Makes the item of a preview text into an empty slot; 0 when none is made.
int MakePreview(int& nSlot, const std::string& text)
{
    // A filled slot is never overwritten, which would lose the only reference to its record. It
    // also lets PairedPreview run over a partly filled cache again and make just the missing
    // items.
    if (nSlot)
        return 0;
    const KPreviewText wanted = ParsePreview(text);
    // Detail type and stack must both be given, so an empty text makes nothing and its slot stays
    // 0.
    if (!wanted.nDetail || !wanted.nStack)
        return 0;
    const int nIndex = g_AddPreviewItem(NATURE_NORMAL, wanted.nGenre, ITEM_NO_SERIES, 0, 0, wanted.nDetail, -1, nullptr, 0, 0);
    if (!nIndex)
        return 0;
    KItem& item = Item[nIndex];
    if (wanted.nLock == 1)
        item.SetLockTime(LINK_LOCK_FOREVER);
    item.m_nPreviewValue = wanted.nValue;
    if (wanted.nHours > 0)
    {
        // The texts give a duration while the item stores a moment: 24 hours become the current
        // second plus 86400. The moment is fixed when the item is made, so a cached item keeps its
        // first expiry when it is shown again.
        item.m_nExpireTime = ZNT_GetCurSec() + wanted.nHours * HOURS_TO_SECONDS;
        item.m_nUsageHours = wanted.nHours;
    }
    item.SetStack(wanted.nStack);
    item.m_nParam = -1;
    nSlot = nIndex;
    return nIndex;
}

// Writes one entry per slot, so pOut must have room for nSlots entries. Position i in the output
// is slot i of the cache, and empty slots give emptied entries rather than being closed up.
void PreviewEntries(KUiObjectEntry* pOut, const int* pnSlots, int nSlots)
{
    for (int i = 0; i < nSlots; ++i)
    {
        if (pnSlots[i] > 0 && pnSlots[i] < MAX_ITEM)
            g_FillItemEntry(pOut[i], UOG_ITEM, pnSlots[i], Item[pnSlots[i]].m_nPreviewValue, i);
        else
            EmptyEntry(pOut[i]);
    }
}

bool AllEmpty(const int* pnSlots, int nSlots)
{
    for (int i = 0; i < nSlots; ++i)
        if (pnSlots[i])
            return false;
    return true;
}

// Codes 79, 80 and 84: groups "|" of items ";"; every item read takes the next slot.
int RewardPreview(unsigned uCode, KUiObjectEntry* pOut, intptr_t p1)
{
    // The value 1 is refused before p1 is taken for a text pointer; the entries are then left
    // untouched.
    if (!pOut || p1 == 1)
        return 0;
    int* pnSlots = uCode == GDC_REWARD_PREVIEW_A   ? MyItems().m_anPreview1
                   : uCode == GDC_REWARD_PREVIEW_B ? MyItems().m_anPreview2
                                                   : MyItems().m_anPreview3;
    // The text is read only while the whole cache is empty. Once one item exists, a later call
    // shows the cached items whatever text it passes, until the slots are cleared elsewhere.
    if (AllEmpty(pnSlots, REWARD_SLOTS))
    {
        int nSlot = 0;
        for (const std::string& group : Split(TextOf(p1), '|', REWARD_GROUPS))
            for (const std::string& text : Split(group, ';', REWARD_GROUP_ITEMS))
            {
                if (nSlot >= REWARD_SLOTS)
                    break;
                // The slot advances even when no item was made, so a bad text leaves a gap instead
                // of shifting later items. Groups don't start at fixed slots: a group of two
                // followed by a group of three takes slots 0 to 4.
                const int nIndex = MakePreview(pnSlots[nSlot], text);
                if (nIndex && uCode == GDC_REWARD_PREVIEW_B)
                    g_ConsolePrint("- %d, %d\n", nSlot, nIndex);
                ++nSlot;
            }
    }
    PreviewEntries(pOut, pnSlots, REWARD_SLOTS);
    return 0;
}

// Builds the horse list once and shows it from the cache afterwards. Slot 0 stands for the whole
// list, so a filled slot 0 means no building. The return value is the number of entries written,
// with unused ones emptied, not the number of horses made.
int HorseCatalogue(KUiObjectEntry* pOut, intptr_t p1)
{
    if (!pOut || p1 == 1)
        return 0;
    int* pnSlots = MyItems().m_anPreview4;
    if (!pnSlots[0])
    {
        int nSlot = 0;
        const auto add = [&](int nParticular, int nLevel) {
            pnSlots[nSlot++] = g_AddPreviewItem(NATURE_NORMAL, item_equip, ITEM_NO_SERIES, nLevel, 0, equip_horse,
                                                nParticular, nullptr, 0, 0);
        };
        // The calls to add make 1 + 10 + 6 + 1 = 18 items, exactly HORSE_SLOTS. Another horse
        // needs a larger HORSE_SLOTS and a larger cache, because add doesn't check the bound.
        add(2, 10);
        for (int v = 1; v <= 10; ++v)
            add(33, v);
        for (int v = 1; v <= 6; ++v)
            add(32, v);
        add(0, 0);
    }
    for (int i = 0; i < HORSE_SLOTS; ++i)
    {
        if (pnSlots[i])
            g_FillItemEntry(pOut[i], UOG_ITEM, pnSlots[i], 0, 0);
        else
            EmptyEntry(pOut[i]);
    }
    return HORSE_SLOTS;
}

// Code 82: "paired rows # ... @ offer rows #", rows of two "|".
int PairedPreview(KUiObjectEntry* pOut, intptr_t p1)
{
    if (!pOut || p1 == 1)
        return 0;
    int* pnPaired = MyItems().m_anPreview5;
    int* pnOffers = MyItems().m_anPreview6;
    // Only the first paired slot is tested. While it is empty the text is read on each call, but
    // MakePreview refuses filled slots, so items already there are neither replaced nor made
    // twice.
    if (!pnPaired[0])
    {
        const std::vector<std::string> parts = Split(TextOf(p1), '@', 2);
        int r = 0;
        for (const std::string& row : Split(parts[0], '#', PAIRED_SLOTS / 2))
        {
            const std::vector<std::string> items = Split(row, '|', 2);
            // A row owns two slots even when it names one item or none. Row 2, counted from 0,
            // therefore starts at slot 4, and pairs stay side by side.
            for (size_t j = 0; j < items.size(); ++j)
                MakePreview(pnPaired[r + j], items[j]);
            r += 2;
        }
        if (parts.size() > 1)
        {
            int nBase = 0;
            for (const std::string& row : Split(parts[1], '#', OFFER_ROWS))
            {
                const std::vector<std::string> groups = Split(row, '|', 2);
                for (size_t g = 0; g < groups.size(); ++g)
                {
                    const std::vector<std::string> items = Split(groups[g], ';', OFFER_GROUP_ITEMS);
                    // Each offer row has two groups of four slots, so the slot is (nBase + g) * 4
                    // + i. Row 1 has nBase 2, so its second group (g 1) starts at slot 12. Four
                    // rows of eight fill the 32 offer slots. They are only stored here;
                    // OfferPreview shows them.
                    for (size_t i = 0; i < items.size(); ++i)
                        MakePreview(pnOffers[(nBase + g) * OFFER_GROUP_ITEMS + i], items[i]);
                }
                nBase += 2;
            }
        }
    }
    PreviewEntries(pOut, pnPaired, PAIRED_SLOTS);
    return 0;
}

// Shows what PairedPreview put into the offer slots and makes nothing itself, so before that call
// has run the entries come out empty.
int OfferPreview(KUiObjectEntry* pOut)
{
    if (!pOut)
        return 0;
    PreviewEntries(pOut, MyItems().m_anPreview6, OFFER_SLOTS);
    return OFFER_SLOTS;
}

// Detail types of the script items in the appearance catalogue, which follow the quest items in
// the cache. With the 21 quest kinds they fill 56 of the 60 slots, so four more fit before
// APPEARANCE_SLOTS and the cache must grow.
const int kAppearanceTokens[] = {3201, 4537, 1961, 1024, 1021, 1022, 1943, 907,  908,  2907, 3542, 1944,
                                 1860, 400,  23,   22,   26,   1792, 1791, 1831, 2898, 2899, 3124, 2014,
                                 4601, 4839, 1904, 1889, 556,  4858, 4715, 4835, 2900, 4801, 4713};

// Builds the catalogue once, then looks up one item by detail type. The answer is the entry alone,
// as the return value is 0 in every case. A detail type of 0 or less still builds the cache but
// leaves the entry empty.
int AppearanceCatalogue(KUiObjectEntry* pOut, intptr_t nDetail)
{
    if (!pOut)
        return 0;
    int* pnSlots = MyItems().m_anPreview7;
    if (!pnSlots[0])
    {
        int nSlot = 0;
        for (int nKind = 481; nKind <= 501; ++nKind)
            pnSlots[nSlot++] = g_AddPreviewItem(NATURE_NORMAL, item_quest, ITEM_NO_SERIES, 0, 0, nKind, -1, nullptr, 0, 0);
        for (int nKind : kAppearanceTokens)
            pnSlots[nSlot++] =
                g_AddPreviewItem(NATURE_NORMAL, item_magicscript, ITEM_NO_SERIES, 0, 0, nKind, -1, nullptr, 0, 0);
    }
    EmptyEntry(*pOut);
    if (nDetail <= 0)
        return 0;
    // The genre isn't compared, so if a quest item and a script item had the same detail type, the
    // quest item would win because it comes first.
    for (int i = 0; i < APPEARANCE_SLOTS; ++i)
        if (pnSlots[i] && Item[pnSlots[i]].m_nDetailType == nDetail)
        {
            g_FillItemEntry(*pOut, UOG_ITEM, pnSlots[i], 0, pnSlots[i]);
            break;
        }
    return 0;
}

// The UI equipment slot a gold piece of a detail type shows in; the first ring takes 6, the others 7.
int GoldSetSlot(int nDetail, int nPrevious, bool& bRingSeen)
{
    // Detail types 0 and 1 share slot 1. A detail type outside 0 to 16 keeps the slot of the piece
    // before it, which is why the caller passes its last result back in.
    switch (nDetail)
    {
    case 0:
    case 1:
        return 1;
    case 2:
        return 5;
    case 3:
        if (bRingSeen)
            return 7;
        bRingSeen = true;
        return 6;
    case 4:
        return 2;
    case 5:
        return 9;
    case 6:
        return 3;
    case 7:
        return 0;
    case 8:
        return 4;
    case 9:
        return 8;
    default:
        return nDetail >= 10 && nDetail <= 16 ? nDetail : nPrevious;
    }
}

int GoldSetPreview(KUiObjectEntry* pOut, intptr_t p1, int p2)
{
    const int* pnRows = reinterpret_cast<const int*>(p1);
    if (!pOut || !pnRows)
        return 0;
    int* pnSlots = MyItems().m_anPreview8;
    // The cache is emptied on each call because the next set may be a different one. Item indices
    // handed out by an earlier call are no longer valid after this.
    for (int i = 0; i < GOLD_SET_SLOTS; ++i)
        FreeSlot(pnSlots[i]);
    // One luck figure is split into two halves, with the odd point going to the high half. For p2
    // = 7, q is 3 and r is 1, so the high half is 4 and the low half 3, packed as 262147.
    const int q = p2 / 2, r = p2 % 2;
    const int nLuck = static_cast<int>(static_cast<unsigned>(q + r) << 16 | (static_cast<unsigned>(q) & 0xFFFF));
    int nCount = 0, nUiSlot = 0;
    bool bRingSeen = false;
    for (int i = 0; i < GOLD_SET_SLOTS; ++i)
    {
        if (!pnRows[i])
            continue;
        // The caller's rows are 2 higher than the row passed on, so 12 asks for 10. A 0 marks an
        // unused place and is skipped above.
        const int nIndex = g_AddPreviewItem(NATURE_GOLD, item_equip, 0, 0, nLuck, pnRows[i] - 2, 0, nullptr, 0, 0);
        if (!nIndex)
            continue;
        pnSlots[i] = nIndex;
        nUiSlot = GoldSetSlot(Item[nIndex].m_nDetailType, nUiSlot, bRingSeen);
        // Entries are packed without gaps while the cache keeps the caller's positions. If rows 0
        // and 3 make items, they sit in cache slots 0 and 3 but in entries 0 and 1.
        g_FillItemEntry(pOut[nCount++], UOG_ITEM, nIndex, 0, nUiSlot);
        g_ConsolePrint("\tDetailType=%d, nPlace: %d\n", Item[nIndex].m_nDetailType, nUiSlot);
    }
    return nCount;
}

// A preview item of a kind that has a size; one without is freed at once and none is made.
int SizedPreview(int nNature, int nGenre, int nSeries, int nLuck, int nDetail)
{
    const int nIndex = g_AddPreviewItem(nNature, nGenre, nSeries, 0, nLuck, nDetail, -1, nullptr, 0, 0);
    // The record exists before its size can be checked, so one without width or height has to be
    // removed here or it would stay in the item table with no owner.
    if (nIndex && (Item[nIndex].m_nWidth <= 0 || Item[nIndex].m_nHeight <= 0))
    {
        g_ItemSet.Remove(nIndex);
        return 0;
    }
    return nIndex;
}

// Code 99: nature, genre, luck word, detail type, flags, param, series.
int LookupPreview(KUiObjectEntry* pOut, intptr_t p1)
{
    if (!pOut)
        return 0;
    // Clearing before the other checks means that a failed lookup leaves an all-zero entry, not
    // the figures of an earlier one.
    ClearSix(*pOut);
    const int* pnWanted = reinterpret_cast<const int*>(p1);
    if (!pnWanted)
        return 0;
    const int nNature = pnWanted[0], nGenre = pnWanted[1], nLuck = pnWanted[2], nDetail = pnWanted[3];
    const int nFlags = pnWanted[4], nParam = pnWanted[5], nSeries = pnWanted[6];
    if (nDetail < 0)
        return 0;
    // Only bit 30 of the flags is looked at; the other bits have no effect.
    const bool bLocked = (nFlags & LOOKUP_LOCK_BIT) != 0;
    int* pnSlots = MyItems().m_anPreview9;
    // New items take the lowest free slot, so the cache fills from 0 upwards and slot 97 is taken
    // by the 98th item. The next call then frees them all before searching. Indices returned
    // earlier may therefore stop being valid on any later call and shouldn't be kept.
    if (pnSlots[LOOKUP_FULL_SLOT])
        for (int i = 0; i < LOOKUP_SLOTS; ++i)
            FreeSlot(pnSlots[i]);
    // For gold and platina equipment the wanted detail number is a row of the gold table, so it is
    // compared with m_nGoldRow instead of the detail type.
    const bool bGoldRow = nGenre == item_equip && (nNature == NATURE_GOLD || nNature == NATURE_PLATINA);
    int nFree = -1;
    for (int i = 0; i < LOOKUP_SLOTS; ++i)
    {
        if (!pnSlots[i])
        {
            if (nFree < 0)
                nFree = i;
            continue;
        }
        const KItem& item = Item[pnSlots[i]];
        // All these fields must agree for an item to be reused. Leaving out the param, luck or
        // lock state would show one variant's item for another.
        if (item.m_nGenre == nGenre && item.m_nNature == nNature &&
            (bGoldRow ? item.m_nGoldRow : item.m_nDetailType) == nDetail && LuckWord(item) == nLuck &&
            item.m_nSeries == nSeries && item.m_nParam == nParam && (item.m_sLockState != 0) == bLocked)
        {
            g_FillItemEntry(*pOut, UOG_ITEM, pnSlots[i], 0, 0);
            return pnSlots[i];
        }
    }
    if (nFree < 0)
        return 0;
    const int nIndex = SizedPreview(nNature, nGenre, nSeries, nLuck, nDetail);
    if (!nIndex)
        return 0;
    // Param and lock are set after the item is made because g_AddPreviewItem doesn't take them.
    // Both are part of the match above, so without them the next lookup would miss this item and
    // make another.
    KItem& item = Item[nIndex];
    item.m_nParam = nParam;
    if (bLocked)
        item.SetLockTime(LINK_LOCK_FOREVER);
    pnSlots[nFree] = nIndex;
    g_FillItemEntry(*pOut, UOG_ITEM, nIndex, 0, 0);
    return nIndex;
}

// Code 103: genre 0..6, detail type, stack count, lock 0 or 1.
int SinglePreview(KUiObjectEntry* pOut, intptr_t p1)
{
    const int* pnWanted = reinterpret_cast<const int*>(p1);
    if (!pOut || !pnWanted)
        return 0;
    const int nGenre = pnWanted[0], nDetail = pnWanted[1], nStack = pnWanted[2], nLock = pnWanted[3];
    // Bad arguments return before the entry is cleared, so the caller's entry keeps its contents.
    // It is zeroed only when the arguments are good but no item could be made.
    if (nGenre < 0 || nGenre > item_magicscript || nDetail <= 0 || nStack <= 0 || (nLock != 0 && nLock != 1))
        return 0;
    ClearSix(*pOut);
    const int nIndex = SizedPreview(NATURE_NORMAL, nGenre, ITEM_NO_SERIES, 0, nDetail);
    if (!nIndex)
        return 0;
    KItem& item = Item[nIndex];
    if (nLock)
        item.SetLockTime(LINK_LOCK_FOREVER);
    item.SetStack(nStack);
    item.m_nParam = -1;
    g_FillItemEntry(*pOut, UOG_ITEM, nIndex, 0, 0);
    // The item goes into no cache. The mark lets the caller hand the index back to FreeCallerItem,
    // and without it the record could not be freed that way.
    s_bCallerOwned[nIndex] = true;
    return nIndex;
}

void FreeCallerItem(intptr_t nIndex)
{
    // Indices that were never handed out, or were already given back, fall out here, so a repeated
    // call does nothing.
    if (nIndex <= 0 || nIndex >= MAX_ITEM || !s_bCallerOwned[nIndex])
        return;
    // The mark goes even when the record is kept below. Otherwise a later call could free an item
    // that by then belongs to the player.
    s_bCallerOwned[nIndex] = false;
    if (MyItems().FindSame(static_cast<int>(nIndex)))
        return;   // the record went to one of the player's items since
    g_ItemSet.Remove(static_cast<int>(nIndex));
}

// ---- Item links ----

int WriteLink(char* pszLink, intptr_t nIndex)
{
    if (!pszLink || nIndex <= 0 || nIndex >= MAX_ITEM)
        return 0;
    const KItem& item = Item[nIndex];
    // The array starts at zero and fields 14 and 15 are never set, so a link written here always
    // carries 0 for the black market flag and price.
    int an[40] = {};
    an[0] = item.m_nNature;
    an[1] = item.m_nGenre;
    // Field 2 has two meanings, chosen by the nature: the gold row from NATURE_GOLD upwards, the
    // detail type below it. MakeLinkItem passes it on in the same argument either way.
    an[2] = item.m_nNature >= NATURE_GOLD ? item.m_nGoldRow : item.m_nDetailType;
    an[3] = item.m_nParticularType;
    an[4] = item.m_nSeries;
    an[5] = item.m_nLevel;
    an[6] = LuckWord(item);
    an[7] = item.m_nRandomSeed;
    an[8] = item.m_nGenKey;
    an[9] = item.m_nCurDurability;
    an[10] = item.m_nExpireTime;
    an[11] = item.m_nParam;
    an[12] = item.m_sLockState != 0;
    an[13] = item.m_nMaxStack > 1 ? item.m_nStackCount : 1;
    for (int k = 0; k < ITEM_MAGIC_ATTRIBS; ++k)
    {
        // Attributes are stored by column: types from field 16, first values from 24, third values
        // from 32. More than eight attributes would make the columns overlap. ReadLink stops after
        // field 31, so the third values are written but not read back here.
        an[16 + k] = item.m_aryMagicAttrib[k].nAttribType;
        an[24 + k] = item.m_aryMagicAttrib[k].nValue[0];
        an[32 + k] = item.m_aryMagicAttrib[k].nValue[2];
    }
    int nUsed = 0;
    pszLink[0] = 0;
    for (int i = 0; i < 40 && nUsed < GDC_ITEM_LINK_SIZE - 1; ++i)
    {
        // The result counts the characters the whole field needs, even if it was cut. nUsed can
        // then pass the buffer size, and the loop condition ends the writing before the next
        // offset is used.
        const int n = std::snprintf(pszLink + nUsed, GDC_ITEM_LINK_SIZE - nUsed, i < 39 ? "%d," : "%d", an[i]);
        if (n < 0)
            break;
        nUsed += n;
    }
    pszLink[GDC_ITEM_LINK_SIZE - 1] = 0;
    return 1;
}

// The first 32 fields of a link text; missing ones read 0.
void ReadLink(intptr_t p1, int* pnFields)
{
    // Of the 40 fields WriteLink produces, 32 are read: 16 describing the item and 16 generation
    // values.
    const std::vector<std::string> tokens = Split(TextOf(p1), ',', LINK_TOKENS);
    for (int i = 0; i < LINK_TOKENS; ++i)
        pnFields[i] = i < static_cast<int>(tokens.size()) ? ParseInt(tokens[i]) : 0;
}

int MakeLinkItem(intptr_t p1)
{
    if (!p1)
        return 0;
    int an[LINK_TOKENS];
    ReadLink(p1, an);
    const int* pnGeneration = an + LINK_FIELDS;
    // The arguments don't follow the link's order: the key is field 8 and the seed field 7, while
    // detail and particular type come from fields 2 and 3. The generation values are fields 16 to
    // 31.
    const int nIndex = g_AddPreviewItem(an[0], an[1], an[4], an[5], an[6], an[2], an[3], pnGeneration, an[8], an[7]);
    if (!nIndex)
        return 0;
    KItem& item = Item[nIndex];
    if (an[9] != LINK_KEEP_DURABILITY)
        item.SetDurability(an[9]);
    item.m_nExpireTime = an[10];
    item.m_nParam = an[11];
    if (an[12])
        item.SetLockTime(LINK_LOCK_FOREVER);
    // For stack count, flag and price a 0 means not given, so the new item keeps its own value.
    // Expiry and param above are copied even when 0.
    if (an[13])
        item.SetStack(an[13]);
    if (an[14])
        item.m_bBlackMarket = an[14];
    if (an[15])
        item.m_nBlackMarketPrice = an[15];
    s_bCallerOwned[nIndex] = true;
    return nIndex;
}

// Reads one value from either of two sources. Without pOut, p1 is an item index and the record's
// member is read; with pOut, p1 is a link text and field nField is read. pOut only selects the
// source and is never written.
int LinkField(void* pOut, intptr_t p1, int nField, int KItem::*pItemField)
{
    if (!pOut)
        return p1 > 0 && p1 < MAX_ITEM ? Item[p1].*pItemField : 0;
    if (!p1)
        return 0;
    int an[LINK_TOKENS];
    ReadLink(p1, an);
    return an[nField];
}
}

int g_AddPreviewItem(int nNature, int nGenre, int nSeries, int nLevel, int nLuck, int nDetailType,
                     int nParticularType, const int* pnParam, int nGenKey, int nSeed)
{
    // Previews are refused once the free records are down to the reserve, so showing items can't
    // use up the last places in the item table. Callers must take 0 as a normal answer.
    if (g_ItemSet.m_FreeItems.GetCount() <= PREVIEW_ITEM_RESERVE)
        return 0;
    return g_ItemSet.Add(nNature, nGenre, nSeries, nLevel, nLuck, nDetailType, nParticularType, pnParam, nGenKey,
                         nSeed);
}

int g_QueryPreviewData(unsigned uCode, void* pOut, intptr_t p1, int p2)
{
    KUiObjectEntry* pEntries = static_cast<KUiObjectEntry*>(pOut);
    switch (uCode)
    {
    case GDC_ITEM_LINK:
        return WriteLink(static_cast<char*>(pOut), p1);
    case GDC_LINK_ITEM:
        // One code does both jobs: with pOut set, p1 is a link text to make an item from; without
        // it, p1 is the index of such an item to free.
        if (pOut)
            return MakeLinkItem(p1);
        FreeCallerItem(p1);
        return 0;
    case GDC_BLACK_MARKET_FLAG:
        return LinkField(pOut, p1, 14, &KItem::m_bBlackMarket);
    case GDC_BLACK_MARKET_PRICE:
        return LinkField(pOut, p1, 15, &KItem::m_nBlackMarketPrice);
    case GDC_REWARD_PREVIEW_A:
    case GDC_REWARD_PREVIEW_B:
    case GDC_REWARD_PREVIEW_C:
        return RewardPreview(uCode, pEntries, p1);
    case GDC_HORSE_CATALOGUE:
        return HorseCatalogue(pEntries, p1);
    case GDC_PAIRED_PREVIEW:
        return PairedPreview(pEntries, p1);
    case GDC_SPECIAL_PREVIEW:
        return OfferPreview(pEntries);
    case GDC_APPEARANCE_CATALOGUE:
        return AppearanceCatalogue(pEntries, p1);
    case GDC_GOLD_SET_PREVIEW:
        return GoldSetPreview(pEntries, p1, p2);
    case GDC_LOOKUP_PREVIEW:
        return LookupPreview(pEntries, p1);
    case GDC_SINGLE_PREVIEW:
        return SinglePreview(pEntries, p1);
    case GDC_FREE_ITEM:
        FreeCallerItem(p1);
        return 0;
    default:
        return 0;
    }
}
