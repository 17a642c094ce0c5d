/*
 * Runs the character lock's prompt as one shared instance. OpenWindow creates it on demand, reads
 * the layout and puts the two stored texts in place; Tick then keeps the button in step with the
 * core's lock state. A click goes through WndProc to OnUnlock, which uses the same state to choose
 * between the password input and a direct request to the core. CloseWindow discards the instance.
 */
#include "KUiPlayerLock.h"

#include "AppShells.h"
#include "CoreOperations.h"
#include "Dialogs/KUiGetString.h"
#include "KIniFile.h"
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiPlayerLock* KUiPlayerLock::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiPlayerLock.ini";
constexpr KTcvn3Text kPasswordTitle(u8"Nhập mật khẩu");
const int kPasswordMinLength = 1;
const int kPasswordMaxLength = 16;

bool IsLocked()
{
    return g_pCoreShell && g_pCoreShell->GetPlayerLockState() != 0;
}
}

KUiPlayerLock::KUiPlayerLock() : m_szNotice(), m_szMessage()
{
    AddChild(&m_List);
    AddChild(&m_Notice);
    AddChild(&m_ListMS);
    AddChild(&m_MessageList);
    AddChild(&m_Close);
    AddChild(&m_UnlockBtn);
}

KUiPlayerLock::~KUiPlayerLock()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiPlayerLock* KUiPlayerLock::OpenWindow()
{
    if (!s_pSelf)
    {
        s_pSelf = new KUiPlayerLock;
        s_pSelf->LoadLayout();
        g_AddTopWindow(s_pSelf, WL_TOPMOST);
    }
    UiPlaySoundByIndex(1);
    s_pSelf->Show();
    s_pSelf->m_List.SetText(s_pSelf->m_szNotice, -1);
    s_pSelf->m_ListMS.SetText(s_pSelf->m_szMessage, -1);
    return s_pSelf;
}

void KUiPlayerLock::CloseWindow()
{
    if (!s_pSelf)
        return;
    g_ShowCursor(true);
    KUiPlayerLock* pSelf = s_pSelf;
    // The pointer is cleared before the window goes, so GetIfVisible and OpenWindow no longer
    // reach an instance that is being destroyed.
    s_pSelf = nullptr;
    pSelf->KWndWindow::Hide();
    pSelf->Destroy();
}

KUiPlayerLock* KUiPlayerLock::GetIfVisible()
{
    return s_pSelf && s_pSelf->IsVisible() ? s_pSelf : nullptr;
}

void KUiPlayerLock::LoadLayout()
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayoutFile))
        return;
    Init(&ini, "Main");
    m_List.Init(&ini, "List");
    m_Notice.Init(&ini, "Notice");
    m_ListMS.Init(&ini, "ListMS");
    m_MessageList.Init(&ini, "MessageList");
    m_Close.Init(&ini, "Close");
    m_UnlockBtn.Init(&ini, "UnlockBtn");
    // The constructor zeroes both buffers, so a layout that fails to load leaves two empty texts
    // for OpenWindow to set.
    ini.GetString("Message", "Notice", "", m_szNotice, sizeof m_szNotice);
    ini.GetString("Message", "Message", "", m_szMessage, sizeof m_szMessage);
}

// The password input hands the password to the core itself.
void KUiPlayerLock::OnUnlock()
{
    // Without a core IsLocked answers false and the second test fails as well, so the click does
    // nothing.
    if (IsLocked())
        KUiGetString::OpenWindow(KUiGetString::KIND_PASSWORD, kPasswordTitle.c_str(), "", this, 0, 0,
                                 kPasswordMinLength, kPasswordMaxLength);
    else if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_TRACKER_0, 0, 0, 0);
}

void KUiPlayerLock::Tick()
{
    // The state is polled, so a lock or unlock that takes effect later shows here without any
    // notice to this window.
    m_UnlockBtn.CheckButton(IsLocked());
}

int KUiPlayerLock::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_BUTTON_CLICK && wParam == reinterpret_cast<std::uintptr_t>(&m_UnlockBtn))
    {
        OnUnlock();
        return 1;
    }
    if (uMsg == UIMSG_BUTTON_CLICK && wParam == reinterpret_cast<std::uintptr_t>(&m_Close))
    {
        CloseWindow();
        return 1;
    }
    if (uMsg == UIMSG_REQUEST_RESULT)
        return 1;
    return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
}
