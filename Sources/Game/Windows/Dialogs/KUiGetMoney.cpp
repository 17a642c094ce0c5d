/*
 * Asks the player for an amount of money in a modal dialog and reports the result to the window
 * that requested it. OpenWindow stores the requester, its parameter and the upper bound, then
 * fills and shows the dialog. Each edit passes through UpdateAmount, which forces the text into
 * range and spells the amount out. Enter or the OK button confirms and Escape or the cancel button
 * declines; both go through Finish, which destroys the dialog before it sends the result.
 * CloseWindow ends the dialog without any result.
 */
#include "KUiGetMoney.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "KIniFile.h"
#include "RoleScreens.h"
#include "Tcvn3Text.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WndManager.h"

KUiGetMoney* KUiGetMoney::s_pSelf = nullptr;

namespace
{
const char kLayout[] = "UiGetMoney.ini";
const auto kLuong = KTcvn3Text(u8"lượng");
const auto kVan = KTcvn3Text(u8"vạn");
}

KUiGetMoney::KUiGetMoney() : m_uBound(0), m_pRequester(nullptr), m_uParam(0)
{
}

KUiGetMoney::~KUiGetMoney()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

void KUiGetMoney::Initialize()
{
    AddChild(&m_Title);
    AddChild(&m_Words);
    AddChild(&m_Input);
    AddChild(&m_Ok);
    AddChild(&m_Cancel);
    g_AddTopWindow(this, WL_NORMAL);
    KIniFile ini;
    // Without the layout file the dialog still exists with its children attached, but none of them
    // is initialised from it.
    if (!g_LoadSchemeFile(&ini, kLayout))
        return;
    Init(&ini, "Main");
    m_Input.Init(&ini, "MoneyInput");
    m_Title.Init(&ini, "Title");
    m_Words.Init(&ini, "MoneyText");
    m_Ok.Init(&ini, "OkBtn");
    m_Cancel.Init(&ini, "CancelBtn");
}

KUiGetMoney* KUiGetMoney::OpenWindow(const char* pszCaption, unsigned uInitial, int nBound, KWndWindow* pRequester,
                                     std::uintptr_t uParam, KWndWindow* pNear)
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiGetMoney;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    KUiGetMoney& dialog = *s_pSelf;
    UiPlaySoundByIndex(0);
    dialog.m_pRequester = pRequester;
    dialog.m_uParam = uParam;
    // A zero or negative bound becomes 0, which leaves 0 as the sole amount that can be entered.
    // The bound has to be set before UpdateAmount below, which cuts the initial amount to it: 500
    // with a bound of 200 opens as 200.
    dialog.m_uBound = nBound < 1 ? 0 : static_cast<unsigned>(nBound);
    char szAmount[16];
    std::snprintf(szAmount, sizeof szAmount, "%u", uInitial);
    dialog.m_Input.SetText(szAmount, -1);
    dialog.UpdateAmount();
    dialog.m_Title.SetText(pszCaption ? pszCaption : "", -1);
    int w = 0, h = 0, x = 0, y = 0;
    dialog.GetSize(&w, &h);
    if (pNear)
    {
        int nw = 0;
        pNear->GetAbsolutePos(&x, &y);
        pNear->GetSize(&nw, nullptr);
        // Starts from the middle of the near window's top edge: at x 100 with a width of 60 this
        // gives 130.
        x += nw / 2;
    }
    g_AdjustPopupPosition(&x, &y, w, h, pNear != nullptr, false);
    dialog.SetPosition(x, y);
    dialog.Show();
    g_SetFocusWindow(&dialog.m_Input);
    g_PushModalWindow(&dialog);
    dialog.BringToTop();
    return s_pSelf;
}

void KUiGetMoney::CloseWindow(bool bDestroy)
{
    if (!s_pSelf)
        return;
    // The requester is forgotten first, so closing this way sends it nothing.
    s_pSelf->m_pRequester = nullptr;
    s_pSelf->Hide();
    if (bDestroy)
    {
        s_pSelf->Destroy();
        s_pSelf = nullptr;
    }
}

KUiGetMoney* KUiGetMoney::GetIfVisible()
{
    return s_pSelf && s_pSelf->IsVisible() ? s_pSelf : nullptr;
}

