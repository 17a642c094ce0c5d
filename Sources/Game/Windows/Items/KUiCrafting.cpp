/*
 * Runs the crafting window: items go into four boxes, a rate and a guide text follow them, and the
 * upgrade button leads to the craft request. Clicks do not change the boxes directly: OnPickDrop
 * and TakeOut send requests, and the boxes change when UpdateItem is called or LoadBoxes reads the
 * core's room. m_nKind selects the layout file, the box rules and the way the rate is found. An
 * upgrade passes OnUpgrade's checks, sometimes a lock question, and then goes out at once or waits
 * for Tick to play the effect. While the effect runs, closing is put off.
 */
#include "KUiCrafting.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "Dialogs/KUiInformation.h"
#include "EncodedText.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KIniFile.h"
#include "KUiItem.h"
#include "KUiObject.h"
#include "KUiSession.h"
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "UiClock.h"
#include "UiMessages.h"
#include "UiShellWindows.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiCrafting* KUiCrafting::s_pSelf = nullptr;

namespace
{
const int kKinds = 23;
const int kAny = -1;
const int kMaterialGenre = 6;
const int kEquipmentGenre = 0;
const int kSoundOpen = 0;
const int kSoundItem = 3;
const int kLastEffectFrame = 26;
const unsigned kUpgradeGapMs = 250;
const int kLockQuestion = 0x43524C;
const int kLockAgree = 1;
// Sent in both parameters of COP_CRAFT_MATERIAL, where ReportMaterialBoxes sends a box index from
// 0 to 3 and an item id, so it must stay outside the box indices.
const int kClearBoxes = 99;
const int kCancelValue = 0;
const int kTakeOutToBag = -1;

// What a box takes: the genre, the detail types (both kAny for any) and the nature.
struct KBoxRule
{
    int nGenre;
    int nDetailFrom;
    int nDetailTo;
    int nNature;

