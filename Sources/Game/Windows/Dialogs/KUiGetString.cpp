/*
 * Puts a single dialog on screen that collects a text or a number and delivers it to the window
 * that asked or to the core. OpenWindow makes the instance held in s_pSelf or reuses it, stores
 * kind, limits and requester, then shows it. WndProc turns keys, edit messages and button clicks
 * into Confirm or Cancel. Confirm checks the length, delivers the answer and hides the dialog for
 * reuse, while Cancel destroys it. Tick drops the dialog once its requester is no longer visible,
 * so a requester has to stay visible while it waits.
 */
#include "KUiGetString.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "AppShells.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "KUiInformation.h"
#include "RoleScreens.h"
#include "Tcvn3Text.h"
#include "UiClipboard.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiGetString* KUiGetString::s_pSelf = nullptr;

namespace
{
const char kLayout[] = "UiGetString.ini";
// Compared byte for byte with the caption in OpenWindow, so a caller that wants the clipboard
// offer has to pass exactly this TCVN3 text.
const auto kTakeEquipment = KTcvn3Text(u8"Lấy trang bị");
const auto kTooShort = KTcvn3Text(u8"Văn tự nhập vào <color=red>quá ngắn<color>");
const auto kTooLong = KTcvn3Text(u8"Văn tự nhập vào <color=red>quá dài<color>");
const auto kCloseButton = KTcvn3Text(u8"Đóng (ESC)");
}

KUiGetString::KUiGetString()
    : m_nKind(0), m_nMinLength(0), m_nMaxLength(TEXT_LIMIT), m_nMaxNumber(0), m_pRequester(nullptr), m_uParam(0)
{
}

KUiGetString::~KUiGetString()
{
    m_Input.ClearText(true);
    // Cancel, Tick and CloseWindow clear the pointer themselves, and it may hold a newer dialog by
    // the time this one is deleted; that one must not be forgotten.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

void KUiGetString::Initialize()
{
    AddChild(&m_Normal);
    AddChild(&m_Adv);
    AddChild(&m_Title);
    AddChild(&m_Input);
    AddChild(&m_Ok);
    AddChild(&m_Cancel);
    KIniFile ini;
    if (g_LoadSchemeFile(&ini, kLayout))
    {
        Init(&ini, "Main");
        m_Normal.Init(&ini, "Normal");
        m_Adv.Init(&ini, "Adv");
        m_Title.Init(&ini, "Title");
        m_Input.Init(&ini, "StringInput");
        m_Ok.Init(&ini, "OkBtn");
        m_Cancel.Init(&ini, "CancelBtn");
    }
    // The base Hide is called directly because KUiGetString::Hide also deals with the focus and
    // the modal window, which a new dialog does not hold yet.
    KWndWindow::Hide();
    g_AddTopWindow(this, WL_NORMAL);
}

KUiGetString* KUiGetString::OpenWindow(int nKind, const char* pszCaption, const char* pszInitial, KWndWindow* pRequester,
                                       std::uintptr_t uParam, int nMaxNumber, int nMinLength, int nMaxLength)
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiGetString;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    KUiGetString& dialog = *s_pSelf;
    // The instance is reused, so the background and the password mask of the previous opening are
    // reset before the kind picks its own.
    dialog.m_Normal.KWndWindow::Hide();
    dialog.m_Adv.KWndWindow::Hide();
    dialog.m_Input.SetPassword(false);
    // The edit must not take more than Confirm can copy: a maximum of 200 becomes 79, which with
    // the terminator fills its 80-byte buffer, while 20 stays 20.
    const int nLimit = nMaxLength < 1 || nMaxLength > TEXT_LIMIT ? TEXT_LIMIT : nMaxLength;
    dialog.m_Input.SetMaxLength(nLimit);
    dialog.m_nKind = nKind;
    // An opening that is still up may have left the dialog modal. The password kind does not push
    // it again, so without this it would inherit that state.
    g_RemoveModalWindow(&dialog);
    if (nKind == KIND_ADVANCED)
    {
        dialog.m_Adv.Show();
        g_PushModalWindow(&dialog);
    }
    else if (nKind == KIND_PASSWORD)
    {
        dialog.m_Input.SetPassword(true);
        dialog.m_Input.SetMultiLine(false);
        dialog.m_Normal.Show();
    }
    else
    {
        dialog.m_Normal.Show();
        g_PushModalWindow(&dialog);
    }
    dialog.m_nMaxNumber = nMaxNumber;
    dialog.m_nMinLength = nMinLength;
    dialog.m_nMaxLength = nMaxLength;
    dialog.m_pRequester = pRequester;
    dialog.m_uParam = uParam;
    dialog.m_Title.SetText(pszCaption ? pszCaption : "", -1);
    UiPlaySoundByIndex(0);
    dialog.BringToTop();
    // Show places the dialog by m_nKind, so the kind has to be stored before this call.
    dialog.Show();
    const bool bInitial = pszInitial && pszInitial[0];
    // The clipboard is only asked when the caller gave no initial text; a given text wins even
    // under the equipment caption.
    if (!bInitial && pszCaption && std::strcmp(pszCaption, kTakeEquipment.c_str()) == 0)
        dialog.FillFromClipboard();
    else
        dialog.m_Input.SetText(pszInitial ? pszInitial : "", -1);
    return s_pSelf;
}

