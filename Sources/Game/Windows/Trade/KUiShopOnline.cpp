/*
 * Shows the server's market listings one page at a time. Each filter menu stores an index, and a
 * page request turns those indexes into one query for the core. Both arrows stay off until the
 * answer comes back, listing by listing, through UpdateData, which fills the cells and sets the
 * page counter. The filters have to be reset before the first request, because it reads them. A
 * single instance serves all callers; opening it turns world input off and closing it turns the
 * input on again.
 */
#include "KUiShopOnline.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "AppShells.h"
#include "AutoPlaySettingIds.h"
#include "CoreOperations.h"
#include "ItemAttributeNames.h"
#include "Items/KUiItem.h"
#include "KIniFile.h"
#include "PopupMenu.h"
#include "SchemeLayout.h"
#include "ShopGoods.h"
#include "Tcvn3Text.h"
#include "UiClock.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiShellWindows.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiShopOnline* KUiShopOnline::s_pSelf = nullptr;

namespace
{
// The attribute menu indexes g_ItemAttributeNames with 0 to ATTRIB_COUNT - 1, so a shorter table
// would be read past its end and a longer one would lose entries from the menu.
static_assert(KUiShopOnline::ATTRIB_COUNT == ITEM_ATTRIBUTE_NAMES, "one name for each attribute");
const char kLayoutFile[] = "UiShopOnline.ini";
const int kLeft800 = -12;
const int kTop800 = 10;
const int kSoundOpen = 0;
const int kLastChoice = 100;   // menu items above this (such as "none") choose nothing
// Index of "All" in kSeries. The other filters have theirs at 0, so a zeroed series filter would
// mean the first series instead.
const int kAllSeries = 5;

// A category with the three values the query carries; the typed number replaces the second
// value of the categories marked so.
struct KCategory
{
    KTcvn3Text<24> text;
    int nValue[3];
    bool bTypedNumber;
};
// The position in this table is the menu index and the stored filter value at once. Entry 3 sends
// 6 as the genre, the number typed in m_TxtFilter as the detail and 0 as the particular; entry 27
// sends 20, 9 and -1 as they stand.
constexpr KCategory kCategories[KUiShopOnline::CATEGORY_COUNT] = {
    {u8"All", {-1, -1, -1}, false},           {u8"Hàng của tôi", {-2, -1, -1}, false},
    {u8"Đạo cụ", {40, 0, 0}, false},          {u8"VP ma thuật (6)", {6, 0, 0}, true},
    {u8"VP nhiệm vụ (4)", {4, 0, 0}, true},   {u8"Trường Kiếm", {20, 0, 0}, false},
    {u8"Đơn Đao", {20, 0, 1}, false},         {u8"Côn Bỗng", {20, 0, 2}, false},
    {u8"Thương Kích", {20, 0, 3}, false},     {u8"Song Chùy", {20, 0, 4}, false},
    {u8"Song Đao", {20, 0, 5}, false},        {u8"Triền Thủ", {20, 0, 6}, false},
    {u8"Thuẫn", {20, 0, 7}, false},           {u8"Đại Đao", {20, 0, 8}, false},
    {u8"Liễu Kiếm", {20, 0, 9}, false},       {u8"Trường Đao", {20, 0, 10}, false},
    {u8"Phi Tiêu", {20, 1, 0}, false},        {u8"Phi Đao", {20, 1, 1}, false},
    {u8"Tụ Tiễn", {20, 1, 2}, false},         {u8"Cầm", {20, 1, 6}, false},
    {u8"áo Giáp", {20, 2, -1}, false},        {u8"Nhẫn", {20, 3, -1}, false},
    {u8"Dây Chuyền", {20, 4, -1}, false},     {u8"Giày", {20, 5, -1}, false},
    {u8"Thắt Lưng", {20, 6, -1}, false},      {u8"Mũ Nón", {20, 7, -1}, false},
    {u8"Bao Tay", {20, 8, -1}, false},        {u8"Ngọc Bội", {20, 9, -1}, false},
};

constexpr KTcvn3Text<8> kSeries[KUiShopOnline::SERIES_COUNT] = {
    u8"Kim", u8"Mộc", u8"Thủy", u8"Hỏa", u8"Thổ", u8"All",
};

// The index itself goes into the query as the level: 0 for "All", and 1 to 10 agree with their
// texts.
const char* const kLevels[KUiShopOnline::LEVEL_COUNT] = {"All", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};


// What each filter's menu offers: its item count, columns and the text of an item.
struct KFilterMenu
{
    int nCount;
    int nColumns;
    const char* (*pfnText)(int nChoice);
};
// Rows follow the FILTER enum, whose values start at 1, so filter n is row n - 1. The lambdas
// capture nothing and therefore convert to plain function pointers.
const KFilterMenu kFilterMenus[KUiShopOnline::FILTER_COUNT] = {
    {KUiShopOnline::CATEGORY_COUNT, 2, [](int n) { return kCategories[n].text.c_str(); }},
    {KUiShopOnline::SERIES_COUNT, 1, [](int n) { return kSeries[n].c_str(); }},
    {KUiShopOnline::LEVEL_COUNT, 1, [](int n) { return kLevels[n]; }},
    {KUiShopOnline::ATTRIB_COUNT, 3, [](int n) { return g_ItemAttributeNames[n].shown.c_str(); }},
};

// Rows in the same filter order; the columns are the layout sections of the label, the edit box
// and the button that opens the menu.
const char* const kFilterSections[KUiShopOnline::FILTER_COUNT][3] = {
    {"DanhMucTxt", "DanhMucEdit", "DanhMucPopup"},
    {"SeriesTxt", "SeriesEdit", "SeriesPopup"},
    {"LevelTxt", "LevelEdit", "LevelPopup"},
    {"FltMA1Txt", "FltMA1Edit", "FltMA1Popup"},
};

// A button click carries the address of its window in wParam, so OnButton compares against this
// value.
std::uintptr_t AsParam(const KWndWindow& wnd)
{
    return reinterpret_cast<std::uintptr_t>(&wnd);
}
}

