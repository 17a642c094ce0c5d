/*
 * Asks the user for one text and hands it to the requesting window through UIMSG_REQUEST_RESULT.
 * OpenWindow stores the requester, its parameter and the length limits; Return or the OK button
 * leads to Confirm, which checks the length, and Escape or the cancel button goes straight to
 * Answer with null. Both ways finish in Answer, which ends the dialog and then calls the
 * requester.
 */
#include "KUiTongGetString.h"

#include <windows.h>

#include <initializer_list>

#include "Dialogs/KUiInformation.h"
#include "KIniFile.h"
#include "RoleScreens.h"
#include "Tcvn3Text.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "WndManager.h"

namespace
{
const char kLayout[] = "UiTongGetString.ini";
const auto kTooShort = KTcvn3Text(u8"Văn tự nhập vào <color=red>quá ngắn<color>");
const auto kTooLong = KTcvn3Text(u8"Văn tự nhập vào <color=red>quá dài<color>");
const auto kCloseButton = KTcvn3Text(u8"Đóng (ESC)");
}

KUiTongGetString::KUiTongGetString() : m_uParam(0), m_nMinLength(0), m_nMaxLength(0) {}

void KUiTongGetString::Initialize()
{
    AddChild(&m_Title);
    AddChild(&m_Input);
    AddChild(&m_Ok);
    AddChild(&m_Cancel);
    KIniFile ini;
    if (g_LoadSchemeFile(&ini, kLayout))
    {
        Init(&ini, "Main");
        m_Title.Init(&ini, "Title");
        m_Input.Init(&ini, "StringInput");
        m_Ok.Init(&ini, "OkBtn");
        m_Cancel.Init(&ini, "CancelBtn");
    }
    KWndWindow::Hide();
    g_AddTopWindow(this, WL_NORMAL);
}

KUiTongGetString* KUiTongGetString::OpenWindow(bool bEditable, const char* pszTitle, const char* pszPreset,
                                               KWndWindow* pRequester, std::uintptr_t uParam, int nMinLength,
                                               int nMaxLength)
{
    KUiTongGetString* pDialog = OpenInstance();
    if (!pDialog)
        return nullptr;
    KUiTongGetString& dialog = *pDialog;
    dialog.m_pRequester = pRequester;
    dialog.m_uParam = uParam;
    dialog.m_nMinLength = static_cast<short>(nMinLength);
    dialog.m_nMaxLength = static_cast<short>(nMaxLength);
    dialog.m_Title.SetText(pszTitle ? pszTitle : "", -1);
    dialog.m_Input.SetText(pszPreset ? pszPreset : "", -1);
    dialog.m_Input.SetMaxLength(nMaxLength);
    int w = 0, h = 0, x = 0, y = 0;
    dialog.GetSize(&w, &h);
    g_AdjustPopupPosition(&x, &y, w, h, false, false);
    dialog.SetPosition(x, y);
    dialog.m_Input.Enable(bEditable);
    if (bEditable)
        g_SetFocusWindow(&dialog.m_Input);
    return pDialog;
}

void KUiTongGetString::Hide()
{
    // Gives up the focus before hiding, so that the hidden edit does not keep receiving keys;
    // focus held by another window is left alone.
    if (g_GetFocusWindow() == &m_Input)
        g_SetFocusWindow(nullptr);
    KTongDialog::Hide();
}

void KUiTongGetString::Confirm()
{
    char szText[TEXT_LIMIT + 1] = {};
    const int nLength = m_Input.GetText(szText, sizeof szText, true);
    // Both limits are allowed values: with 4 and 12, lengths 4 and 12 pass, 3 is too short and 13
    // too long. The dialog and its text stay after a refusal.
    if (nLength < m_nMinLength || nLength > m_nMaxLength)
    {
        g_ShowEncodedMessageBox(nLength < m_nMinLength ? kTooShort.c_str() : kTooLong.c_str(), nullptr,
                                kCloseButton.c_str(), nullptr, 0, 0);
        return;
    }
    // szText lives on this stack frame, which is enough because the requester is called before
    // Answer returns.
    Answer(szText);
}

// The dialog goes before the requester hears, so that the requester may open it again.
void KUiTongGetString::Answer(const char* pszText)
{
    // Saved before EndDialog, which may destroy this object and m_uParam with it.
    const std::uintptr_t uParam = m_uParam;
    if (KWndWindow* pRequester = EndDialog(false))
        pRequester->WndProc(UIMSG_REQUEST_RESULT, uParam, reinterpret_cast<std::intptr_t>(pszText));
}

int KUiTongGetString::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_KEYDOWN:
        if (wParam == VK_RETURN)
            Confirm();
        else if (wParam == VK_ESCAPE)
            Answer(nullptr);
        return 0;
    // The edit reports Return and Escape here with itself in wParam and the key in lParam, whereas
    // WM_KEYDOWN has the key in wParam.
    case UIMSG_EDIT_SPECIAL_KEY:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Input) && lParam == VK_RETURN)
            Confirm();
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Input) && lParam == VK_ESCAPE)
            Answer(nullptr);
        return 0;
    case UIMSG_BUTTON_CLICK:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Ok))
            Confirm();
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Cancel))
            Answer(nullptr);
        return 0;
    default:
        return KWndImage::WndProc(uMsg, wParam, lParam);
    }
}
