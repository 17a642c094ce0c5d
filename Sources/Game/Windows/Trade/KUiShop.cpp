/*
 * Runs the NPC shop: pages of goods, the buy, sell and repair modes, tax and price rates, and the
 * player's holding in the shop's currency. OpenWindow refuses on barred maps, otherwise it builds
 * the instance once, enters shop mode and calls Refresh, which reads everything anew from the core
 * and shows the first page. WndProc lets the shared goods handler go first, then routes clicks to
 * OnButton and Escape to OnEscape. Closing from within the window just hides it, so the instance
 * and its layout serve the next opening.
 */
#include "KUiShop.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "Items/KUiItem.h"
#include "KIniFile.h"
#include "KUiPlayerBaseInfo.h"
#include "KUiSession.h"
#include "SchemeLayout.h"
#include "ShopGoods.h"
#include "Tcvn3Text.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiShellWindows.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiShop* KUiShop::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiShop.ini";
const int kLeft1024 = 55;
const int kTop1024 = 110;
const int kCurrencyKinds = 10;
const int kCurrencyMoney = 0;
const int kCurrencyTenThousand = 8;

// The places whose rules keep shops shut: single maps and ranges of map ids.
const int kBarredMaps[][2] = {
    {208, 208}, {220, 220}, {250, 255}, {337, 337}, {380, 380}, {393, 393}, {397, 397}, {435, 435},
    {480, 485}, {710, 710}, {845, 850}, {853, 853}, {876, 876}, {885, 885}, {896, 896}, {925, 927},
    {968, 968},
};

// Indexed by the shop row the core reports: row 0 is Hay dùng, row 10 is Thợ Rèn. The order
// carries the meaning, so equal names must keep their own places.
constexpr KTcvn3Text<32> kShopNames[KUiShop::SHOP_NAME_COUNT] = {
    u8"Hay dùng", u8"Hoạt Động", u8"Skin", u8"Chức năng", u8"Bí Kiếp", u8"Đạo Cụ", u8"Lag TK", u8"Hiệu Thuốc",
    u8"Shop10", u8"Bán Ngựa", u8"Thợ Rèn", u8"Thương Nhân", u8"Shop Hoạt Động", u8"Sát Thủ",
    u8"Shop Nguyên Liệu", u8"Trang Bị HK", u8"Shop Bang Hội", u8"Shop Liên Đấu", u8"Shop20", u8"Vé Hoạt Động",
    u8"[] Shop22", u8"Shop Đập Đá", u8"Shop Linh Thạch", u8"[T.lũy] Lag TK", u8"[] Shop26", u8"Shop Event",
    u8"Ngựa Thuần Hóa", u8"Nạp Thẻ", u8"ấn Tr.Sức", u8"Lag TK FULL", u8"Lag TK FULL", u8"Gia công - Khoáng",
    u8"Gia công - Gỗ", u8"Gia công - Vải", u8"Gia công - Da", u8"Gia công - Thuốc",
};

// The word after the holding, by currency kind.
constexpr KTcvn3Text<32> kHoldingUnits[kCurrencyKinds] = {
    u8"lượng", u8"xu", u8"phúc duyên", u8"danh vọng", u8"tích lũy", u8"vinh dự", u8"uy danh", u8"điểm hoạt động",
    u8"vạn", u8"xu khóa",
};

// The doubled sign prints one percent sign: a rate of 5 gives "Thuế: 5%".
const auto kTaxFormat = KTcvn3Text(u8"Thuế: %d%%");

std::uintptr_t AsParam(const KWndWindow& wnd)
{
    return reinterpret_cast<std::uintptr_t>(&wnd);
}

// Without a core the record stays zeroed; its map id 0 lies in none of the barred ranges.
KUiPlayerBaseInfo BaseInfo()
{
    KUiPlayerBaseInfo info = {};
    if (g_pCoreShell)
        g_pCoreShell->SceneOperation(SOP_PLAYER_BASE_INFO, &info, 0);
    return info;
}
}

KUiShop::KUiShop() : m_nPageCount(0), m_nCurrentPage(0)
{
}

KUiShop::~KUiShop()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

bool KUiShop::IsBarredMap(int nMapId)
{
    // Both ends of a range count: 250 and 255 are barred by {250, 255}, while 256 is not. A single
    // map is a range with equal ends.
    for (const auto& range : kBarredMaps)
        if (nMapId >= range[0] && nMapId <= range[1])
            return true;
    return false;
}