KUiShopOnline::KUiShopOnline()
    : m_uLastRequest(0), m_bRequested(false), m_nCurrentPage(1), m_nPageCount(0), m_nFilter()
{
}

KUiShopOnline::~KUiShopOnline()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

void KUiShopOnline::Initialize()
{
    AddChild(&m_Title);
    AddChild(&m_TxtFilterBg);
    AddChild(&m_TxtFilter);
    for (KWndSellItemOnline& cell : m_Cells)
        AddChild(&cell);
    AddChild(&m_Left);
    AddChild(&m_Right);
    AddChild(&m_FilterBtn);
    AddChild(&m_DangBan);
    AddChild(&m_PageInfo);
    AddChild(&m_Close);
    for (int i = 0; i < FILTER_COUNT; ++i)
    {
        AddChild(&m_Label[i]);
        AddChild(&m_Edit[i]);
        AddChild(&m_Popup[i]);
    }
    AddChild(&m_MinValueLabel);
    AddChild(&m_MinValue);
    g_AddTopWindow(this, WL_NORMAL);
    KIniFile ini;
    if (g_LoadSchemeLayout(ini, kLayoutFile))
    {
        // The position has to be changed in the loaded ini before Init reads the section.
        if (g_IsScreen800x600())
            ini.ChangeWindowsPos(kLeft800, kTop800, "Main");
        Init(&ini, "Main");
        m_Left.Init(&ini, "LeftBtn");
        m_Right.Init(&ini, "RightBtn");
        m_PageInfo.Init(&ini, "PageInfo");
        KWndWindow* cells[CELL_COUNT];
        for (int i = 0; i < CELL_COUNT; ++i)
        {
            m_Cells[i].LoadLayout(&ini);
            cells[i] = &m_Cells[i];
        }
        g_PlaceGoodsCells(ini, cells, CELL_COUNT);
        m_Close.Init(&ini, "CloseBtn");
        for (int i = 0; i < FILTER_COUNT; ++i)
        {
            m_Label[i].Init(&ini, kFilterSections[i][0]);
            m_Edit[i].Init(&ini, kFilterSections[i][1]);
            m_Popup[i].Init(&ini, kFilterSections[i][2]);
        }
        m_MinValueLabel.Init(&ini, "FltVA1Txt");
        m_MinValue.Init(&ini, "FltVA1Edit");
        m_FilterBtn.Init(&ini, "FilterBtn");
        m_DangBan.Init(&ini, "DangBanBtn");
        m_Title.Init(&ini, "Title");
        m_TxtFilter.Init(&ini, "TxtFilter");
        m_TxtFilterBg.Init(&ini, "BgTxtFilter");
    }
    // Done even when the layout fails to load: the constructor leaves each filter at 0, which is
    // not "All" for the series, and RequestPage reads these values next.
    ResetFilters();
    RequestPage(1);
}