    // Tests a part only when the rule does not have kAny there. With kAny in nDetailFrom,
    // nDetailTo is not read; otherwise both ends count, so 501 to 544 takes 501 and 544 too.
    bool Accepts(const KUiItemInfo& item) const
    {
        if (nGenre != kAny && item.nGenre != nGenre)
            return false;
        if (nNature != kAny && item.nNature != nNature)
            return false;
        return nDetailFrom == kAny || (item.nDetail >= nDetailFrom && item.nDetail <= nDetailTo);
    }
};

const KBoxRule kAnyItem = {kAny, kAny, kAny, kAny};
const KBoxRule kMaterial = {kMaterialGenre, kAny, kAny, kAny};
const KBoxRule kEquipment = {kEquipmentGenre, kAny, kAny, kAny};
const KBoxRule kStone = {kMaterialGenre, 501, 544, kAny};

constexpr KBoxRule Equipment(int nDetail)
{
    return {kEquipmentGenre, nDetail, nDetail, kAny};
}
constexpr KBoxRule Material(int nFrom, int nTo)
{
    return {kMaterialGenre, nFrom, nTo, kAny};
}
constexpr KBoxRule EquipmentOfNature(int nNature)
{
    return {kEquipmentGenre, 0, 9, nNature};
}

// The four boxes' rules of kinds 1 to 23, and how many boxes from the first must hold an item
// before the craft starts (0: never).
struct KRecipeKind
{
    KBoxRule boxes[CRAFT_BOXES];
    int      nRequired;
};

// Row n - 1 holds kind n, so the order of the rows matters. In kind 19, box 1 takes equipment of
// detail 0 to 9 and nature 0, box 2 material 501 to 544, box 3 material 4858 to 4863 and box 4
// material 1794 alone; its 3 means that the first three must be filled and the fourth may stay
// empty.
const KRecipeKind kRecipeKinds[kKinds] = {
    /* 1 */ {{kAnyItem, kAnyItem, kAnyItem, kAnyItem}, 2},
    /* 2 */ {{kMaterial, kAnyItem, kAnyItem, kAnyItem}, 1},
    /* 3 */ {{{4, kAny, kAny, kAny}, kMaterial, kAnyItem, kAnyItem}, 2},
    /* 4 */ {{kMaterial, kMaterial, kAnyItem, kAnyItem}, 2},
    /* 5 */ {{Equipment(11), kMaterial, Equipment(11), kAnyItem}, 3},
    /* 6 */ {{kEquipment, kAnyItem, kAnyItem, kAnyItem}, 1},
    /* 7 */ {{kAnyItem, kAnyItem, kAnyItem, kAnyItem}, 3},
    /* 8 */ {{kAnyItem, kAnyItem, kAnyItem, kAnyItem}, 3},
    /* 9 */ {{kEquipment, kAnyItem, kAnyItem, kAnyItem}, 2},
    /* 10 */ {{kEquipment, kAnyItem, kAnyItem, kAnyItem}, 2},
    /* 11 */ {{kEquipment, kAnyItem, kAnyItem, kAnyItem}, 2},
    /* 12 */ {{kEquipment, kAnyItem, kAnyItem, kAnyItem}, 2},
    /* 13 */ {{kAnyItem, kMaterial, kAnyItem, kAnyItem}, 2},
    /* 14 */ {{kMaterial, kMaterial, kMaterial, kAnyItem}, 3},
    /* 15 */ {{Equipment(13), kAnyItem, kAnyItem, kAnyItem}, 1},
    /* 16 */ {{Equipment(3), Equipment(4), Equipment(9), kAnyItem}, 3},
    /* 17 */ {{kStone, kStone, kStone, kAnyItem}, 3},
    /* 18 */ {{kEquipment, kStone, kAnyItem, kAnyItem}, 2},
    /* 19 */ {{EquipmentOfNature(0), kStone, Material(4858, 4863), Material(1794, 1794)}, 3},
    /* 20 */ {{EquipmentOfNature(1), kStone, Material(4858, 4863), Material(1794, 1794)}, 3},
    /* 21 */ {{Equipment(10), kAnyItem, kAnyItem, kAnyItem}, 1},
    /* 22 */ {{kAnyItem, kAnyItem, kAnyItem, kAnyItem}, 2},
    /* 23 */ {{kAnyItem, kAnyItem, kAnyItem, kAnyItem}, 2},
};

const KRecipeKind* RecipeKind(int nKind)
{
    return nKind >= 1 && nKind <= kKinds ? &kRecipeKinds[nKind - 1] : nullptr;
}

// A material's rate of success by its detail type.
struct KTableRate
{
    int nDetail;
    int nRate;
};
// A detail type absent here gives 0 from TableRate, which UpdateRate reads as no rate.
const KTableRate kTableRates[] = {
    {4830, 15}, {4833, 30}, {4832, 15}, {4750, 15}, {4831, 20}, {4834, 20}, {4738, 20},
    {4061, 15}, {4669, 15}, {4064, 10}, {4065, 10}, {4066, 10}, {4067, 10}, {4068, 10},
    {4069, 15}, {4829, 50}, {4063, 100}, {4600, 100}, {4674, 100}, {4678, 100},
};
const int kLuckDetails[] = {6, 4543, 4548, 4673, 4683, 4720, 4722, 4723, 4724, 4725, 4731, 4732};

bool IsLuckItem(const KUiItemInfo& item)
{
    if (item.nGenre != kMaterialGenre)
        return false;
    for (int nDetail : kLuckDetails)
        if (item.nDetail == nDetail)
            return true;
    return false;
}

int TableRate(const KUiItemInfo& item)
{
    if (item.nGenre != kMaterialGenre)
        return 0;
    for (const KTableRate& entry : kTableRates)
        if (entry.nDetail == item.nDetail)
            return entry.nRate;
    return 0;
}

// The core's record of an item; id 0 when it has none.
KUiItemInfo ItemInfo(int nItem)
{
    // Genre 0 is also kEquipmentGenre, so a cleared record cannot be told from equipment by its
    // genre; OnPickDrop looks at nIndex for that reason.
    KUiItemInfo info = {};
    if (g_pCoreShell && nItem)
        g_pCoreShell->GetGameData(GDC_ITEM_INFO, &info, nItem, 0);
    return info;
}

// The crafting room's four entries, empty ones of genre 0.
void RoomItems(KUiObjectEntry (&entries)[CRAFT_BOXES])
{
    std::memset(entries, 0, sizeof entries);
    if (g_pCoreShell)
        g_pCoreShell->GetGameData(GDC_COMPOUND_SLOTS, entries, 0, 0);
}

void Request(int nOp, std::intptr_t p1, std::intptr_t p2)
{
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(nOp, p1, p2, 0);
}

constexpr KTcvn3Text kGuideSteps(
    u8"[1] Đặt vào <color=green>vật phẩm<color> cầnsử dụng vào vị trí<enter><enter>[2] Sau khi hoàn tất bấm "
    u8"<color=green>Nâng Cấp<color><enter><enter>[3] Combo nguyên liệu   chuẩn bị sẵng và đặt bênngoài hành trang");
constexpr KTcvn3Text kGuideLockNote(
    u8"<enter><enter>[*] Lưu ý: nếu các thànhphần tham gia chế tạo bị <color=red>khóa<color> thì thành phẩm "
    u8"sau chế tạo <color=red>cũng sẽ bị khóa<color>");
// The text closes a colour that it does not open: ShowGuide puts the opening tag before it.
constexpr KTcvn3Text kLockWarning(u8"Lưu ý:<color> trang bị sẽ bị khóa sau khi thực hiện chức năng này");
const char* const kLockWarningColours[] = {"red", "green", "yellow", "cyan"};
constexpr KTcvn3Text kLockQuestionText(
    u8"Có vật phẩm khóa tham gia\nvật phẩm sau khi thao tác cũng sẽ bị khóa\nBạn có muốn tiếp tục ?");
constexpr KTcvn3Text kRefuse(u8"Từ chối");
constexpr KTcvn3Text kAgree(u8"Đồng ý");
// SetRate uses this as its snprintf format, so it must keep exactly one conversion, for a double;
// the doubled percent sign prints one.
constexpr KTcvn3Text kRateFormat(u8"Tỷ lệ: %0.2f%%");

unsigned int RateColour(double dRate)
{
    return dRate < 20 ? 0xFFFF0000 : dRate < 50 ? 0xFFFF8000 : dRate < 80 ? 0xFFFFFF00 : 0xFF00FF00;
}

// The ranges of the new pair's two values for a band and a sub value.
struct KRerollRanges
{
    int nKFrom, nKTo, nLFrom, nLTo;
};

// Chooses by the band i first, then by whether j reaches 75: i = 80 with j = 75 gives 4 to 6 and 4
// to 8. Above band 95, j = 1 has ranges of its own, and that test must come before the choice by
// bHigh.
KRerollRanges RerollRanges(int i, int j)
{
    const bool bHigh = j >= 75;
    if (i <= 75)
        return bHigh ? KRerollRanges{2, 4, 2, 5} : KRerollRanges{1, 3, 1, 4};
    if (i <= 95)
        return bHigh ? KRerollRanges{4, 6, 4, 8} : KRerollRanges{3, 5, 3, 7};
    if (j == 1)
        return {8, 10, 8, 10};
    return bHigh ? KRerollRanges{6, 8, 6, 10} : KRerollRanges{5, 7, 5, 9};
}
}

