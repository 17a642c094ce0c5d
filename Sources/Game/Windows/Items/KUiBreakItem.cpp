/*
 * Asks for a number and passes it to the core's stack split. OpenWindow copies the item's location
 * and trade record into the single instance before Show fills the controls, so the caller's
 * records need not outlive the call. Typed changes go through ClampCount, the step buttons through
 * SetCount, and Confirm reads the number back from the edit, which alone holds the count. Show
 * makes the dialog modal and Hide ends that, so the two have to stay paired.
 */
#include "KUiBreakItem.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "AppShells.h"
#include "KIniFile.h"
#include "SchemeLayout.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiBreakItem* KUiBreakItem::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiBreakItem.ini";

std::uintptr_t AsParam(const KWndWindow& wnd)
{
    return reinterpret_cast<std::uintptr_t>(&wnd);
}
}

KUiBreakItem::KUiBreakItem() : m_nMaximum(0), m_Location(), m_TradeInfo()
{
}

KUiBreakItem::~KUiBreakItem()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

void KUiBreakItem::Initialize()
{
    AddChild(&m_Title);
    AddChild(&m_ItemName);
    AddChild(&m_Increase);
    AddChild(&m_Decrease);
    AddChild(&m_Count);
    AddChild(&m_SplitAll);
    AddChild(&m_Ok);
    AddChild(&m_Cancel);
    g_AddTopWindow(this, WL_NORMAL);
    // The window is already registered here, so without the layout file the dialog still exists,
    // only without its layout.
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayoutFile))
        return;
    Init(&ini, "Main");
    m_Title.Init(&ini, "Title");
    m_ItemName.Init(&ini, "ItemName");
    m_Increase.Init(&ini, "Increase");
    m_Decrease.Init(&ini, "Decrease");
    m_SplitAll.Init(&ini, "SplitAllCK");
    m_Ok.Init(&ini, "OkBtn");
    m_Cancel.Init(&ini, "CancelBtn");
    m_Count.Init(&ini, "StringInput");
    m_Count.SetIntText(1);
}

KUiBreakItem* KUiBreakItem::OpenWindow(const KUiItemLocation* pLocation, const KUiItemTradeInfo* pTradeInfo, int nCount)
{
    if (!pLocation)
        return nullptr;
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiBreakItem;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    KUiBreakItem& dialog = *s_pSelf;
    // At least one item stays in the stack: 10 items allow 9, and a count of 1 or less allows 0.
    dialog.m_nMaximum = nCount < 1 ? 0 : nCount - 1;
    dialog.m_Increase.Enable(true);
    dialog.m_Decrease.Enable(true);
    dialog.m_SplitAll.CheckButton(false);
    dialog.m_Location = *pLocation;
    dialog.m_TradeInfo = pTradeInfo ? *pTradeInfo : KUiItemTradeInfo();
    // Ends the name whatever the record held, as Show passes it on with length -1.
    dialog.m_TradeInfo.szName[sizeof dialog.m_TradeInfo.szName - 1] = 0;
    UiPlaySoundByIndex(0);
    dialog.BringToTop();
    dialog.Show();
    return s_pSelf;
}

void KUiBreakItem::CloseWindow(bool bDestroy)
{
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiBreakItem* KUiBreakItem::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiBreakItem::Show()
{
    m_Count.SetIntText(1);
    m_ItemName.SetText(m_TradeInfo.szName, -1);
    int x = 0, y = 0, w = 0, h = 0;
    // The size is needed first, because the popup position is worked out from it.
    GetSize(&w, &h);
    g_AdjustPopupPosition(&x, &y, w, h, false, false);
    SetPosition(x, y);
    KWndImage::Show();
    g_SetFocusWindow(&m_Count);
    g_PushModalWindow(this);
}

void KUiBreakItem::Hide()
{
    g_RemoveModalWindow(this);
    KWndImage::Hide();
}

// Typed text that is not a number reads as 0 and shows as "0".
void KUiBreakItem::ClampCount()
{
    // With a stack of 10, a typed 15 becomes 9. The text is replaced only when it differs, so a
    // change notice caused by the replacement finds nothing more to correct.
    int nValue = m_Count.GetIntNumber();
    if (nValue <= 0)
        nValue = 0;
    else if (nValue > m_nMaximum)
        nValue = m_nMaximum;
    char szValue[16], szShown[32] = {};
    std::snprintf(szValue, sizeof szValue, "%d", nValue);
    m_Count.GetText(szShown, sizeof szShown, false);
    if (std::strcmp(szValue, szShown) != 0)
        m_Count.SetText(szValue, -1);
}

void KUiBreakItem::SetCount(int nCount)
{
    m_Count.SetIntText(nCount);
    g_SetFocusWindow(&m_Count);
}

void KUiBreakItem::Confirm()
{
    if (g_pCoreShell)
    {
        KUiObject stack = {};
        // Copies just the entry part of the location; the rest of the object stays zero.
        static_cast<KUiObjectEntry&>(stack) = m_Location;
        g_pCoreShell->SplitItemStack(&stack, m_Count.GetIntNumber(), m_SplitAll.IsButtonChecked());
    }
    Hide();
}

int KUiBreakItem::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_KEYDOWN:
    case UIMSG_EDIT_SPECIAL_KEY:
    {
        // The two messages carry the key in different parameters: WM_KEYDOWN in wParam, the edit's
        // notice in lParam.
        const std::intptr_t nKey = uMsg == WM_KEYDOWN ? std::intptr_t(wParam) : lParam;
        if (nKey == VK_RETURN)
            Confirm();
        else if (nKey == VK_ESCAPE)
            Hide();
        else
            return 0;
        return 1;
    }
    case UIMSG_EDIT_CHANGED:
        if (wParam == AsParam(m_Count))
            ClampCount();
        return 0;
    case UIMSG_BUTTON_CLICK:
        if (wParam == AsParam(m_Increase))
            SetCount(std::min(m_nMaximum, m_Count.GetIntNumber() + 1));
        else if (wParam == AsParam(m_Decrease))
            // Below 0 the count wraps round to the largest.
            SetCount(m_Count.GetIntNumber() > 0 ? m_Count.GetIntNumber() - 1 : m_nMaximum);
        else if (wParam == AsParam(m_Ok))
            Confirm();
        else if (wParam == AsParam(m_Cancel))
            Hide();
        return 0;
    default:
        return KWndImage::WndProc(uMsg, wParam, lParam);
    }
}