void KUiShop::Initialize()
{
    AddChild(&m_Title);
    AddChild(&m_Tax);
    AddChild(&m_Vat);
    AddChild(&m_MoneyTitle);
    AddChild(&m_Money);
    AddChild(&m_ItemBox);
    AddChild(&m_Buy);
    AddChild(&m_Sell);
    AddChild(&m_Repair);
    AddChild(&m_RepairAll);
    AddChild(&m_Left);
    AddChild(&m_Right);
    AddChild(&m_Close);
    m_ItemBox.SetContainerId(UOC_SHOP);
    g_AddTopWindow(this, WL_NORMAL);
    char szScheme[128];
    // Without a scheme path the window still exists, but no layout is applied until LoadScheme
    // brings one.
    if (g_UiSession.GetSchemePath(szScheme, sizeof szScheme))
        LoadLayout(szScheme);
}

void KUiShop::LoadLayout(const char* pszScheme)
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayoutFile, pszScheme))
        return;
    // The position and the check-box flags are changed in the loaded layout, so this has to happen
    // before the Init calls read it.
    if (g_IsScreen1024x768())
        ini.ChangeWindowsPos(kLeft1024, kTop1024, "Main");
    // The three mode buttons stay down until clicked again.
    ini.WriteString("SellBtn", "CheckBox", "1");
    ini.WriteString("BuyBtn", "CheckBox", "1");
    ini.WriteString("RepairBtn", "CheckBox", "1");
    Init(&ini, "Main");
    m_Title.Init(&ini, "Title");
    m_Tax.Init(&ini, "TitleThue");
    m_Vat.Init(&ini, "TitleVatGia");
    m_MoneyTitle.Init(&ini, "TitleMyMoney");
    m_Money.Init(&ini, "ValueMyMoney");
    m_ItemBox.Init(&ini, "ItemBox");
    m_Buy.Init(&ini, "BuyBtn");
    m_Sell.Init(&ini, "SellBtn");
    m_Repair.Init(&ini, "RepairBtn");
    m_RepairAll.Init(&ini, "RepairBtnAll");
    m_Left.Init(&ini, "LeftBtn");
    m_Right.Init(&ini, "RightBtn");
    m_Close.Init(&ini, "CloseBtn");
    // Repeated with every layout, since LoadScheme runs the Init calls again on a living window.
    m_ItemBox.EnablePickPut(false);
    m_RepairAll.Hide();
}

KUiShop* KUiShop::OpenWindow()
{
    // Checked at every opening, because the instance outlives a change of map. On a barred map a
    // kept instance is closed and the caller gets null.
    if (IsBarredMap(BaseInfo().nMapId))
    {
        if (s_pSelf)
            CloseWindow(false);
        return nullptr;
    }
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiShop;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    g_EnterShopMode(true);
    KUiShop& shop = *s_pSelf;
    // A kept instance still has the state of its last opening, so the data is read again before it
    // is shown.
    shop.Refresh();
    shop.BringToTop();
    shop.Show();
    return s_pSelf;
}

