/*
 * Runs a shop whose goods are split by type and then by page. OpenWindow builds the single
 * instance, enters shop mode, labels one button per type in the record and selects the current
 * type. SelectType leads to Refresh, which fetches that type's goods from the core, and ShowPage
 * puts one page of them in the grid. WndProc offers messages to the shared goods handler first and
 * passes button clicks to OnButton. Closing leaves shop mode and destroys the instance.
 */
#include "KUiDynamicShop.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "AppShells.h"
#include "KIniFile.h"
#include "KUiSession.h"
#include "SchemeLayout.h"
#include "ShopGoods.h"
#include "UiMessages.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiDynamicShop* KUiDynamicShop::s_pSelf = nullptr;

namespace
{
// "精炼石商店vn.ini": the game data names the layout in GBK.
const char kLayoutFile[] = "\xBE\xAB\xC1\xB6\xCA\xAF\xC9\xCC\xB5\xEA" "vn.ini";

// A click message carries the address of the clicked child in wParam, so buttons are told apart by
// comparing addresses.
std::uintptr_t AsParam(const KWndWindow& wnd)
{
    return reinterpret_cast<std::uintptr_t>(&wnd);
}
}

KUiDynamicShop::KUiDynamicShop() : m_Record(), m_nCurrentType(0), m_nPageCount(0), m_nCurrentPage(0)
{
}

KUiDynamicShop::~KUiDynamicShop()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

void KUiDynamicShop::Initialize()
{
    for (KWndLabeledButton& button : m_TypeButtons)
        AddChild(&button);
    AddChild(&m_ItemBox);
    AddChild(&m_Buy);
    AddChild(&m_Sell);
    AddChild(&m_Repair);
    AddChild(&m_Left);
    AddChild(&m_Right);
    AddChild(&m_Close);
    AddChild(&m_PageText);
    AddChild(&m_TitleImage);
    m_ItemBox.SetContainerId(UOC_SHOP);
    g_AddTopWindow(this, WL_NORMAL);
    KIniFile ini;
    if (g_LoadSchemeLayout(ini, kLayoutFile))
    {
        Init(&ini, "Main");
        for (int i = 0; i < TYPE_BUTTON_COUNT; ++i)
        {
            char szSection[16];
            std::snprintf(szSection, sizeof szSection, "TypeBtn_%d", i);
            m_TypeButtons[i].Init(&ini, szSection);
        }
        m_ItemBox.Init(&ini, "ItemBox");
        m_Buy.Init(&ini, "BuyBtn");
        m_Sell.Init(&ini, "SellBtn");
        m_Repair.Init(&ini, "RepairBtn");
        m_Left.Init(&ini, "LeftBtn");
        m_Right.Init(&ini, "RightBtn");
        m_Close.Init(&ini, "CloseBtn");
        m_PageText.Init(&ini, "CurPageTxt");
        m_TitleImage.Init(&ini, "TitleImage");
    }
    // Runs after the layout is read, and also when reading it failed; OpenWindow then shows just
    // the buttons the record has types for.
    for (KWndLabeledButton& button : m_TypeButtons)
        button.Hide();
    m_ItemBox.EnablePickPut(false);
}

KUiDynamicShop* KUiDynamicShop::OpenWindow(const KUiShopRecord* pRecord)
{
    if (!pRecord)
        return nullptr;
    if (GetIfVisible())
        return s_pSelf;
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiDynamicShop;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    g_EnterShopMode(false);
    KUiDynamicShop& shop = *s_pSelf;
    shop.m_Record = *pRecord;
    // The record's page rows are the type numbers here.
    const int nTypes = std::clamp(pRecord->nTypeCount, 0, int(TYPE_BUTTON_COUNT));
    // The clamped count keeps the loop inside m_TypeButtons: 11 types are cut to 8, and a negative
    // count shows none.
    for (int i = 0; i < nTypes; ++i)
    {
        char szLabel[16];
        std::snprintf(szLabel, sizeof szLabel, "%d", pRecord->nPageRow[i]);
        shop.m_TypeButtons[i].SetLabel(szLabel);
        shop.m_TypeButtons[i].Show();
    }
    shop.SelectType(shop.m_nCurrentType);
    shop.BringToTop();
    shop.Show();
    return s_pSelf;
}