// Splits the amount at 10000 and puts a dot between groups of three digits in the upper part.
// 12345678 gives 1.234 of the larger unit and 5678 of the smaller; 20000 gives just 2 of the
// larger, as a zero rest is left out.
void KUiGetMoney::AmountInWords(unsigned uAmount, char* pszOut, int nSize)
{
    if (uAmount < 10000)
    {
        std::snprintf(pszOut, static_cast<size_t>(nSize), "%u %s", uAmount, kLuong.c_str());
        return;
    }
    const std::string digits = std::to_string(uAmount / 10000);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i)
    {
        // A dot goes in when a multiple of three digits remains, but not before the first digit:
        // in 1234 it falls at i = 1, with three left.
        if (i && (digits.size() - i) % 3 == 0)
            grouped += '.';
        grouped += digits[i];
    }
    const unsigned uRest = uAmount % 10000;
    if (uRest)
        std::snprintf(pszOut, static_cast<size_t>(nSize), "%s %s %u %s", grouped.c_str(), kVan.c_str(), uRest, kLuong.c_str());
    else
        std::snprintf(pszOut, static_cast<size_t>(nSize), "%s %s", grouped.c_str(), kVan.c_str());
}

unsigned KUiGetMoney::UpdateAmount()
{
    char szText[32] = {};
    m_Input.GetText(szText, sizeof szText, false);
    // A negative entry reads as a large unsigned number, which the bound then cuts.
    unsigned uValue = static_cast<unsigned>(std::strtoul(szText, nullptr, 10));
    // Entries too big for 32 bits are raised to the maximum here, so they end at the bound instead
    // of wrapping to a small amount.
    if (szText[0] == '-' || std::strtoull(szText, nullptr, 10) > 0xFFFFFFFFull)
        uValue = 0xFFFFFFFFu;
    if (uValue > m_uBound)
        uValue = m_uBound;
    char szValue[16];
    std::snprintf(szValue, sizeof szValue, "%u", uValue);
    // Rewritten just when the text differs from the plain number: an empty field becomes 0 and 007
    // becomes 7. Text already in that form is left alone, so a change notice caused by this
    // SetText would not start another round.
    if (std::strcmp(szValue, szText) != 0)
        m_Input.SetText(szValue, -1);
    char szWords[80];
    AmountInWords(uValue, szWords, sizeof szWords);
    m_Words.SetText(szWords, -1);
    return uValue;
}

void KUiGetMoney::Finish(bool bConfirm)
{
    const unsigned uAmount = UpdateAmount();
    // Copied to locals because the members must not be read once the window is destroyed.
    KWndWindow* pRequester = m_pRequester;
    const std::uintptr_t uParam = m_uParam;
    m_pRequester = nullptr;
    Hide();
    Destroy();
    // Cleared before the requester is called, so its handler can open a new dialog from within the
    // call.
    s_pSelf = nullptr;
    // The bound comes from a signed int, so a confirmed amount is at most 2147483647 and cannot be
    // mistaken for the -1 of a refusal.
    if (pRequester)
        pRequester->WndProc(UIMSG_REQUEST_RESULT, uParam, bConfirm ? static_cast<std::intptr_t>(uAmount) : -1);
}

int KUiGetMoney::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE)
        {
            Finish(wParam == VK_RETURN);
            return 1;
        }
        return 0;
    // The same two keys as above, reported by the amount field when it handles the keyboard.
    case UIMSG_EDIT_SPECIAL_KEY:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Input) && (lParam == VK_RETURN || lParam == VK_ESCAPE))
        {
            Finish(lParam == VK_RETURN);
            return 1;
        }
        return 0;
    case UIMSG_EDIT_CHANGED:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Input))
            UpdateAmount();
        return 0;
    case UIMSG_BUTTON_CLICK:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Ok))
            Finish(true);
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Cancel))
            Finish(false);
        return 0;
    default:
        return KWndImage::WndProc(uMsg, wParam, lParam);
    }
}

void KUiGetMoney::Hide()
{
    // Leaving the modal state is part of hiding, so both CloseWindow and Finish release it without
    // a call of their own.
    g_RemoveModalWindow(this);
    KWndImage::Hide();
}
