/*
 * Asks for the price of one stall item and sends the answer to the core. OpenWindow copies the
 * item's location and details and sets the starting price; Show places the dialog, makes it modal
 * and gives the edit the focus. Each change of the edit runs ClampPrice, which corrects the number
 * and repeats it in the price text. OK, Cancel, Enter and Escape all end in Answer, which sends
 * the request and destroys the dialog.
 */
#include "KUiSetPrice.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiSetPrice* KUiSetPrice::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiSetPrice.ini";
const int kSoundOpen = 0;
const auto kLuong = KTcvn3Text(u8"lượng");

std::uintptr_t AsParam(const KWndWindow& wnd)
{
    return reinterpret_cast<std::uintptr_t>(&wnd);
}
}

KUiSetPrice::KUiSetPrice() : m_Location(), m_Info()
{
}

KUiSetPrice::~KUiSetPrice()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

void KUiSetPrice::Initialize()
{
    AddChild(&m_Title);
    AddChild(&m_TextLeft);
    AddChild(&m_ItemName);
    AddChild(&m_PriceEdit);
    AddChild(&m_Ok);
    AddChild(&m_Cancel);
    AddChild(&m_Price);
    g_AddTopWindow(this, WL_NORMAL);
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayoutFile))
        return;
    Init(&ini, "Main");
    m_Title.Init(&ini, "Title");
    m_TextLeft.Init(&ini, "TextLeft");
    m_ItemName.Init(&ini, "ItemName");
    m_PriceEdit.Init(&ini, "BuyNumber");
    m_Ok.Init(&ini, "OkBtn");
    m_Cancel.Init(&ini, "CancelBtn");
    m_Price.Init(&ini, "Price");
}

KUiSetPrice* KUiSetPrice::OpenWindow(int nPrice, const KUiItemLocation* pLocation, const KUiItemTradeInfo* pInfo)
{
    if (!pInfo || !pLocation)
        return nullptr;
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiSetPrice;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    KUiSetPrice& dialog = *s_pSelf;
    // Both records are copied, since the answer comes long after the caller's pointers may have
    // gone.
    dialog.m_Location = *pLocation;
    dialog.m_Info = *pInfo;
    dialog.m_Info.szName[sizeof dialog.m_Info.szName - 1] = 0;
    dialog.m_PriceEdit.SetIntText(nPrice);
    UiPlaySoundByIndex(kSoundOpen);
    dialog.BringToTop();
    dialog.Show();
    return s_pSelf;
}

void KUiSetPrice::CloseWindow(bool bDestroy)
{
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiSetPrice* KUiSetPrice::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiSetPrice::Show()
{
    m_ItemName.SetText(m_Info.szName, -1);
    int x = 0, y = 0, w = 0, h = 0;
    GetSize(&w, &h);
    g_AdjustPopupPosition(&x, &y, w, h, false, false);
    SetPosition(x, y);
    KWndImage::Show();
    // Paired with the removal in Hide; a dialog hidden without it would stay registered as modal.
    g_PushModalWindow(this);
    g_SetFocusWindow(&m_PriceEdit);
    // Brings a starting price above the limit down and fills the price text before anything is
    // typed.
    ClampPrice();
}

void KUiSetPrice::Hide()
{
    g_RemoveModalWindow(this);
    KWndImage::Hide();
}

// Read unsigned, so that a typed sign or a number past the integer range is cut as well.
void KUiSetPrice::ClampPrice()
{
    char szShown[32] = {};
    m_PriceEdit.GetText(szShown, sizeof szShown, false);
    // Typing 250000000 gives 200000000, 007 gives 7 and an empty edit gives 0. A typed -5 wraps to
    // a huge unsigned number and so becomes 200000000.
    unsigned long long uPrice = std::strtoull(szShown, nullptr, 10);
    if (uPrice > PRICE_MAX)
        uPrice = PRICE_MAX;
    char szValue[16];
    std::snprintf(szValue, sizeof szValue, "%llu", uPrice);
    // Written back only if it differs. Should that raise another change message, the second pass
    // finds equal texts and stops.
    if (std::strcmp(szValue, szShown) != 0)
        m_PriceEdit.SetText(szValue, -1);
    // The cast loses nothing, as the value is at most PRICE_MAX.
    m_Price.SetLargeNumberText(int(uPrice), false, kLuong.c_str());
}

void KUiSetPrice::Answer(int nPrice)
{
    // The core gets the address of a member, so the request must be made before CloseWindow
    // destroys the dialog.
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_STALL_PRICE, reinterpret_cast<intptr_t>(&m_Location), nPrice, 0);
    CloseWindow(true);
}

int KUiSetPrice::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_KEYDOWN:
    case UIMSG_EDIT_SPECIAL_KEY:
    {
        // A key pressed on the window arrives in wParam, one passed on by the edit in lParam.
        const std::intptr_t nKey = uMsg == WM_KEYDOWN ? std::intptr_t(wParam) : lParam;
        if (nKey == VK_RETURN)
            Answer(m_PriceEdit.GetIntNumber());
        else if (nKey == VK_ESCAPE)
            Answer(0);
        else
            return 0;
        return 1;
    }
    case UIMSG_EDIT_CHANGED:
        if (wParam == AsParam(m_PriceEdit))
            ClampPrice();
        return 0;
    case UIMSG_BUTTON_CLICK:
        if (wParam == AsParam(m_Ok))
            Answer(m_PriceEdit.GetIntNumber());
        else if (wParam == AsParam(m_Cancel))
            Answer(0);
        return 0;
    default:
        return KWndImage::WndProc(uMsg, wParam, lParam);
    }
}