// Adds up the probability that a new pair's sum is greater than a + b; an equal sum does not
// count. Each of the 100 x 101 combinations of band and sub value weighs the same, and its weight
// is shared equally by the value pairs in its ranges: i = 0 with j = 0 has 3 x 4 = 12 of them. The
// sums run from 2 to 20, so a + b = 1 gives 100 and a + b = 20 gives 0.
double KUiCrafting::ComputeRerollChance(int a, int b)
{
    const int nBands = 100, nSubs = 101;
    const double dPairWeight = 1.0 / (nBands * nSubs);
    double dAbove = 0, dTotal = 0;
    for (int i = 0; i < nBands; ++i)
        for (int j = 0; j < nSubs; ++j)
        {
            const KRerollRanges r = RerollRanges(i, j);
            const double dWeight =
                dPairWeight / ((r.nKTo - r.nKFrom + 1) * static_cast<double>(r.nLTo - r.nLFrom + 1));
            for (int k = r.nKFrom; k <= r.nKTo; ++k)
                for (int l = r.nLFrom; l <= r.nLTo; ++l)
                {
                    dTotal += dWeight;
                    if (k + l > a + b)
                        dAbove += dWeight;
                }
        }
    // The share first: a certain chance is then exactly 100.
    return 100.0 * (dAbove / dTotal);
}

KUiCrafting::KUiCrafting(int nKind)
    : m_nKind(nKind), m_nEffectState(EFFECT_IDLE), m_nCountdown(0), m_dRate(0), m_uLastUpgrade(0),
      m_bLockQuestion(false), m_bLockAnswered(false), m_bCloseAsked(false), m_nAskedItems(), m_szGuide()
{
}

KUiCrafting::~KUiCrafting()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

