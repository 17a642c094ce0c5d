/*
 * Runs the premium shop as a modal window: a record names the goods types, tabs pick one, and a
 * grid of cells shows one page of its goods. Fill takes in a record, SelectTab loads the goods of
 * a type from the core, and ShowPage spreads a page over the cells, noting in m_CellGoods what
 * stands in which cell. Clicks arrive through WndProc and OnButton; a click on a cell opens the
 * cart and becomes the selection that the cart button opens again. m_nFirstType and m_nCurrentType
 * are indices into the record's nPageRow, not type numbers.
 */
#include "KUiSuperShop.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "AppShells.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "Items/KUiItem.h"
#include "KIniFile.h"
#include "KTabFile.h"
#include "KUiSession.h"
#include "KUiShoppingCart.h"
#include "SchemeLayout.h"
#include "ShopGoods.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiSuperShop* KUiSuperShop::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiSuperShop.ini";
const char kTypeTable[] = "\\settings\\buysell.txt";
const int kLeft800 = -12;
const int kTop800 = 10;
const int kTabGap = 3;
const int kSoundOpen = 0;
const int kCloseAnswer = 1;   // the dialog answer that closes the shop

std::uintptr_t AsParam(const KWndWindow& wnd)
{
    return reinterpret_cast<std::uintptr_t>(&wnd);
}

// Everything but the id is zeroed, so the genre tests in BuyCell and OpenCart turn such an entry
// away.
KUiItemLocation NoGoods()
{
    KUiItemLocation location = {};
    location.nId = -1;
    return location;
}

// Packs the three numbers as opaque ARGB: 255,128,0 gives 0xFFFF8000. The masks keep a number
// above 255 from spilling into the next channel.
unsigned ReadRgb(KIniFile& ini, const char* pszKey)
{
    int r = 0, g = 0, b = 0;
    ini.GetInteger3("SellType", pszKey, &r, &g, &b);
    return 0xFF000000u | unsigned(r & 0xFF) << 16 | unsigned(g & 0xFF) << 8 | unsigned(b & 0xFF);
}
}

KUiSuperShop::KUiSuperShop()
    : m_Record(), m_nVisibleTabs(0), m_nTypeCount(0), m_nFirstType(0), m_nCurrentPage(0), m_nCurrentType(0),
      m_nPageCount(0), m_CellGoods(), m_uColor(0), m_uSelectColor(0), m_Selected(NoGoods())
{
}