// An equipment code on the clipboard is offered in the edit; the player still confirms it, so
// that nothing outside the game confirms a dialog.
void KUiGetString::FillFromClipboard()
{
    std::string text;
    if (!g_GetClipboardText(text))
        return;
    // Only the length is checked: 63 bytes are offered, 62 or 64 leave the edit empty.
    m_Input.SetText(text.size() == CLIPBOARD_CODE_LENGTH ? text.c_str() : "", -1);
}

void KUiGetString::CloseWindow(bool bDestroy)
{
    if (!s_pSelf)
        return;
    // Dropped before hiding, so that Tick has no requester left to watch and a later
    // CloseForRequester finds no match.
    s_pSelf->m_pRequester = nullptr;
    s_pSelf->Hide();
    if (bDestroy)
    {
        s_pSelf->m_Input.ClearText(true);
        s_pSelf->Destroy();
        s_pSelf = nullptr;
    }
}

void KUiGetString::CloseForRequester(const KWndWindow* pRequester)
{
    if (s_pSelf && pRequester && s_pSelf->m_pRequester == pRequester)
        CloseWindow(false);
}

KUiGetString* KUiGetString::GetIfVisible()
{
    return s_pSelf && s_pSelf->IsVisible() ? s_pSelf : nullptr;
}

void KUiGetString::Show()
{
    int w = 0, h = 0, x = 0, y = 0;
    GetSize(&w, &h);
    if (m_nKind == KIND_AT_CURSOR)
        g_AdjustPopupPosition(&x, &y, w, h, false, false);
    else
    {
        int nScreenW = 0, nScreenH = 0;
        g_GetScreenSize(&nScreenW, &nScreenH);
        // Centred by halves: a dialog 300 wide on a screen 1024 wide starts at 512 - 150 = 362.
        // One larger than the screen would start below 0 and is held at the edge instead.
        x = nScreenW / 2 - w / 2;
        y = nScreenH / 2 - h / 2;
        x = x < 0 ? 0 : x;
        y = y < 0 ? 0 : y;
    }
    SetPosition(x, y);
    KWndImage::Show();
    g_SetFocusWindow(&m_Input);
}

void KUiGetString::Hide()
{
    // The focus is given up only when the edit has it, so that another window which took it
    // meanwhile keeps it.
    if (g_GetFocusWindow() == &m_Input)
        g_SetFocusWindow(nullptr);
    g_RemoveModalWindow(this);
    KWndImage::Hide();
}