void KUiCrafting::AddChildren()
{
    AddChild(&m_Title);
    AddChild(&m_Cancel);
    AddChild(&m_TextEquip);
    AddChild(&m_TextCombo);
    AddChild(&m_TextFunction);
    AddChild(&m_RateText);
    AddChild(&m_GuideList);
    AddChild(&m_GuideScroll);
    AddChild(&m_Upgrade);
    AddChild(&m_Picture);
    AddChild(&m_PictureCaption);
    for (KWndObjectBox& box : m_Boxes)
    {
        AddChild(&box);
        box.SetObjectGenre(UOG_ITEM);
        box.SetContainerId(UOC_CRAFT_BOX);
    }
    AddChild(&m_Effect);
    AddChild(&m_Effect2);
    m_Effect.Hide();
    m_Effect2.Hide();
}

KUiCrafting* KUiCrafting::OpenWindow(int nKind)
{
    if (!s_pSelf)
    {
        // The kind is fixed when the instance is made. CloseWindow asks for its destruction, so
        // that the next opening can take another kind.
        s_pSelf = new (std::nothrow) KUiCrafting(nKind);
        if (!s_pSelf)
            return nullptr;
        s_pSelf->AddChildren();
        s_pSelf->LoadLayout(nullptr);
        g_AddTopWindow(s_pSelf, WL_NORMAL);
    }
    if (!KUiItem::GetIfVisible())
        KUiItem::OpenWindow(true, false);
    UiCloseWindow(UIW_EXPAND_ITEM, false);
    UiCloseWindow(UIW_STATUS, false);
    UiPlaySoundByIndex(kSoundOpen);
    KUiCrafting& wnd = *s_pSelf;
    wnd.m_nEffectState = EFFECT_IDLE;
    wnd.BringToTop();
    wnd.Show();
    // Show may have brought up a rate while loading items already in the room; the text is hidden
    // again until a rate is next set.
    wnd.m_RateText.Hide();
    Request(COP_CRAFT_RECIPE_KIND, wnd.m_nKind, 0);
    Request(COP_CRAFT_MATERIAL, kClearBoxes, kClearBoxes);
    return s_pSelf;
}

void KUiCrafting::CloseWindow()
{
    if (!s_pSelf)
        return;
    // Tick sends the craft only after the picture has ended, so destroying the window now would
    // lose it. The wish is noted, and Tick closes the window after EFFECT_FINISHED.
    if (s_pSelf->m_nEffectState != EFFECT_IDLE)
    {
        s_pSelf->m_bCloseAsked = true;
        return;
    }
    // The message box was opened with this window as its receiver, so it goes before the window
    // does.
    if (s_pSelf->m_bLockQuestion)
        g_CloseMessageBox();
    // Tick switches the game space input off at each call, so closing has to switch it on again.
    g_EnableGameSpaceInput(true);
    g_CloseInstance(s_pSelf, true);
}

void KUiCrafting::CancelCrafting()
{
    if (GetIfVisible() && s_pSelf->m_nEffectState == EFFECT_IDLE)
        Request(COP_TRACKER_29, kCancelValue, 0);
}

KUiCrafting* KUiCrafting::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiCrafting::ReportMaterialBoxes()
{
    if (!GetIfVisible() || (s_pSelf->m_nKind != 16 && s_pSelf->m_nKind != 17))
        return;
    for (int i = 0; i < CRAFT_BOXES; ++i)
    {
        KUiObject object = {};
        s_pSelf->m_Boxes[i].GetBoxObject(&object);
        Request(COP_CRAFT_MATERIAL, i, object.nGenre != UOG_NONE ? object.nId : 0);
    }
}

void KUiCrafting::LoadScheme(const char* pszScheme)
{
    if (s_pSelf && pszScheme)
        s_pSelf->LoadLayout(pszScheme);
}