void KUiDynamicShop::CloseWindow()
{
    if (!s_pSelf)
        return;
    // The instance is destroyed below, so a method of this window that calls this must not touch a
    // member afterwards; OnButton and WndProc do it as their last step.
    g_LeaveShopMode();
    g_CloseInstance(s_pSelf, true);
}

KUiDynamicShop* KUiDynamicShop::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiDynamicShop::Refresh()
{
    m_Goods.clear();
    m_nPageCount = 0;
    if (g_pCoreShell)
    {
        // Asked twice: with no buffer the core gives the count, then it fills a buffer of that
        // size.
        const int nCount = g_pCoreShell->GetShopPageLayout(m_nCurrentType, nullptr, 0);
        if (nCount > 0)
        {
            try
            {
                m_Goods.resize(size_t(nCount));
            }
            catch (const std::bad_alloc&)
            {
                // Without memory the list stays empty and the type is shown as one with no goods.
                m_Goods.clear();
            }
            // The list is cut to what was really filled: 24 of 30 leaves 24 entries, and a
            // negative result leaves none.
            if (!m_Goods.empty())
                m_Goods.resize(
                    size_t(std::clamp(g_pCoreShell->GetShopPageLayout(m_nCurrentType, m_Goods.data(), nCount), 0, nCount)));
        }
    }
    m_nPageCount = g_ShopPageCount(m_Goods);
    ShowPage(0);
}

void KUiDynamicShop::ShowPage(int nPage)
{
    // With 3 pages the valid numbers are 0 to 2, so Right on page 2 asks for 3 and changes
    // nothing. The page text and arrows are brought up to date either way.
    if (nPage >= 0 && nPage < m_nPageCount && !m_Goods.empty())
    {
        g_ShowShopPage(m_ItemBox, m_Goods, nPage, true);
        m_nCurrentPage = nPage;
    }
    g_ShowShopPageText(m_PageText, m_Right, m_Left, !m_Goods.empty(), m_nCurrentPage, m_nPageCount);
}

void KUiDynamicShop::SelectType(int nType)
{
    m_nCurrentType = nType;
    // Reset here because ShowPage leaves the number alone when a type has no goods; the text would
    // then show the page of the type before.
    m_nCurrentPage = 0;
    Refresh();
    for (int i = 0; i < TYPE_BUTTON_COUNT; ++i)
        m_TypeButtons[i].CheckButton(i == nType ? 1 : 0);
}

void KUiDynamicShop::OnButton(std::uintptr_t uButton)
{
    // While an object is held, every button is ignored, Close included.
    if (g_GetHeldObject(nullptr))
        return;
    // The position in this array is the mode number passed on, so the order ties each button to
    // its mode.
    KWndButton* const modes[SMB_COUNT] = {&m_Buy, &m_Sell, &m_Repair};
    for (int i = 0; i < SMB_COUNT; ++i)
        if (uButton == AsParam(*modes[i]))
            g_OnShopModeButton(modes, i);
    // The type selected is the button's index, not the number on its label.
    for (int i = 0; i < TYPE_BUTTON_COUNT; ++i)
        if (uButton == AsParam(m_TypeButtons[i]))
            SelectType(i);
    if (uButton == AsParam(m_Left))
        ShowPage(m_nCurrentPage - 1);
    else if (uButton == AsParam(m_Right))
        ShowPage(m_nCurrentPage + 1);
    else if (uButton == AsParam(m_Close))
        CloseWindow();
}

int KUiDynamicShop::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (g_OnShopGoodsMessage(uMsg, wParam))
        return 0;
    switch (uMsg)
    {
    case WM_KEYDOWN:
        if (wParam != VK_ESCAPE)
            return 0;
        // Escape works in two steps: under any status but the plain shop one it resets the mode
        // buttons, and a press under the plain one closes the shop.
        if (g_UiSession.GetStatus() == UISTATUS_SHOP)
            CloseWindow();
        else
        {
            KWndButton* const modes[SMB_COUNT] = {&m_Buy, &m_Sell, &m_Repair};
            g_ResetShopModes(modes);
        }
        return 1;
    case UIMSG_BUTTON_CLICK:
        OnButton(wParam);
        return 0;
    default:
        return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
    }
}