KUiShopOnline* KUiShopOnline::OpenWindow()
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiShopOnline;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    KUiShopOnline& market = *s_pSelf;
    // Reached only once an instance exists, so a failed allocation leaves world input on.
    // CloseWindow is the counterpart.
    g_EnableGameSpaceInput(false);
    market.m_Left.Enable(false);
    market.m_Right.Enable(false);
    if (!KUiItem::GetIfVisible())
        KUiItem::OpenWindow(true, true);
    UiPlaySoundByIndex(kSoundOpen);
    market.BringToTop();
    market.Show();
    return s_pSelf;
}

void KUiShopOnline::CloseWindow(bool bDestroy)
{
    if (!s_pSelf || UiIsWindowVisible(UIW_GIVE))
        return;
    g_CloseInstance(s_pSelf, bDestroy);
    g_EnableGameSpaceInput(true);
}

KUiShopOnline* KUiShopOnline::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiShopOnline::ResetFilters()
{
    Choose(FILTER_CATEGORY, 0);
    Choose(FILTER_SERIES, kAllSeries);
    Choose(FILTER_LEVEL, 0);
    Choose(FILTER_ATTRIB, 0);
}

void KUiShopOnline::RequestPage(int nPage)
{
    const unsigned int uNow = g_GetUiTickCount();
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to 0x00000100 it
    // gives 512 ms, so that request is dropped. m_bRequested lets the first request through
    // whatever the clock reads.
    if (m_bRequested && uNow - m_uLastRequest < REQUEST_INTERVAL)
        return;
    m_bRequested = true;
    m_uLastRequest = uNow;
    // Cleared after the interval test, so a dropped click leaves the listings on screen.
    for (KWndSellItemOnline& cell : m_Cells)
        cell.ClearGoods();
    KMarketGoods query = {};
    query.nPage = nPage;
    query.nNature = 0;
    const KCategory& category = kCategories[m_nFilter[FILTER_CATEGORY - 1]];
    query.nGenre = category.nValue[0];
    query.nDetail = category.bTypedNumber ? m_TxtFilter.GetIntNumber() : category.nValue[1];
    query.nParticular = category.nValue[2];
    query.nSeries = m_nFilter[FILTER_SERIES - 1];
    query.nLevel = m_nFilter[FILTER_LEVEL - 1];
    int nAttrib = -1;
    // The core turns the attribute's key into an id. With a negative result, or without a core, id
    // 0 and value 0 are sent and the typed least value is ignored.
    if (g_pCoreShell)
        nAttrib = g_pCoreShell->AutoPlaySetting(
            APS_FIND_ATTRIB, reinterpret_cast<intptr_t>(g_ItemAttributeNames[m_nFilter[FILTER_ATTRIB - 1]].pszKey), 0, 0);
    query.Attrib[0].nId = nAttrib < 0 ? 0 : nAttrib;
    query.Attrib[0].nValue = nAttrib < 0 ? 0 : m_MinValue.GetIntNumber();
    // Shows 1/1 and turns both arrows off until an answer brings the real numbers. nPage is
    // already in the query, so resetting m_nCurrentPage here does not alter it.
    ShowPages(1, 1);
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_MARKET_QUERY, reinterpret_cast<intptr_t>(&query), 0, 0);
}

void KUiShopOnline::ShowPages(int nPage, int nCount)
{
    // A count of 0 or less keeps the former page, text and arrows. Otherwise page 2 of 5 enables
    // both arrows and page 5 of 5 only the left one.
    if (nCount <= 0)
        return;
    m_nCurrentPage = nPage;
    m_nPageCount = nCount;
    char sz[32];
    std::snprintf(sz, sizeof sz, "%d/%d", nPage, nCount);
    m_PageInfo.SetText(sz, -1);
    m_Right.Enable(nPage < nCount);
    m_Left.Enable(nPage >= 2);
}