void KUiCrafting::LoadLayout(const char* pszScheme)
{
    char szFile[32];
    std::snprintf(szFile, sizeof szFile, "UiCrafting-%d.ini", m_nKind);
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, szFile, pszScheme))
        return;
    Init(&ini, "Main");
    // This also runs on a scheme change, which puts the full guide back into m_szGuide; the list
    // shows it at the next ShowGuide.
    std::snprintf(m_szGuide, sizeof m_szGuide, "%s%s", kGuideSteps.c_str(), kGuideLockNote.c_str());
    m_Title.Init(&ini, "Title");
    m_TextEquip.Init(&ini, "TextEquip");
    m_TextCombo.Init(&ini, "TextComboNL");
    m_TextFunction.Init(&ini, "TextTheChucNang");
    // The rate text borrows the section of TextEquip, so its own position, size and font have to
    // be set after Init.
    m_RateText.Init(&ini, "TextEquip");
    m_RateText.SetPosition(255, 245);
    m_RateText.SetSize(150, 17);
    m_RateText.SetFontSize(14);
    char szSection[8];
    for (int i = 0; i < CRAFT_BOXES; ++i)
    {
        std::snprintf(szSection, sizeof szSection, "Box%d", i + 1);
        m_Boxes[i].Init(&ini, szSection);
    }
    m_GuideList.Init(&ini, "GuideList");
    m_GuideScroll.Init(&ini, "GuideList_Scroll");
    m_GuideList.SetScrollbar(&m_GuideScroll);
    m_Upgrade.Init(&ini, "UpgradeBtn");
    m_Cancel.Init(&ini, "CancleBtn");
    m_Effect.Init(&ini, "ConsumeEffect");
    m_Effect2.Init(&ini, "ConsumeEffect2");
    m_Picture.Init(&ini, "BgBox3");
    m_PictureCaption.Init(&ini, "TextBgBox3");
}

void KUiCrafting::SetRate(double dRate)
{
    if (dRate <= 0 || dRate > 100)
    {
        m_RateText.Hide();
        return;
    }
    m_dRate = dRate;
    char szText[64];
    std::snprintf(szText, sizeof szText, kRateFormat.c_str(), dRate);
    m_RateText.SetText(szText, -1);
    m_RateText.SetTextColor(RateColour(dRate));
    m_RateText.Show();
}

// A luck item with an equipment's two luck values gives the reroll chance; else the first
// material of the rate table its rate.
void KUiCrafting::UpdateRate()
{
    // These kinds get their rate from ApplyKindRate when an item is placed; going on would hide or
    // replace it.
    if (m_nKind == 17 || m_nKind == 21 || m_nKind == 23)
        return;
    KUiObjectEntry entries[CRAFT_BOXES];
    RoomItems(entries);
    bool bLuck = false;
    int nTableRate = 0, a = 0, b = 0;
    for (const KUiObjectEntry& entry : entries)
    {
        if (entry.nGenre == UOG_NONE)
            continue;
        const KUiItemInfo item = ItemInfo(entry.nId);
        bLuck = bLuck || IsLuckItem(item);
        if (!nTableRate)
            nTableRate = TableRate(item);
        if (item.nGenre == kEquipmentGenre)
        {
            // Two 16-bit values share one number: 0x00050003 gives a = 3 and b = 5. With several
            // pieces of equipment the last entry's values count.
            a = item.nLuck & 0xFFFF;
            b = (item.nLuck >> 16) & 0xFFFF;
        }
    }
    if (bLuck && (a || b))
        SetRate(ComputeRerollChance(a, b));
    else if (nTableRate)
        SetRate(nTableRate);
    else
        m_RateText.Hide();
}

void KUiCrafting::ApplyKindRate(int nBox, int nItem)
{
    const KUiItemInfo item = ItemInfo(nItem);
    if ((m_nKind == 17 || m_nKind == 23) && nBox == 1 && item.nGenre == kMaterialGenre && item.nDetail >= 501 &&
        item.nDetail <= 515)
    {
        // Detail type 501 gives 80 and each further one 5 less, down to 10 for 515.
        const int nRate = 2585 - 5 * item.nDetail;
        SetRate(nRate > 10 ? nRate : 10);
    }
    else if (m_nKind == 21 && nBox == 0 && item.nGenre == kEquipmentGenre && item.nDetail == 10)
    {
        const int nKey = item.nLevel;
        // Level 1 gives 85 and level 6 gives 10; from level 7 the result is negative and is raised
        // to 10. Particular 2 at level 10 has to be tested first, as its -50 would otherwise also
        // end at 10.
        const int nRate = 100 - 15 * nKey;
        if (item.nParticular == 2 && nKey == 10)
            SetRate(100);
        else if (nRate < 10 || item.nParticular == 32)
            SetRate(10);
        else
            SetRate(nRate);
    }
}

