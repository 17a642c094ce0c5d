/*
 * Shows another player's stall and turns a click on its goods into a purchase confirmation.
 * OpenWindow clears the screen of other windows, sets the buying status, puts the bag in
 * click-only mode and fills the grid through UpdateData. The goods come from the core, which is
 * also asked for the trade details of a clicked piece. CloseWindow tells the core that the view
 * has ended, then undoes the shop mode and destroys the instance.
 */
#include "KUiPlayerShop.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <vector>

#include "AppShells.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "Items/KUiItem.h"
#include "KIniFile.h"
#include "KUiSession.h"
#include "KUiSetPrice.h"
#include "KUiTradeConfirm.h"
#include "SchemeLayout.h"
#include "ShopGoods.h"
#include "UiMessages.h"
#include "UiShell.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiPlayerShop* KUiPlayerShop::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiPlayerShop.ini";
const int kSoundOpen = 0;
}

KUiPlayerShop::KUiPlayerShop() : m_Owner(), m_nGoodsCount(0)
{
}

KUiPlayerShop::~KUiPlayerShop()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

void KUiPlayerShop::Initialize()
{
    AddChild(&m_ItemBox);
    AddChild(&m_OwnerName);
    AddChild(&m_Close);
    m_ItemBox.SetContainerId(UOC_SHOP);
    g_AddTopWindow(this, WL_NORMAL);
    KIniFile ini;
    if (g_LoadSchemeLayout(ini, kLayoutFile))
    {
        Init(&ini, "Main");
        m_ItemBox.Init(&ini, "ItemBox");
        m_OwnerName.Init(&ini, "TextName");
        m_Close.Init(&ini, "CloseBtn");
    }
    m_ItemBox.EnablePickPut(false);
}

KUiPlayerShop* KUiPlayerShop::OpenWindow(const KUiNpcRef* pOwner)
{
    if (!pOwner)
        return nullptr;
    // First, since the bag's close takes a stall view with it.
    UiCloseAllWindows(false);
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiPlayerShop;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    // Set after the other windows are closed, and undone in CloseWindow through g_LeaveShopMode.
    g_UiSession.SetStatus(UISTATUS_BUY);
    if (!KUiItem::GetIfVisible())
        KUiItem::OpenWindow(true, false);
    KUiItem::SetShopMode(true);
    UiPlaySoundByIndex(kSoundOpen);
    KUiPlayerShop& stall = *s_pSelf;
    stall.m_Owner = *pOwner;
    // The name is shown without a given length, so its last byte is zeroed to make the text end
    // inside the array.
    stall.m_Owner.szName[sizeof stall.m_Owner.szName - 1] = 0;
    stall.UpdateData();
    stall.BringToTop();
    stall.Show();
    stall.m_OwnerName.SetText(stall.m_Owner.szName, -1);
    return s_pSelf;
}

void KUiPlayerShop::CloseWindow()
{
    if (!s_pSelf)
        return;
    if (KUiSetPrice::GetIfVisible())
        KUiSetPrice::CloseWindow(false);
    // The owner's id is read from the instance, so this request has to come before the instance is
    // destroyed.
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_CLEAR_STALL_VIEW, intptr_t(s_pSelf->m_Owner.uNpcId), 0, 0);
    g_LeaveShopMode();
    g_CloseInstance(s_pSelf, true);
}

KUiPlayerShop* KUiPlayerShop::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiPlayerShop::UpdateData()
{
    // Emptied first, so that each early return below leaves an empty grid and a count of 0 instead
    // of the goods shown before.
    m_ItemBox.Clear();
    m_nGoodsCount = 0;
    if (!g_pCoreShell)
        return;
    const int nCount = g_pCoreShell->GetGameData(GDC_STALL_ITEMS, nullptr, 0, 0);
    if (nCount <= 0)
        return;
    std::vector<KUiItemLocation> goods;
    try
    {
        // The call that fills the buffer is not told its size, so the buffer must hold the full
        // count just asked for.
        goods.resize(size_t(nCount));
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    // A negative result counts as 0 and one above nCount as nCount, which keeps the loop inside
    // the vector.
    const int nFilled = std::clamp(g_pCoreShell->GetGameData(GDC_STALL_ITEMS, goods.data(), 0, 0), 0, nCount);
    for (int i = 0; i < nFilled; ++i)
    {
        // Just the entry part comes from the core's record; the other fields stay zero.
        KUiObject object = {};
        static_cast<KUiObjectEntry&>(object) = goods[size_t(i)];
        m_ItemBox.AddObjects(&object, 1);
    }
    m_nGoodsCount = nFilled;
}

void KUiPlayerShop::OnGoodsClick(const KUiObject* pObject)
{
    if (!pObject || !g_pCoreShell)
        return;
    KUiItemLocation location = {};
    static_cast<KUiObjectEntry&>(location) = *pObject;
    // The container is set by hand, so the core looks the piece up among the stall's goods
    // whatever the grid's object said.
    location.nContainer = UOC_SHOP;
    KUiItemTradeInfo info = {};
    // The confirmation opens only if the core filled in the trade details; otherwise the click
    // does nothing.
    if (g_pCoreShell->GetGameData(GDC_ITEM_TRADE_INFO, &location, reinterpret_cast<intptr_t>(&info), 0))
        KUiTradeConfirm::OpenWindow(&location, &info, KUiTradeConfirm::MODE_BUY_STALL);
}

int KUiPlayerShop::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_KEYDOWN:
        if (wParam != VK_ESCAPE)
            return 0;
        // If another status is set, the first Escape only brings back the buying status and the
        // next one closes the stall.
        if (g_UiSession.GetStatus() == UISTATUS_BUY)
            CloseWindow();
        else
            g_UiSession.SetStatus(UISTATUS_BUY);
        return 1;
    case UIMSG_BUTTON_CLICK:
        // Close is ignored while an object is held.
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Close) && !g_GetHeldObject(nullptr))
            CloseWindow();
        return 0;
    case UIMSG_OBJECT_CLICK:
        OnGoodsClick(reinterpret_cast<const KUiObject*>(wParam));
        return 0;
    default:
        return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
    }
}
