/*
 * Runs a pop-up from which the player sends one signal. OpenWindow builds the window for the
 * player's map, and WndProc sorts clicks by the address of the button: a command button changes
 * the choice, a ping button sends the signal with that choice and closes the window. The map
 * number is fixed at construction and picks the layout file, so a change of map means a new
 * window. The single instance is held in s_pSelf.
 */
#include "KUiMgsPing.h"

#include <cstdio>
#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "KUiPlayerBaseInfo.h"
#include "KUiSession.h"
#include "UiMessages.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
KUiMgsPing* s_pSelf = nullptr;

// The general command that carries a ping; its value is the ping plus 101 for each command step.
const int kPingCommand = 24;
const int kCommandStep = 101;

// Gives 0 without a core; the record starts zeroed, so it also gives 0 if the core leaves the map
// field alone.
int PlayerMapId()
{
    KUiPlayerBaseInfo info = {};
    if (!g_pCoreShell)
        return 0;
    g_pCoreShell->SceneOperation(SOP_PLAYER_BASE_INFO, &info, 0);
    return info.nMapId;
}
}

KUiMgsPing::KUiMgsPing(int nMapId) : m_nMapId(nMapId)
{
}

KUiMgsPing::~KUiMgsPing()
{
    // The test keeps a newer window's pointer if an older one is destroyed late.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiMgsPing* KUiMgsPing::Create()
{
    s_pSelf = new (std::nothrow) KUiMgsPing(PlayerMapId());
    if (s_pSelf)
        s_pSelf->Initialize();
    return s_pSelf;
}

KUiMgsPing* KUiMgsPing::OpenWindow()
{
    // An open window is kept while its map still fits: one built for map 5 is replaced when the
    // player is on map 7. A window built with map 0 is kept whatever the map is now.
    if (!s_pSelf)
        Create();
    else if (s_pSelf->m_nMapId != 0 && g_pCoreShell && PlayerMapId() != s_pSelf->m_nMapId)
    {
        CloseWindow(true);
        Create();
    }
    if (!s_pSelf)
        return nullptr;
    s_pSelf->Show();
    s_pSelf->BringToTop();
    return s_pSelf;
}

// The flag is not read; either value destroys the window. Callers inside the class return straight
// afterwards without touching a member.
void KUiMgsPing::CloseWindow(bool)
{
    if (!s_pSelf)
        return;
    s_pSelf->Hide();
    s_pSelf->Destroy();
    s_pSelf = nullptr;
}

KUiMgsPing* KUiMgsPing::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiMgsPing::Initialize()
{
    AddChild(&m_CloseBtn);
    for (KWndLabeledButton& button : m_Ping)
        AddChild(&button);
    for (KWndLabeledButton& button : m_Command)
        AddChild(&button);
    g_AddTopWindow(this, WL_NORMAL);
    LoadLayout();
}

void KUiMgsPing::LoadLayout()
{
    char szScheme[128], szFile[260];
    if (!g_UiSession.GetSchemePath(szScheme, sizeof szScheme) || !szScheme[0])
        return;
    const int n = std::snprintf(szFile, sizeof szFile, "%s\\UiMgsPing_%d.ini", szScheme, m_nMapId);
    KIniFile ini;
    // snprintf returns the full length wanted, so a result of the buffer's size or more means a
    // cut path, which is not loaded.
    if (n <= 0 || n >= static_cast<int>(sizeof szFile) || !ini.Load(szFile))
        return;
    KWndShowAnimate::Init(&ini, "Main");
    m_CloseBtn.Init(&ini, "CloseBtn");
    char szSection[32];
    for (int i = 0; i < PING_BUTTON_COUNT; ++i)
    {
        // Section numbers start at 1 and the array at 0: PingButton_1 fills m_Ping[0].
        std::snprintf(szSection, sizeof szSection, "PingButton_%d", i + 1);
        m_Ping[i].Init(&ini, szSection);
    }
    for (int i = 0; i < PING_COMMAND_COUNT; ++i)
    {
        std::snprintf(szSection, sizeof szSection, "CommandButton_%d", i + 1);
        m_Command[i].Init(&ini, szSection);
    }
    // Gives a ping a command before the player picks one. If the layout did not load, this line is
    // not reached, no command is checked and OnPing sends nothing.
    m_Command[0].CheckButton(1);
}

// The command buttons are one choice: the clicked one stays checked, so that every ping is sent
// with a command and its value is never negative.
void KUiMgsPing::OnCommand(int nCommand)
{
    for (int i = 0; i < PING_COMMAND_COUNT; ++i)
        m_Command[i].CheckButton(i == nCommand);
}

void KUiMgsPing::OnPing(int nPing)
{
    int nCommand = -1;
    for (int i = 0; i < PING_COMMAND_COUNT && nCommand < 0; ++i)
        if (m_Command[i].IsButtonChecked())
            nCommand = i;
    if (nCommand < 0 || !g_pCoreShell)
        return;
    // Ping 4 with command 2 is sent as 4 + 101 * 2 = 206. Ping numbers run from 0 to 12, well
    // below the step of 101, so two pairs cannot give the same value.
    g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, kPingCommand, nPing + kCommandStep * nCommand, 0);
    CloseWindow(true);
}

int KUiMgsPing::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg != UIMSG_BUTTON_CLICK)
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    const KWndWindow* pClicked = reinterpret_cast<const KWndWindow*>(wParam);
    if (pClicked == &m_CloseBtn)
    {
        CloseWindow(true);
        return 1;
    }
    for (int i = 0; i < PING_COMMAND_COUNT; ++i)
        if (pClicked == &m_Command[i])
        {
            OnCommand(i);
            return 1;
        }
    for (int i = 0; i < PING_BUTTON_COUNT; ++i)
        if (pClicked == &m_Ping[i])
        {
            OnPing(i);
            return 1;
        }
    return 0;
}