KUiSuperShop::~KUiSuperShop()
{
    // Clearing the pointer lets the next OpenWindow make a new shop instead of using a dead one.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

void KUiSuperShop::Initialize()
{
    AddChild(&m_Right);
    AddChild(&m_Left);
    AddChild(&m_Guide);
    AddChild(&m_NextPage);
    AddChild(&m_PreviousPage);
    AddChild(&m_PageInfo);
    AddChild(&m_ShoppingCart);
    for (KWndLabeledButton& tab : m_Tabs)
        AddChild(&tab);
    for (KWndSellItem& cell : m_Cells)
        AddChild(&cell);
    AddChild(&m_Donate);
    AddChild(&m_DonateQr);
    AddChild(&m_Title);
    AddChild(&m_Close);
    g_AddTopWindow(this, WL_NORMAL);
    KIniFile ini;
    if (g_LoadSchemeLayout(ini, kLayoutFile))
    {
        // The shift has to be in the layout before Init reads "Main" from it.
        if (g_IsScreen800x600())
            ini.ChangeWindowsPos(kLeft800, kTop800, "Main");
        Init(&ini, "Main");
        m_Right.Init(&ini, "Right");
        m_Left.Init(&ini, "Left");
        m_Right.Hide();
        m_Left.Hide();
        m_Guide.Init(&ini, "SellTypeGuide");
        m_NextPage.Init(&ini, "RightBtn");
        m_PreviousPage.Init(&ini, "LeftBtn");
        m_PageInfo.Init(&ini, "PageInfo");
        m_ShoppingCart.Init(&ini, "ShoppingCart");
        int x = 0, y = 0;
        // The tabs share one layout section, so Init alone would leave them on the same spot. With
        // the first at x 100 and tabs 60 wide, the second goes to 163 and the third to 226.
        for (int i = 0; i < TAB_COUNT; ++i)
        {
            m_Tabs[i].Init(&ini, "SellType");
            if (i == 0)
                m_Tabs[0].GetPosition(&x, &y);
            else
            {
                int w = 0, h = 0;
                m_Tabs[i - 1].GetSize(&w, &h);
                x += w + kTabGap;
            }
            m_Tabs[i].SetPosition(x, y);
        }
        KWndWindow* cells[CELL_COUNT];
        for (int i = 0; i < CELL_COUNT; ++i)
        {
            m_Cells[i].LoadLayout(&ini);
            cells[i] = &m_Cells[i];
        }
        g_PlaceGoodsCells(ini, cells, CELL_COUNT);
        m_Donate.Init(&ini, "BG_DONATE");
        m_DonateQr.Init(&ini, "QR_DONATE_HRZN");
        m_Title.Init(&ini, "Title");
        m_Close.Init(&ini, "CloseBtn");
        m_uColor = ReadRgb(ini, "Color");
        m_uSelectColor = ReadRgb(ini, "SelectColor");
    }
    // Done even when the layout did not load; Fill then shows as many tabs as the record needs.
    for (KWndLabeledButton& tab : m_Tabs)
        tab.Hide();
}

KUiSuperShop* KUiSuperShop::OpenWindow(const KUiShopRecord* pRecord)
{
    if (!pRecord)
        return nullptr;
    // An existing shop is filled anew rather than made again; null comes back when memory runs
    // out.
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiSuperShop;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    KUiSuperShop& shop = *s_pSelf;
    shop.Fill(*pRecord);
    g_PushModalWindow(s_pSelf);
    shop.BringToTop();
    shop.Show();
    if (!KUiItem::GetIfVisible())
        KUiItem::OpenWindow(true, true);
    // A bag made just now starts click-only too.
    KUiItem::SetShopMode(true);
    return s_pSelf;
}

// Refills in place and leaves the modal stack and the window's visibility alone.
void KUiSuperShop::UpdateData(const KUiShopRecord* pRecord)
{
    if (pRecord)
        Fill(*pRecord);
}

void KUiSuperShop::CloseWindow(bool bDestroy)
{
    if (!s_pSelf)
        return;
    // The modal stack and shop mode are left while the window still exists; g_CloseInstance goes
    // last because it may destroy it.
    g_RemoveModalWindow(s_pSelf);
    g_LeaveShopMode();
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiSuperShop* KUiSuperShop::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiSuperShop::Fill(const KUiShopRecord& record)
{
    KUiItem::SetShopMode(true);
    g_UiSession.SetStatus(UISTATUS_SHOP);
    UiPlaySoundByIndex(kSoundOpen);
    m_Record = record;
    // The count comes from the record and later bounds the reads of nPageRow, so it is clamped
    // before use. Ten types show eight tabs, three types show three.
    m_nTypeCount = std::clamp(record.nTypeCount, 0, int(UI_SHOP_PAGE_COUNT));
    m_nVisibleTabs = std::min(m_nTypeCount, int(TAB_COUNT));
    for (int i = 0; i < TAB_COUNT; ++i)
    {
        if (i < m_nVisibleTabs)
            m_Tabs[i].Show();
        else
            m_Tabs[i].Hide();
    }
    m_nFirstType = 0;
    // Needed although SelectTab labels the tabs too: with no types SelectTab returns at once, and
    // the scroll buttons would keep their old state.
    LabelTabs();
    SelectTab(0);
    ClearSelection();
}

void KUiSuperShop::ClearSelection()
{
    m_Selected = NoGoods();
    m_ShoppingCart.Enable(false);
}

// Also corrects m_nFirstType, so OnButton may step it by one without a test. With 10 types and 8
// tabs it runs from 0 to 2: a step to 3 is set back to 2 with the right button off, a step to -1
// back to 0 with the left one off. When the types all fit, both go off.
void KUiSuperShop::LabelTabs()
{
    m_Right.Enable(true);
    m_Left.Enable(true);
    if (m_nFirstType + m_nVisibleTabs >= m_nTypeCount)
    {
        m_nFirstType = m_nTypeCount - m_nVisibleTabs;
        m_Right.Enable(false);
    }
    if (m_nFirstType < 1)
    {
        m_nFirstType = 0;
        m_Left.Enable(false);
    }
    KTabFile table;
    const bool bTable = table.Load(kTypeTable) != 0;
    for (int j = 0; j < m_nVisibleTabs; ++j)
    {
        const int nType = m_Record.nPageRow[m_nFirstType + j];
        char szNumber[16], szLabel[WNDLBTN_LABEL_SIZE];
        std::snprintf(szNumber, sizeof szNumber, "%d", nType);
        std::snprintf(szLabel, sizeof szLabel, "%s", szNumber);
        // Type 0 is read from row 2, type 3 from row 5. The type number is the label when the
        // table does not load, and the default handed to GetString.
        if (bTable)
            table.GetString(nType + 2, "Text", szNumber, szLabel, sizeof szLabel, 1);
        m_Tabs[j].SetLabel(szLabel);
        // Compared by index in the record, so the mark travels with its type as the tabs scroll,
        // and no tab has it once that type is out of view.
        const bool bCurrent = m_nFirstType + j == m_nCurrentType;
        m_Tabs[j].CheckButton(bCurrent ? 1 : 0);
        m_Tabs[j].SetLabelColor(bCurrent ? m_uSelectColor : m_uColor);
    }
}

void KUiSuperShop::SelectTab(int nTab)
{
    if (nTab < 0 || nTab >= m_nVisibleTabs)
        return;
    // With the tabs scrolled by 2, tab 3 selects index 5.
    m_nCurrentType = m_nFirstType + nTab;
    char sz[16];
    std::snprintf(sz, sizeof sz, "%d", m_Record.nPageRow[m_nCurrentType]);
    m_Guide.SetText(sz, -1);
    m_nCurrentPage = 0;
    LoadGoods();
    ShowPageText();
    for (KWndSellItem& cell : m_Cells)
        cell.Show();
    m_NextPage.Show();
    m_PreviousPage.Show();
    m_PageInfo.Show();
    m_DonateQr.Hide();
    m_Donate.Hide();
    LabelTabs();
}

// Asks the core twice, first without a buffer for the number of entries, then with room for them.
// The second answer is taken as the index of the last page, so 2 means three pages. An early
// return leaves no goods and a page count of 0, with which ShowPage refuses every page.
void KUiSuperShop::LoadGoods()
{
    m_Goods.clear();
    m_nPageCount = 0;
    for (KWndSellItem& cell : m_Cells)
        cell.ClearGoods();
    if (!g_pCoreShell)
        return;
    const int nCount = g_pCoreShell->GetShopPageItems(m_nCurrentType, nullptr, 0);
    if (nCount <= 0)
        return;
    try
    {
        m_Goods.resize(size_t(nCount));
    }
    catch (const std::bad_alloc&)
    {
        m_Goods.clear();
        return;
    }
    m_nPageCount = g_pCoreShell->GetShopPageItems(m_nCurrentType, m_Goods.data(), nCount) + 1;
    ShowPage(0);
}

// A page out of range changes nothing, so the next and previous buttons can pass the current page
// plus or minus one.
void KUiSuperShop::ShowPage(int nPage)
{
    if (nPage < 0 || nPage >= m_nPageCount)
        return;
    m_nCurrentPage = nPage;
    for (KWndSellItem& cell : m_Cells)
        cell.ClearGoods();
    int nCell = 0;
    for (const KUiShopPageEntry& entry : m_Goods)
    {
        if (nCell >= CELL_COUNT)
            break;
        // Entries of other pages and money entries use up no cell.
        if (entry.nPage != nPage || entry.nGenre == UOG_MONEY)
            continue;
        KUiItemLocation location = {};
        static_cast<KUiObjectEntry&>(location) = entry;
        location.nContainer = UOC_SHOP;
        KUiItemTradeInfo info = {};
        if (g_pCoreShell->GetGameData(GDC_ITEM_TRADE_INFO, &location, reinterpret_cast<intptr_t>(&info), 0))
            m_Cells[nCell].SetGoods(entry, info);
        // Stored even when the core gave no trade info: the cell stays blank but keeps its place,
        // and BuyCell asks again.
        m_CellGoods[nCell] = location;
        ++nCell;
    }
    // Without this a click on an empty cell would still find the goods of the page shown before.
    for (; nCell < CELL_COUNT; ++nCell)
        m_CellGoods[nCell] = NoGoods();
}

// ShowPage does not refresh the text itself, so its callers do it afterwards; that also covers a
// type without goods.
void KUiSuperShop::ShowPageText()
{
    g_ShowShopPageText(m_PageInfo, m_NextPage, m_PreviousPage, !m_Goods.empty(), m_nCurrentPage, m_nPageCount);
}

// Trade info is fetched anew at the click. The selection changes only after the core has answered,
// so a failed click keeps the former one.
void KUiSuperShop::BuyCell(int nCell)
{
    KUiItemLocation location = m_CellGoods[nCell];
    KUiItemTradeInfo info = {};
    if (location.nGenre != UOG_GOODS || !g_pCoreShell ||
        !g_pCoreShell->GetGameData(GDC_ITEM_TRADE_INFO, &location, reinterpret_cast<intptr_t>(&info), 0))
        return;
    KUiShoppingCart::OpenWindow(&location, &info);
    m_Selected = location;
    m_ShoppingCart.Enable(true);
}

void KUiSuperShop::OpenCart()
{
    KUiItemTradeInfo info = {};
    if (m_Selected.nGenre == UOG_NONE || !g_pCoreShell ||
        !g_pCoreShell->GetGameData(GDC_ITEM_TRADE_INFO, &m_Selected, reinterpret_cast<intptr_t>(&info), 0))
        return;
    KUiShoppingCart::OpenWindow(&m_Selected, &info);
}

void KUiSuperShop::Tick()
{
    for (KWndSellItem& cell : m_Cells)
        cell.StepNewArrival();
}

// A button is known by its address, which comes in wParam. Closing is the last branch because the
// window may be gone after it.
void KUiSuperShop::OnButton(std::uintptr_t uButton)
{
    for (int i = 0; i < CELL_COUNT; ++i)
        if (uButton == AsParam(m_Cells[i]))
            BuyCell(i);
    for (int i = 0; i < m_nVisibleTabs; ++i)
        if (uButton == AsParam(m_Tabs[i]))
            SelectTab(i);
    if (uButton == AsParam(m_Right))
    {
        ++m_nFirstType;
        LabelTabs();
    }
    else if (uButton == AsParam(m_Left))
    {
        --m_nFirstType;
        LabelTabs();
    }
    else if (uButton == AsParam(m_NextPage) || uButton == AsParam(m_PreviousPage))
    {
        ShowPage(m_nCurrentPage + (uButton == AsParam(m_NextPage) ? 1 : -1));
        ShowPageText();
    }
    else if (uButton == AsParam(m_ShoppingCart))
        OpenCart();
    else if (uButton == AsParam(m_Close))
        CloseWindow(true);
}

int KUiSuperShop::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_KEYDOWN:
        if (wParam != VK_ESCAPE)
            return 0;
        // Under another status the first Escape only returns to the shop status, and the next one
        // closes the shop.
        if (g_UiSession.GetStatus() == UISTATUS_SHOP)
            CloseWindow(true);
        else
            g_UiSession.SetStatus(UISTATUS_SHOP);
        return 1;
    case UIMSG_BUTTON_CLICK:
        OnButton(wParam);
        return 0;
    case UIMSG_REQUEST_RESULT:
        if (wParam == kCloseAnswer && lParam == 0)
        {
            // The selection is a member, so it has to be cleared before the window may be
            // destroyed.
            ClearSelection();
            CloseWindow(true);
        }
        return 0;
    default:
        return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
    }
}