// Open, the whole guide; after a box change the steps, or the warning when a locked item takes part.
void KUiCrafting::ShowGuide(bool bAfterChange)
{
    // Without a box change m_szGuide is shown as it stands, with the text that LoadLayout or the
    // latest box change left there.
    if (bAfterChange)
    {
        if (AnyBoxItemLocked())
        {
            m_szGuide[0] = 0;
            for (const char* pszColour : kLockWarningColours)
            {
                // The warning is appended once for each colour behind what is already there. The
                // length is 0 for the first, which therefore gets no blank lines before it, and
                // snprintf cuts what exceeds the room left.
                const size_t nUsed = std::strlen(m_szGuide);
                std::snprintf(m_szGuide + nUsed, sizeof m_szGuide - nUsed, "%s<color=%s>%s", nUsed ? "<enter><enter>" : "",
                              pszColour, kLockWarning.c_str());
            }
        }
        else
            std::snprintf(m_szGuide, sizeof m_szGuide, "%s", kGuideSteps.c_str());
    }
    char szEncoded[sizeof m_szGuide];
    // TEncodeText works in place, so it gets a copy and m_szGuide keeps its readable tags for the
    // next call.
    std::memcpy(szEncoded, m_szGuide, sizeof szEncoded);
    const int nLength = TEncodeText(reinterpret_cast<unsigned char*>(szEncoded), static_cast<int>(std::strlen(szEncoded)),
                                    nullptr);
    m_GuideList.Clear();
    m_GuideList.AddOneMessage(szEncoded, nLength, 0, 0, nullptr);
}

bool KUiCrafting::AnyBoxItemLocked()
{
    KUiObjectEntry entries[CRAFT_BOXES];
    RoomItems(entries);
    for (const KUiObjectEntry& entry : entries)
        if (entry.nGenre != UOG_NONE && ItemInfo(entry.nId).nLock)
            return true;
    return false;
}

void KUiCrafting::PlaceItem(int nBox, int nGenre, int nId, int nWidth, int nHeight)
{
    m_Boxes[nBox].SetObject(nGenre, nId, nWidth, nHeight);
    ApplyKindRate(nBox, nId);
}

void KUiCrafting::UpdateItem(const KUiItemLocation* pLocation, bool bAdd)
{
    if (!pLocation || !s_pSelf)
        return;
    KUiCrafting& wnd = *s_pSelf;
    UiPlaySoundByIndex(kSoundItem);
    // In this container nY is the box, from 0 to 3, while nX stays 0; OnPickDrop and TakeOut fill
    // their locations the same way.
    const int nBox = pLocation->nY;
    if (nBox >= 0 && nBox < CRAFT_BOXES)
    {
        if (bAdd)
            wnd.PlaceItem(nBox, pLocation->nGenre, pLocation->nId, pLocation->nWidth, pLocation->nHeight);
        else
            wnd.m_Boxes[nBox].Clear();
    }
    // PlaceItem has already set the rate of kinds 17, 21 and 23 where their rules apply; for the
    // other kinds the rate is decided here, from the whole room.
    wnd.UpdateRate();
    wnd.ShowGuide(true);
}

void KUiCrafting::LoadBoxes()
{
    // Empty entries are skipped below, so a box whose item has gone would keep showing it without
    // this.
    for (KWndObjectBox& box : m_Boxes)
        box.Clear();
    KUiObjectEntry entries[CRAFT_BOXES];
    RoomItems(entries);
    for (const KUiObjectEntry& entry : entries)
    {
        if (entry.nGenre == UOG_NONE || entry.nY < 0 || entry.nY >= CRAFT_BOXES)
            continue;
        UiPlaySoundByIndex(kSoundItem);
        PlaceItem(entry.nY, entry.nGenre, entry.nId, entry.nWidth, entry.nHeight);
        UpdateRate();
        ShowGuide(true);
    }
}

void KUiCrafting::Show()
{
    // The boxes come first: if one holds a locked item, the warning is then already in m_szGuide
    // and ShowGuide(false) shows it again.
    LoadBoxes();
    m_nEffectState = EFFECT_IDLE;
    ShowGuide(false);
    KWndShowAnimate::Show();
}

int KUiCrafting::BoxOf(const void* pControl) const
{
    for (int i = 0; i < CRAFT_BOXES; ++i)
        if (pControl == &m_Boxes[i])
            return i;
    return -1;
}

