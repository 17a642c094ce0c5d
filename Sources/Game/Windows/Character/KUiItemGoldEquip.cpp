/*
 * Previews a gold set on the equipment boxes. The two name buttons open menus of sets and tiers;
 * the choice returns to WndProc as UIMSG_MENU_SELECT, changes m_nSet or m_nTier, and ends in
 * ShowNames and Refresh. Refresh turns the set's run into item numbers and asks the core for the
 * entries at that tier, each of which names the box it belongs in. The order of kGoldSets is also
 * the order of the menu, so an item's index serves directly as m_nSet.
 */
#include "KUiItemGoldEquip.h"

#include <cstdio>

#include "AppShells.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KUiObject.h"
#include "KUiTinhNangVuiVe.h"
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "TextMenu.h"
#include "UiMessages.h"
#include "iCoreShell.h"

namespace
{
const char kLayoutFile[] = "UiItemGoldEquip.ini";
// These owner values go out with each menu and come back with the selection, which is how WndProc
// tells the two apart.
const int kSetMenu = 148;
const int kTierMenu = 149;
const int kMenuColumns = 3;
// A menu's own items; higher ids are not choices of the page.
const int kMenuItemLimit = 10000;

// One choice of the set menu. Refresh takes at most GOLD_SET_ITEMS numbers from a run, and the
// longest run in the table is 9. A row with 178 and 9 covers items 178 to 186.
struct KGoldSet
{
    KTcvn3Text<32> Name;
    int            nFirst;   // the set's items are nFirst .. nFirst + nCount - 1
    int            nCount;
};

// Rows 0 to 20 run from 2 in fives, but for rows 21 and 22, which swap their runs.
const KGoldSet kGoldSets[GOLD_SET_COUNT] = {
    {u8"TL - Mộng Long", 2, 5},      {u8"TL - Phục Ma", 7, 5},       {u8"TL - Tứ KHồng", 12, 5},
    {u8"TV - Hám Thiên", 17, 5},     {u8"TV - Kế Nghiệp", 22, 5},    {u8"TV - Ngự Long", 27, 5},
    {u8"NM - Vô Gian", 32, 5},       {u8"NM - Vô Ma", 37, 5},        {u8"NM - Vô Trần", 42, 5},
    {u8"TY - Thê Hoàng", 47, 5},     {u8"TY - Bích Hải", 52, 5},     {u8"NĐ - U Lung", 57, 5},
    {u8"NĐ - Minh ảo", 62, 5},       {u8"NĐ - Chú Phọc", 67, 5},     {u8"ĐM - Băng Hàn", 72, 5},
    {u8"ĐM - Thiên Quang", 77, 5},   {u8"ĐM - Sâm Hoang", 82, 5},    {u8"ĐM - Địa Phách", 87, 5},
    {u8"CB - Đồng Cừu", 92, 5},      {u8"CB - Địch Khái", 97, 5},    {u8"TN - Ma Sát", 102, 5},
    {u8"TN - Ma Thị", 112, 5},       {u8"TN - Ma Hoàng", 107, 5},    {u8"VĐ - Lăng Nhạc", 117, 5},
    {u8"VĐ - Cập Phong", 122, 5},    {u8"CL - Sương Tinh", 127, 5},  {u8"CL - Lôi Khung", 132, 5},
    {u8"CL - Vụ ảo", 137, 5},        {u8"HS - Bắc Minh", 353, 5},    {u8"HS - Càn Dương", 358, 5},
    {u8"VH - Xí Không", 363, 5},     {u8"VH - Triệt Y", 368, 5},     {u8"TD - Chân Vũ", 373, 5},
    {u8"TD - Hồi Phong", 378, 5},    {u8"MG - Huyền Dương", 383, 5}, {u8"MG - Thánh Hỏa", 388, 5},
    {u8"BĐ - Phá Giới", 393, 5},     {u8"BĐ - Hoành Hành", 398, 5},  {u8"Kim Phong", 178, 9},
    {u8"Thiên Hoàng", 169, 9},       {u8"Thiên Hoàng HM", 336, 9},   {u8"Hiệp Cốt", 187, 4},
    {u8"Nhu Tình", 191, 4},          {u8"Định Quốc", 160, 5},        {u8"Định Quốc HM", 155, 5},
    {u8"An Bang", 165, 4},           {u8"An Bang HM", 345, 4},       {u8"Động Sát", 144, 4},
    {u8"Hồng ảnh", 205, 4},
};

void TierText(int nTier, char* pszOut, int nSize)
{
    // A tier is an index in half steps: 0 reads 0.0, 3 reads 1.5 and the last one, 20, reads 10.0.
    std::snprintf(pszOut, static_cast<size_t>(nSize), "%0.1f", nTier * 0.5);
}
}

// Starts on the first set at the highest tier.
KUiItemGoldEquip::KUiItemGoldEquip() : m_nSet(0), m_nTier(GOLD_TIER_COUNT - 1)
{
}

KUiItemGoldEquip::~KUiItemGoldEquip()
{
}

void KUiItemGoldEquip::CloseWindow(bool bDestroy)
{
    KUiTinhNangVuiVe::CloseWindow(bDestroy);
}

KUiItemGoldEquip* KUiItemGoldEquip::GetIfVisible()
{
    KUiTinhNangVuiVe* pHub = KUiTinhNangVuiVe::GetIfVisible();
    // The hub may be open on a different page, so both visibilities count.
    return pHub && pHub->GetGoldPage().IsVisible() ? &pHub->GetGoldPage() : nullptr;
}