void KUiGetString::Confirm()
{
    char szText[TEXT_LIMIT + 1] = {};
    const int nLength = m_Input.GetText(szText, sizeof szText, true);
    // A refused text leaves the requester and the edit as they are, so the player can correct it
    // and confirm again. With limits of 6 and 16, 5 characters are too short and 17 too long.
    if (nLength < m_nMinLength || nLength > m_nMaxLength)
    {
        g_ShowEncodedMessageBox(nLength < m_nMinLength ? kTooShort.c_str() : kTooLong.c_str(), nullptr,
                                kCloseButton.c_str(), nullptr, 0, 0);
        SecureZeroMemory(szText, sizeof szText);
        return;
    }
    // Copied and cleared before anyone is told, so that the request is answered once even when the
    // requester calls back into this dialog.
    KWndWindow* pRequester = m_pRequester;
    const std::uintptr_t uParam = m_uParam;
    m_pRequester = nullptr;
    switch (m_nKind)
    {
    case KIND_PASSWORD:
        if (g_pCoreShell)
            g_pCoreShell->OperationRequest(COP_SEND_TEXT_130, reinterpret_cast<intptr_t>(szText), 0, 0);
        // Sent: nothing of the password stays in the dialog.
        m_Input.ClearText(true);
        break;
    case KIND_CORE_QUESTION:
        if (g_pCoreShell)
            g_pCoreShell->OperationRequest(COP_SEND_TEXT_129, reinterpret_cast<intptr_t>(szText), 0, 0);
        break;
    default:
        // With a maximum number the result is the value itself, and text that does not start with
        // a number arrives as 0. Otherwise it points into szText, so a requester that needs the
        // text later has to copy it.
        if (pRequester)
            pRequester->WndProc(UIMSG_REQUEST_RESULT, uParam,
                                m_nMaxNumber >= 1 ? static_cast<std::intptr_t>(std::atoi(szText))
                                                  : reinterpret_cast<std::intptr_t>(szText));
        break;
    }
    // Wiped only after the calls above have returned, because they read the buffer through the
    // pointer. SecureZeroMemory is not optimised away as a plain memset could be.
    SecureZeroMemory(szText, sizeof szText);
    // The requester may have destroyed the dialog with CloseWindow(true) during its call; s_pSelf
    // is then null and no member may be touched.
    if (s_pSelf == this)
        Hide();
}

void KUiGetString::Cancel()
{
    // Everything needed after Destroy is copied to locals first, as the members may not be read
    // from then on.
    KWndWindow* pRequester = m_pRequester;
    const std::uintptr_t uParam = m_uParam;
    const int nKind = m_nKind;
    m_pRequester = nullptr;
    m_Input.ClearText(true);
    Hide();
    Destroy();
    s_pSelf = nullptr;
    // Told last, when s_pSelf is already null, so a requester that opens the dialog again from its
    // handler gets a new one.
    if (nKind == KIND_REPORT_CANCEL && pRequester)
        pRequester->WndProc(UIMSG_REQUEST_RESULT, uParam, -1);
}

int KUiGetString::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_KEYDOWN:
        if (wParam == VK_RETURN)
            Confirm();
        else if (wParam == VK_ESCAPE)
            Cancel();
        return 0;
    case UIMSG_EDIT_SPECIAL_KEY:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Input) && lParam == VK_RETURN)
            Confirm();
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Input) && lParam == VK_ESCAPE)
            Cancel();
        return 0;
    case UIMSG_BUTTON_CLICK:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Ok))
            Confirm();
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Cancel))
            Cancel();
        return 0;
    case UIMSG_EDIT_CHANGED:
        // A number above the maximum is replaced while it is typed: with a maximum of 500, typing
        // 5000 turns into 500. A maximum of 0 means free text and no clamping.
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Input) && m_nMaxNumber)
        {
            const int nValue = m_Input.GetIntNumber();
            if (nValue > m_nMaxNumber)
                m_Input.SetIntText(m_nMaxNumber);
        }
        return KWndImage::WndProc(uMsg, wParam, lParam);
    default:
        return KWndImage::WndProc(uMsg, wParam, lParam);
    }
}

void KUiGetString::Tick()
{
    // A dialog without a requester, as for a question from the core, is not closed here.
    if (m_pRequester && !m_pRequester->IsVisible())
    {
        m_pRequester = nullptr;
        m_Input.ClearText(true);
        Hide();
        Destroy();
        s_pSelf = nullptr;
    }
}