void KUiCrafting::OnPickDrop(const KUiObjectPlace* pPicked, const KUiObjectPlace* pDrop)
{
    if (m_nEffectState != EFFECT_IDLE)
        return;
    // When both places are given, as in a swap, the box is taken from the picked one and used for
    // both records.
    const KUiObjectPlace* pPlace = pPicked ? pPicked : pDrop;
    const int nBox = pPlace ? BoxOf(pPlace->pControl) : -1;
    if (nBox < 0)
        return;
    KUiItemLocation picked = {}, drop = {};
    KUiObject object = {};
    if (pPicked)
    {
        m_Boxes[nBox].GetBoxObject(&object);
        static_cast<KUiObjectEntry&>(picked) = object;
    }
    if (pDrop)
    {
        KUiObject held = {};
        g_GetHeldObject(&held);
        static_cast<KUiObjectEntry&>(drop) = held;
    }
    // In a swap the rule is checked against the item coming in, not the one going out. A record
    // with nIndex 0 is not held to the rule here.
    const KUiItemInfo item = ItemInfo(pDrop ? drop.nId : picked.nId);
    const KRecipeKind* pKind = RecipeKind(m_nKind);
    if (item.nIndex && pKind && !pKind->boxes[nBox].Accepts(item))
        return;
    for (KUiItemLocation* pLocation : {&picked, &drop})
    {
        pLocation->nX = 0;
        pLocation->nY = nBox;
        pLocation->nContainer = UOC_CRAFT_BOX;
    }
    Request(COP_MOVE_ITEM, pPicked ? reinterpret_cast<std::intptr_t>(&picked) : 0,
            pDrop ? reinterpret_cast<std::intptr_t>(&drop) : 0);
}

void KUiCrafting::TakeOut(const void* pBox)
{
    const int nBox = BoxOf(pBox);
    if (nBox < 0)
        return;
    KUiObject object = {};
    if (!m_Boxes[nBox].GetBoxObject(&object))
        return;
    KUiItemLocation location = {};
    static_cast<KUiObjectEntry&>(location) = object;
    location.nX = 0;
    location.nY = nBox;
    location.nContainer = UOC_CRAFT_BOX;
    Request(COP_ITEM_SLOT_CLEAR, reinterpret_cast<std::intptr_t>(&location), kTakeOutToBag);
}

void KUiCrafting::OnUpgrade()
{
    if (!g_pCoreShell || m_bLockQuestion)
        return;
    const KRecipeKind* pKind = RecipeKind(m_nKind);
    if (!pKind || pKind->nRequired == 0)
        return;
    KUiObject object = {};
    for (int i = 0; i < pKind->nRequired; ++i)
        if (!m_Boxes[i].GetBoxObject(&object))
            return;
    if (m_nEffectState != EFFECT_IDLE)
        return;
    // OnLockAnswer calls this method again with m_bLockAnswered set, which skips the question the
    // second time.
    if (!m_bLockAnswered)
    {
        // The ids are kept so that OnLockAnswer can tell whether the boxes changed while the
        // question was open.
        for (int i = 0; i < CRAFT_BOXES; ++i)
            m_nAskedItems[i] = m_Boxes[i].GetBoxObject(&object) ? object.nId : 0;
        if (AnyBoxItemLocked())
        {
            m_bLockQuestion = true;
            g_ShowMessageBox(kLockQuestionText.c_str(), this, kRefuse.c_str(), kAgree.c_str(), kLockQuestion, 0);
            return;
        }
    }
    const unsigned int uNow = g_GetUiTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
    // it is 512. A second upgrade within 250 ms is dropped.
    if (uNow - m_uLastUpgrade < kUpgradeGapMs)
        return;
    m_uLastUpgrade = uNow;
    // Kinds 16, 17 and 22 send at once unless their rate lies above 0 and below 25; the others
    // wait for the effect. Kind 17 at a rate of 20 thus plays it, and at 25 it does not.
    const bool bRateLow = m_dRate > 0 && m_dRate < 25;
    if (!bRateLow && (m_nKind == 16 || m_nKind == 17 || m_nKind == 22))
        SendCraft();
    else
        m_nEffectState = EFFECT_START;
}

void KUiCrafting::OnLockAnswer(int nAnswer)
{
    m_bLockQuestion = false;
    if (nAnswer != kLockAgree || !IsVisible())
        return;
    KUiObject object = {};
    // An empty box counts as 0, as it did when the ids were stored, so an added, removed or
    // exchanged item stops the craft.
    for (int i = 0; i < CRAFT_BOXES; ++i)
        if ((m_Boxes[i].GetBoxObject(&object) ? object.nId : 0) != m_nAskedItems[i])
            return;
    // Set for this one call only, so that the next upgrade asks again.
    m_bLockAnswered = true;
    OnUpgrade();
    m_bLockAnswered = false;
}