void KUiShop::CloseWindow(bool bDestroy)
{
    if (!s_pSelf)
        return;
    // Shop mode is left whenever an instance exists, even if it is already hidden.
    g_LeaveShopMode();
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiShop* KUiShop::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiShop::LoadScheme(const char* pszScheme)
{
    // With no instance there is nothing to do: Initialize reads the current scheme when one is
    // made.
    if (s_pSelf && pszScheme)
        s_pSelf->LoadLayout(pszScheme);
}

void KUiShop::Refresh()
{
    m_Goods.clear();
    m_nPageCount = 0;
    if (!g_pCoreShell)
        return;
    // The first call, without a buffer, only asks for the count; with no goods the rates, title
    // and holding are left as they were.
    const int nCount = g_pCoreShell->GetGameData(GDC_SHOP_PAGES, nullptr, 0, 0);
    if (nCount <= 0)
        return;
    const KUiPlayerBaseInfo me = BaseInfo();
    char sz[32];
    std::snprintf(sz, sizeof sz, kTaxFormat.c_str(), me.nTaxRate);
    m_Tax.SetText(sz, -1);
    std::snprintf(sz, sizeof sz, "VAT: %d%%", me.nPriceRate);
    m_Vat.SetText(sz, -1);
    try
    {
        m_Goods.resize(size_t(nCount));
    }
    catch (const std::bad_alloc&)
    {
        // Out of memory is treated as a shop without goods, and the rest of the window is still
        // filled in.
        m_Goods.clear();
    }
    if (!m_Goods.empty())
    {
        const int nFilled = g_pCoreShell->GetGameData(GDC_SHOP_PAGES, m_Goods.data(), 0, 0);
        // The list is cut to the entries filled: 40 announced and 35 filled leaves 35, and a
        // negative result leaves none.
        m_Goods.resize(size_t(std::clamp(nFilled, 0, nCount)));
    }
    m_nPageCount = g_ShopPageCount(m_Goods);
    ShowPage(0);
    // The arrows are shown and enabled from two pages on; with one page or none they are both
    // hidden and disabled.
    if (m_nPageCount > 1)
    {
        m_Left.Show();
        m_Right.Show();
    }
    else
    {
        m_Left.Hide();
        m_Right.Hide();
    }
    m_Left.Enable(m_nPageCount > 1);
    m_Right.Enable(m_nPageCount > 1);
    const int nShop = g_pCoreShell->GetGameData(GDC_SHOP_ROW, nullptr, 0, 0);
    // A row outside the table leaves the title as it is.
    if (nShop >= 0 && nShop < SHOP_NAME_COUNT)
        m_Title.SetText(kShopNames[nShop].c_str(), -1);
    ShowHolding();
}

// A money shop counts the holding in vạn.
void KUiShop::ShowHolding()
{
    // The core pointer is used unchecked here; Refresh, the caller, has already returned if it is
    // null.
    int nKind = g_pCoreShell->GetGameData(GDC_SHOP_MODE, nullptr, 0, 0);
    // The kind also indexes kHoldingUnits, so an unknown one clears the text instead of reading
    // past the table.
    if (nKind < 0 || nKind >= kCurrencyKinds)
    {
        m_Money.Clear();
        return;
    }
    // Kind 0 becomes kind 8 before both uses below, so the amount asked for and the word after it
    // change together.
    if (nKind == kCurrencyMoney)
        nKind = kCurrencyTenThousand;
    char szDigits[128];
    g_FormatGroupedDigits(g_pCoreShell->GetPlayerCurrency(unsigned(nKind)), szDigits, sizeof szDigits);
    char sz[160];
    std::snprintf(sz, sizeof sz, "%s %s", szDigits, kHoldingUnits[nKind].c_str());
    m_Money.SetText(sz, -1);
}

void KUiShop::ShowPage(int nPage)
{
    // Pages do not wrap around: Left on page 0 asks for -1 and the grid stays as it is.
    if (nPage < 0 || nPage >= m_nPageCount || m_Goods.empty())
        return;
    g_ShowShopPage(m_ItemBox, m_Goods, nPage, false);
    m_nCurrentPage = nPage;
}

void KUiShop::OnButton(std::uintptr_t uButton)
{
    // No button works while an object is held, not even Close.
    if (g_GetHeldObject(nullptr))
        return;
    // The index in this array is passed on as the mode, so the order must stay in step with the
    // mode numbers.
    KWndButton* const modes[SMB_COUNT] = {&m_Buy, &m_Sell, &m_Repair};
    for (int i = 0; i < SMB_COUNT; ++i)
        if (uButton == AsParam(*modes[i]))
            g_OnShopModeButton(modes, i);
    if (uButton == AsParam(m_RepairAll))
    {
        // Nothing is worked out here; the core gets the request without any arguments.
        if (g_pCoreShell)
            g_pCoreShell->OperationRequest(COP_REPAIR_ALL, 0, 0, 0);
    }
    else if (uButton == AsParam(m_Left))
        ShowPage(m_nCurrentPage - 1);
    else if (uButton == AsParam(m_Right))
        ShowPage(m_nCurrentPage + 1);
    else if (uButton == AsParam(m_Close))
        CloseWindow(false);
}

void KUiShop::OnEscape()
{
    // With a mode active, Escape only resets the mode buttons and the shop stays open. Under the
    // plain shop status it closes the shop, and with it the bag and the status window if they are
    // visible.
    if (g_UiSession.GetStatus() != UISTATUS_SHOP)
    {
        KWndButton* const modes[SMB_COUNT] = {&m_Buy, &m_Sell, &m_Repair};
        g_ResetShopModes(modes);
        return;
    }
    CloseWindow(false);
    if (KUiItem::GetIfVisible())
        KUiItem::CloseWindow(false);
    if (UiIsWindowVisible(UIW_STATUS))
        UiCloseWindow(UIW_STATUS, false);
}

int KUiShop::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Messages the shared handler takes end here; the switch sees only the rest.
    if (g_OnShopGoodsMessage(uMsg, wParam))
        return 0;
    switch (uMsg)
    {
    case WM_KEYDOWN:
        if (wParam != VK_ESCAPE)
            return 0;
        OnEscape();
        return 1;
    case UIMSG_BUTTON_CLICK:
        OnButton(wParam);
        return 0;
    default:
        return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
    }
}
