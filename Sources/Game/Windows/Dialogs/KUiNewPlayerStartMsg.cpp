/*
 * Runs a modal window with two pages of text, of which one is shown at a time. OpenWindow builds
 * the single instance on first use: Initialize attaches the children, reads the layout and the
 * text and picks the first page, and only then is the window shown and pushed on the modal stack.
 * WndProc turns button clicks and the Enter and Escape keys into page switches or into Leave.
 */
#include "KUiNewPlayerStartMsg.h"

#include <windows.h>

#include <new>

#include "KIniFile.h"
#include "KUiHelper.h"
#include "RoleScreens.h"
#include "UiMessages.h"
#include "WindowInstance.h"
#include "WndManager.h"

namespace
{
KUiNewPlayerStartMsg* s_pSelf = nullptr;

// "新手进入的初始界面.ini": the layout's name is GBK bytes.
const char kLayoutFile[] = "\xD0\xC2\xCA\xD6\xBD\xF8\xC8\xEB\xB5\xC4\xB3\xF5\xCA\xBC\xBD\xE7\xC3\xE6.ini";
const char kContentFile[] = "\\Ui\\NewEnterInfo.ini";
}

KUiNewPlayerStartMsg::~KUiNewPlayerStartMsg()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiNewPlayerStartMsg* KUiNewPlayerStartMsg::OpenWindow()
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiNewPlayerStartMsg;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    s_pSelf->Show();
    g_PushModalWindow(s_pSelf);
    return s_pSelf;
}

void KUiNewPlayerStartMsg::CloseWindow(bool bDestroy)
{
    g_CloseModalInstance(s_pSelf, bDestroy);
}

KUiNewPlayerStartMsg* KUiNewPlayerStartMsg::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiNewPlayerStartMsg::Initialize()
{
    AddChild(&m_NewerList);
    AddChild(&m_AdvanceList);
    AddChild(&m_NewerBtn);
    AddChild(&m_AdvanceNewerBtn);
    AddChild(&m_OkBtn);
    LoadLayout();
    LoadContent();
    ShowPage(false);
    g_AddTopWindow(this, WL_TOPMOST);
}

void KUiNewPlayerStartMsg::LoadLayout()
{
    KIniFile ini;
    if (!g_LoadSchemeFile(&ini, kLayoutFile))
        return;
    Init(&ini, "Main");
    // Both lists read the same section, so the pages cover the same area and ShowPage has to keep
    // one of them hidden.
    m_NewerList.Init(&ini, "List");
    m_AdvanceList.Init(&ini, "List");
    m_NewerBtn.Init(&ini, "NewerBtn");
    m_AdvanceNewerBtn.Init(&ini, "AdvanceNewerBtn");
    m_OkBtn.Init(&ini, "Ok");
}

void KUiNewPlayerStartMsg::LoadContent()
{
    KIniFile ini;
    if (!ini.Load(kContentFile))
        return;
    GetNewcomerList()->LoadFromIni(&ini, "List");
    GetAdvancedList()->LoadFromIni(&ini, "AdvanceList");
}

void KUiNewPlayerStartMsg::ShowPage(bool bAdvanced)
{
    if (bAdvanced)
    {
        m_NewerList.Hide();
        m_AdvanceList.Show();
    }
    else
    {
        m_AdvanceList.Hide();
        m_NewerList.Show();
    }
    // The buttons work as tabs: the checked one always matches the list shown above.
    m_NewerBtn.CheckButton(!bAdvanced);
    m_AdvanceNewerBtn.CheckButton(bAdvanced);
}

void KUiNewPlayerStartMsg::Leave()
{
    // Destruction is asked for here, so no member may be used afterwards. The help window is
    // opened through a static call, and WndProc returns straight after Leave.
    CloseWindow(true);
    KUiHelper::OpenWindow(true);
}

int KUiNewPlayerStartMsg::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE))
    {
        Leave();
        return 1;
    }
    if (uMsg == UIMSG_BUTTON_CLICK)
    {
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_OkBtn))
            Leave();
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_NewerBtn))
            ShowPage(false);
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_AdvanceNewerBtn))
            ShowPage(true);
        // A click from a button not named above is consumed as well.
        return 1;
    }
    return KWndWindow::WndProc(uMsg, wParam, lParam);
}