void KUiCrafting::SendCraft()
{
    Request(COP_COMMAND_24, m_nKind, 0);
    Request(COP_CRAFT_MATERIAL, kClearBoxes, kClearBoxes);
}

// A picture of fewer frames (or none) ends at its own last frame, so that the craft still goes out.
int KUiCrafting::LastEffectFrame() const
{
    const int nFrames = m_Effect.GetFrameCount();
    // With 10 frames the last is 9; with 27 or more it is 26.
    return nFrames > 0 && nFrames <= kLastEffectFrame ? nFrames - 1 : kLastEffectFrame;
}

bool KUiCrafting::BothEffects() const
{
    return m_nKind == 19 || m_nKind == 20;
}

void KUiCrafting::ShowEffects(bool bShow, int nFrame)
{
    for (KGetFrameImage* pEffect : {&m_Effect, &m_Effect2})
    {
        if (pEffect == &m_Effect2 && !BothEffects())
            break;
        pEffect->SetFrame(nFrame);
        if (bShow)
        {
            pEffect->RestartFrameTimer();
            pEffect->Show();
        }
        else
            pEffect->Hide();
    }
}

void KUiCrafting::Tick()
{
    g_EnableGameSpaceInput(false);
    // The effect moves from EFFECT_START through PLAYING, FINISHING and FINISHED back to
    // EFFECT_IDLE. The craft is sent in EFFECT_FINISHING, after the picture has ended, and the
    // upgrade button is disabled from the start until then.
    switch (m_nEffectState)
    {
    case EFFECT_IDLE:
        ShowEffects(false, -1);
        break;
    case EFFECT_START:
        m_nEffectState = EFFECT_PLAYING;
        ShowEffects(true, 0);
        m_nCountdown = 1;
        m_Upgrade.Enable(0);
        break;
    case EFFECT_PLAYING:
        if (m_Effect.GetFrame() < LastEffectFrame())
        {
            m_Effect.NextFrame();
            if (BothEffects())
                m_Effect2.NextFrame();
            break;
        }
        m_Effect.SetFrame(0);
        m_Effect2.SetFrame(0);
        // The countdown is the number of times the picture plays: a 3 would run it three times
        // before finishing. EFFECT_START sets 1, so it plays once.
        if (m_nCountdown > 1)
        {
            --m_nCountdown;
            break;
        }
        m_nCountdown = 0;
        m_nEffectState = EFFECT_FINISHING;
        m_Effect.Hide();
        m_Effect2.Hide();
        break;
    case EFFECT_FINISHING:
        ShowEffects(false, -1);
        m_nEffectState = EFFECT_FINISHED;
        m_Upgrade.Enable(1);
        SendCraft();
        break;
    case EFFECT_FINISHED:
        // The state must be idle before the call, or CloseWindow would only put the closing off
        // again. The call may destroy this window, so no member may be used after it.
        m_nEffectState = EFFECT_IDLE;
        if (m_bCloseAsked)
            CloseWindow();
        break;
    default:
        break;
    }
}

int KUiCrafting::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_KEYDOWN:
        if (wParam != VK_ESCAPE)
            break;
        CancelCrafting();
        return 1;
    case UIMSG_BUTTON_CLICK:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Upgrade))
            OnUpgrade();
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Cancel))
            CancelCrafting();
        return 1;
    case UIMSG_OBJECT_PICKDROP:
        if (g_UiSession.GetStatus() == 0)
            OnPickDrop(reinterpret_cast<const KUiObjectPlace*>(wParam), reinterpret_cast<const KUiObjectPlace*>(lParam));
        return 1;
    case UIMSG_OBJECT_RCLICK:
        TakeOut(reinterpret_cast<const void*>(lParam));
        return 1;
    case UIMSG_REQUEST_RESULT:
        // The tag and the open question must both match, so another box's result or a late one is
        // ignored.
        if (wParam == std::uintptr_t(kLockQuestion) && m_bLockQuestion)
            OnLockAnswer(static_cast<int>(lParam));
        return 1;
    case UIMSG_SCROLL_POS:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_GuideScroll))
            m_GuideList.SetFirstShowLine(static_cast<int>(lParam));
        return 1;
    default:
        break;
    }
    return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
}