void KUiShopOnline::UpdateData(const KMarketGoods* pGoods)
{
    // nEntry indexes m_Cells directly, so an entry outside the array is dropped.
    if (!pGoods || pGoods->nEntry < 0 || pGoods->nEntry >= CELL_COUNT)
        return;
    m_Cells[pGoods->nEntry].SetGoods(*pGoods);
    // An entry with PRICE_EMPTY is still handed to its cell but leaves the page counter alone.
    if (pGoods->nPrice != KWndSellItemOnline::PRICE_EMPTY)
        ShowPages(pGoods->nPage, pGoods->nPageCount);
}

void KUiShopOnline::Choose(int nFilter, int nChoice)
{
    const KFilterMenu& menu = kFilterMenus[nFilter - 1];
    // An invalid choice keeps the former one, so m_nFilter always holds indexes that RequestPage
    // can use on its tables.
    if (nChoice < 0 || nChoice >= menu.nCount)
        return;
    m_nFilter[nFilter - 1] = nChoice;
    m_Edit[nFilter - 1].SetText(menu.pfnText(nChoice), -1);
}

void KUiShopOnline::ShowChoices(int nFilter)
{
    const KFilterMenu& menu = kFilterMenus[nFilter - 1];
    auto* pMenu = static_cast<KPopupMenuData*>(std::malloc(PopupMenuDataSize(menu.nCount)));
    if (!pMenu)
        return;
    g_InitPopupMenuData(pMenu, menu.nCount);
    // The block is not freed in this method; the flag leaves its ownership with the menu.
    pMenu->uFlags |= PMF_OWNS_DATA;
    int x = 0, y = 0;
    m_Edit[nFilter - 1].GetAbsolutePos(&x, &y);
    pMenu->nX = std::int16_t(x);
    pMenu->nY = std::int16_t(y);
    for (int i = 0; i < menu.nCount; ++i)
    {
        KPopupMenuItem& item = pMenu->Items[i];
        std::snprintf(item.szText, sizeof item.szText, "%s", menu.pfnText(i));
        // Measured after snprintf, which may have cut the text to the buffer.
        item.nTextLen = int(std::strlen(item.szText));
    }
    // nFilter travels as the owner value and comes back with UIMSG_MENU_SELECT, which tells
    // WndProc the filter a choice belongs to.
    g_ShowPopupMenu(pMenu, this, nFilter, menu.nColumns);
}

void KUiShopOnline::OnButton(std::uintptr_t uButton)
{
    if (uButton == AsParam(m_Close))
    {
        // This may destroy the window, so return at once and touch no member afterwards.
        CloseWindow(true);
        return;
    }
    if (uButton == AsParam(m_FilterBtn))
        RequestPage(1);
    else if (uButton == AsParam(m_Right))
        RequestPage(m_nCurrentPage + 1);
    else if (uButton == AsParam(m_Left))
        RequestPage(m_nCurrentPage - 1);
    else if (uButton == AsParam(m_DangBan))
    {
        if (g_pCoreShell)
            g_pCoreShell->OperationRequest(COP_COMMAND_16, 0, 0, 0);
    }
    for (int i = 0; i < FILTER_COUNT; ++i)
        if (uButton == AsParam(m_Popup[i]))
            ShowChoices(i + 1);
}

int KUiShopOnline::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
        // While UIW_GIVE is visible clicks are swallowed, those on the close button included.
        if (!UiIsWindowVisible(UIW_GIVE))
            OnButton(wParam);
        return 0;
    case UIMSG_MENU_SELECT:
    {
        const int nFilter = UiMenuSelectOwnerValue(lParam), nChoice = UiMenuSelectItem(lParam);
        // Choose checks the choice but not the filter, which it uses as an index minus 1, so the
        // filter's range is tested here.
        if (nFilter >= FILTER_CATEGORY && nFilter <= FILTER_ATTRIB && nChoice <= kLastChoice)
            Choose(nFilter, nChoice);
        return 0;
    }
    default:
        return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
    }
}