void KUiItemGoldEquip::AddChildren()
{
    for (KWndObjectBox& box : m_Boxes)
    {
        AddChild(&box);
        box.SetObjectGenre(UOG_ITEM);
    }
    AddChild(&m_Title);
    AddChild(&m_Close);
    AddChild(&m_GroupName);
    AddChild(&m_GroupButton);
    AddChild(&m_TierName);
    AddChild(&m_TierButton);
}

void KUiItemGoldEquip::LoadScheme(const char* pszScheme)
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayoutFile, pszScheme))
        return;
    Init(&ini, "Main");
    // Box i takes its section from row i of g_EquipBoxTable, and Refresh addresses the boxes by
    // that same index, so the table's order must match the rows the core reports.
    for (int i = 0; i < EQUIP_BOX_COUNT; ++i)
        m_Boxes[i].Init(&ini, g_EquipBoxTable[i].pszSection);
    m_Close.Init(&ini, "Close");
    m_Title.Init(&ini, "Title");
    m_GroupName.Init(&ini, "GroupName");
    m_GroupButton.Init(&ini, "GroupButton");
    m_TierName.Init(&ini, "TierName");
    m_TierButton.Init(&ini, "TierButton");
    ShowNames();
}

void KUiItemGoldEquip::ShowNames()
{
    m_GroupName.SetText(kGoldSets[m_nSet].Name.c_str(), -1);
    char szTier[32];
    TierText(m_nTier, szTier, sizeof szTier);
    m_TierName.SetText(szTier, -1);
}

void KUiItemGoldEquip::Refresh()
{
    if (!g_pCoreShell)
        return;
    // Slots past the end of the run stay 0. A run of 5 from 2 gives 2, 3, 4, 5, 6 and then five
    // zeros.
    int anItems[GOLD_SET_ITEMS] = {};
    const KGoldSet& set = kGoldSets[m_nSet];
    for (int i = 0; i < set.nCount && i < GOLD_SET_ITEMS; ++i)
        anItems[i] = set.nFirst + i;
    KUiObjectEntry entries[GOLD_SET_ITEMS] = {};
    // The item numbers go in by address through the integer argument, the tier index goes last,
    // and the built entries come back in the array.
    int nCount = g_pCoreShell->GetGameData(GDC_GOLD_SET_PREVIEW, entries, reinterpret_cast<intptr_t>(anItems), m_nTier);
    // A negative answer counts as no entries, and a larger one is cut to what the array holds.
    nCount = nCount < 0 ? 0 : nCount > GOLD_SET_ITEMS ? GOLD_SET_ITEMS : nCount;
    // All boxes are emptied first, since another set may fill different places and the previous
    // set's pieces would stay in the rest.
    for (KWndObjectBox& box : m_Boxes)
        box.Clear();
    // The entry's row is its place among the equipment boxes.
    for (int i = 0; i < nCount; ++i)
    {
        const KUiObjectEntry& entry = entries[i];
        // The row comes from the core, so it is checked against the number of boxes before it is
        // used as an index.
        if (entry.nGenre != UOG_NONE && entry.nY >= 0 && entry.nY < EQUIP_BOX_COUNT)
            m_Boxes[entry.nY].SetObject(entry.nGenre, entry.nId, entry.nWidth, entry.nHeight);
    }
}

void KUiItemGoldEquip::OpenMenu(int nOwnerValue, int nCount, const KWndWindow& at)
{
    // The pointers in apszItems lead into this local storage, so the texts exist only until
    // OpenMenu returns. Both arrays are sized for the set menu, the longer of the two.
    char aszItems[GOLD_SET_COUNT][32];
    const char* apszItems[GOLD_SET_COUNT];
    for (int i = 0; i < nCount && i < GOLD_SET_COUNT; ++i)
    {
        // Any owner value other than kSetMenu gets tier texts.
        if (nOwnerValue == kSetMenu)
            std::snprintf(aszItems[i], sizeof aszItems[i], "%s", kGoldSets[i].Name.c_str());
        else
            TierText(i, aszItems[i], sizeof aszItems[i]);
        apszItems[i] = aszItems[i];
    }
    int x = 0, y = 0;
    // The menu opens at the position of the name text that the caller passes, not at the button
    // that was pressed.
    at.GetAbsolutePos(&x, &y);
    g_OpenTextMenu(this, nOwnerValue, apszItems, nCount < GOLD_SET_COUNT ? nCount : GOLD_SET_COUNT, x, y, kMenuColumns);
}

int KUiItemGoldEquip::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_BUTTON_CLICK)
    {
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Close))
            CloseWindow(true);
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_GroupButton))
            OpenMenu(kSetMenu, GOLD_SET_COUNT, m_GroupName);
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_TierButton))
            OpenMenu(kTierMenu, GOLD_TIER_COUNT, m_TierName);
        else
            return KWndPage::WndProc(uMsg, wParam, lParam);
        return 1;
    }
    if (uMsg == UIMSG_MENU_SELECT)
    {
        // One lParam carries both the chosen item and the owner value of its menu.
        const int nItem = UiMenuSelectItem(lParam);
        const int nOwner = UiMenuSelectOwnerValue(lParam);
        if (nItem >= kMenuItemLimit)
            return 1;
        // Each choice is held below the length of its own list, because ShowNames and Refresh
        // index kGoldSets with m_nSet without a further check of the upper end.
        if (nOwner == kSetMenu && nItem < GOLD_SET_COUNT)
            m_nSet = nItem;
        else if (nOwner == kTierMenu && nItem < GOLD_TIER_COUNT)
            m_nTier = nItem;
        else
            return 1;
        // The names are updated separately from the boxes, so they follow the choice even when
        // Refresh returns early for want of a core.
        ShowNames();
        Refresh();
        return 1;
    }
    return KWndPage::WndProc(uMsg, wParam, lParam);
}
