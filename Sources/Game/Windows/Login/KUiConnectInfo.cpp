/*
 * Shows the progress of a login step and leads on to the next screen. m_nWait holds one of two
 * things: the login status being waited for, or an ending from CONNECT_END_START_SCREEN upward.
 * While it is a status, Tick compares it with that of g_Login and opens the next screen or changes
 * the text; a login result or a stall turns it into an ending. With an ending set Tick stands
 * still, and OnConfirm chooses where to go. ShowInfo selects the controls that belong to a text,
 * and WndProc reads from them which keys apply.
 */
#include "KUiConnectInfo.h"

#include <windows.h>
// The renderer's operation, not the system's text function.
#undef DrawText

#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "KIniFile.h"
#include "KLogin.h"
#include "KUiSession.h"
#include "RoleScreens.h"
#include "LaunchGlobals.h"
#include "LoginWindowHooks.h"
#include "UiClock.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "Md5.h"
#include "WndManager.h"
#include "iRepresentShell.h"

namespace
{
KUiConnectInfo* s_pSelf = nullptr;

// A login result, the text it shows and the ending it sets (0: the dialog keeps waiting).
const struct
{
    // Result 7 shows text 7, and confirming it opens the new role screen; result 11 shows text 10
    // and leaves m_nWait alone. A result without a row, such as 13, changes neither text nor
    // ending.
    int nResult, nText, nEnding;
} kResultTexts[] = {
    {1, 2, CONNECT_END_LOGIN},           {2, 3, CONNECT_END_LOGIN},
    {3, 4, CONNECT_END_LOGIN},           {4, 5, CONNECT_END_BACK_TO_LOGIN},
    {5, 30, CONNECT_END_BACK_TO_LOGIN},  {6, 6, CONNECT_END_BACK_TO_LOGIN},
    {7, 7, CONNECT_END_NEW_ROLE},        {8, 12, CONNECT_END_LOGIN},
    {9, 14, CONNECT_END_START_SCREEN},   {10, 20, CONNECT_END_DELETE_PROMPT},
    {11, 10, 0},                         {12, 11, 0},
    {14, 19, CONNECT_END_BACK_TO_LOGIN}, {15, 45, CONNECT_END_BACK_TO_LOGIN},
    {16, 50, CONNECT_END_BACK_TO_LOGIN}, {17, 51, CONNECT_END_LOGIN},
};

// These are keys of the "InfoString" section. ShowInfo also chooses the controls by the first two,
// so renumbering the texts changes more than the wording.
const int kDeletePromptText = 13;
const int kEnteringGameText = 11;
const int kNoPasswordText = 16;
const int kDeleteFailedText = 2;

// The buffer is emptied first, so a missing setting file gives an empty text, for which
// PaintWindow draws nothing.
void ReadInfoString(int nText, char* pszText, int nSize)
{
    pszText[0] = 0;
    KIniFile* pSetting = g_UiSession.GetSettingFile();
    char key[16];
    std::snprintf(key, sizeof key, "%d", nText);
    if (pSetting)
        pSetting->GetString("InfoString", key, "", pszText, nSize);
}

void OpenLoginWindow()
{
    if (g_LoginWindowHooks.pfnOpenLoginWindow)
        g_LoginWindowHooks.pfnOpenLoginWindow();
}
}

KUiConnectInfo::KUiConnectInfo()
    : m_nWait(0), m_uStatusTick(0), m_nLastStatus(-1), m_nValue(0), m_nTextNumber(0), m_szText(), m_nHighlight(0),
      m_uHighlightTick(0), m_uMsgColor(0), m_uMsgBorderColor(0), m_uMsgColor2(0), m_uMsgBorderColor2(0),
      m_uColorInterval(0), m_nFontSize(12), m_nTextX(0), m_nTextY(0), m_nTextWidth(0), m_szLoginBg()
{
}

KUiConnectInfo::~KUiConnectInfo()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

// The layout is read only when the instance is created; later calls change the text, the wait and
// the value. nValue is kept for the step that follows: it goes to the new role screen or to
// DeleteRole.
KUiConnectInfo* KUiConnectInfo::OpenWindow(int nText, int nWait, int nValue)
{
    if (!s_pSelf)
    {
        s_pSelf = new KUiConnectInfo;
        s_pSelf->LoadScheme();
        g_AddTopWindow(s_pSelf, WL_NORMAL);
    }
    s_pSelf->m_nWait = nWait;
    s_pSelf->m_nValue = nValue;
    s_pSelf->ShowInfo(nText);
    if (g_LoginWindowHooks.pfnSetLoginBackground)
        g_LoginWindowHooks.pfnSetLoginBackground(s_pSelf->m_szLoginBg);
    s_pSelf->Show();
    s_pSelf->BringToTop();
    s_pSelf->m_uStatusTick = g_GetUiTickCount();
    // No real status is expected to equal -1, so the next tick that gets as far as comparing takes
    // the status as new and restarts the stall time.
    s_pSelf->m_nLastStatus = -1;
    return s_pSelf;
}

void KUiConnectInfo::SetWaitStatus(int nStatus)
{
    if (s_pSelf)
        s_pSelf->m_nWait = nStatus;
}

// Without bDestroy the instance stays, hidden, and OpenWindow uses it again with its layout. With
// it, the window is taken off the modal list before it is destroyed.
void KUiConnectInfo::CloseWindow(bool bDestroy)
{
    if (!s_pSelf)
        return;
    s_pSelf->Hide();
    if (bDestroy)
    {
        g_RemoveModalWindow(s_pSelf);
        s_pSelf->Destroy();
        s_pSelf = nullptr;
    }
}

KUiConnectInfo* KUiConnectInfo::GetIfVisible()
{
    return s_pSelf && s_pSelf->IsVisible() ? s_pSelf : nullptr;
}

void KUiConnectInfo::LoadScheme()
{
    KIniFile ini;
    // The constructor's values remain in this case: font size 12, zero colours and no moving
    // highlight.
    if (!g_LoadSchemeFile(&ini, "UiConnectInfo.ini"))
        return;
    if (g_IsScreen800x600())
    {
        // Changes the loaded settings before Init reads them; after Init it would have no effect
        // on the position.
        ini.WriteInteger("RuningImgBg", "Left", 220);
        ini.WriteInteger("RuningImgBg", "Top", 180);
    }
    Init(&ini, "RuningImgBg");
    ini.GetString("RuningImgBg", "LoginBg", "", m_szLoginBg, sizeof m_szLoginBg);
    m_ConfirmBtn.Init(&ini, "ConfirmBtn");
    m_Password.Init(&ini, "Password");
    m_DelRole.Init(&ini, "DelRole");
    m_DelRoleBg.Init(&ini, "DelRoleBgImg");
    m_CancelDelRole.Init(&ini, "CancelDelRole");
    m_uMsgColor = g_ReadColor(&ini, "Message", "MsgColor", "0,0,0");
    m_uMsgBorderColor = g_ReadColor(&ini, "Message", "MsgBorderColor", "0,0,0");
    m_uMsgColor2 = g_ReadColor(&ini, "Message", "MsgColor2", "0,0,0");
    m_uMsgBorderColor2 = g_ReadColor(&ini, "Message", "MsgBorderColor2", "0,0,0");
    int value = 0, unused = 0;
    ini.GetInteger("Message", "ColorChangeInterval", 0, &value);
    // A negative interval would become a huge unsigned number, so it is made 0, which PaintWindow
    // takes as a highlight that doesn't move.
    m_uColorInterval = value > 0 ? static_cast<unsigned>(value) : 0;
    ini.GetInteger("Message", "Font", 12, &m_nFontSize);
    ini.GetInteger2("Message", "Pos", &m_nTextX, &m_nTextY);
    ini.GetInteger2("Message", "Size", &m_nTextWidth, &unused);
}

// Controls are unlinked first so that none is left from the text before. Text 13 then gets the
// password prompt, text 11 no control at all, and another text the confirm button.
void KUiConnectInfo::ShowInfo(int nText)
{
    for (KWndWindow* pChild : {static_cast<KWndWindow*>(&m_ConfirmBtn), static_cast<KWndWindow*>(&m_Password),
                               static_cast<KWndWindow*>(&m_DelRole), static_cast<KWndWindow*>(&m_DelRoleBg),
                               static_cast<KWndWindow*>(&m_CancelDelRole)})
        pChild->Unlink();
    m_nTextNumber = nText;
    ReadInfoString(nText, m_szText, sizeof m_szText);
    // The old position may lie beyond the end of a shorter text: at 40, a text of 10 bytes would
    // be painted from outside itself.
    m_nHighlight = 0;
    m_uHighlightTick = g_GetUiTickCount();
    if (nText == kDeletePromptText)
    {
        AddChild(&m_DelRoleBg);
        AddChild(&m_Password);
        AddChild(&m_DelRole);
        AddChild(&m_CancelDelRole);
        g_SetFocusWindow(&m_Password);
    }
    else if (nText != kEnteringGameText)
        AddChild(&m_ConfirmBtn);
}

void KUiConnectInfo::Tick()
{
    KWndImage::Tick();
    // An ending waits for the player, so status and results are left alone until OnConfirm or a
    // new wait.
    if (m_nWait >= CONNECT_END_START_SCREEN)
        return;
    const int status = g_Login.GetStatus();
    const int result = g_Login.TakeResult();
    const unsigned now = g_GetUiTickCount();
    // The stall time starts again with each change of status, so it limits a single step and not
    // the whole login.
    if (status != m_nLastStatus)
    {
        m_nLastStatus = status;
        m_uStatusTick = now;
    }
    if (result)
    {
        for (const auto& entry : kResultTexts)
            if (entry.nResult == result)
            {
                ShowInfo(entry.nText);
                if (entry.nEnding)
                    m_nWait = entry.nEnding;
            }
        // A result goes before the status, which is looked at again in the next tick if the wait
        // goes on.
        return;
    }
    // Idle, in game and the awaited status are exempt; a stall is a login stuck in some other
    // status.
    if (status != LOGIN_STATUS_IDLE && status != LOGIN_STATUS_IN_GAME && status != m_nWait &&
        now - m_uStatusTick >= CONNECT_STALL_MS)
    {
        g_Login.OnWatchTimeout();
        // The text and ending are set here directly, the same as for result 3 in the table, so a
        // result left by the timeout is taken away unused.
        g_Login.TakeResult();
        ShowInfo(4);
        m_nWait = CONNECT_END_LOGIN;
        return;
    }
    if (status != m_nWait)
        return;
    // A text is shown again only when it changes, so that its highlight keeps moving.
    auto show = [this](int nText) {
        if (m_nTextNumber != nText)
            ShowInfo(nText);
    };
    switch (status)
    {
    case LOGIN_STATUS_IDLE:
    case LOGIN_STATUS_CONNECTED:
        Hide();
        OpenLoginWindow();
        break;
    case LOGIN_STATUS_ACCOUNT_SENT:
    case LOGIN_STATUS_WAIT_PERMIT:
        show(1);
        break;
    case LOGIN_STATUS_ACCOUNT_OK:
        show(10);
        break;
    case LOGIN_STATUS_ROLE_LIST:
        Hide();
        if (g_LoginWindowHooks.pfnOpenRoleSelection)
            g_LoginWindowHooks.pfnOpenRoleSelection();
        break;
    case LOGIN_STATUS_CREATING_ROLE:
        show(8);
        break;
    case LOGIN_STATUS_DELETING_ROLE:
        show(9);
        break;
    case LOGIN_STATUS_GAME_CONNECTED:
        show(kEnteringGameText);
        break;
    case LOGIN_STATUS_IN_GAME:
        // Once: the game world takes over from here.
        m_nWait = CONNECT_END_START_SCREEN;
        // With the ending just set, the next tick returns early, and pfnStartGame isn't called
        // again while the status remains in game.
        Hide();
        if (g_LoginWindowHooks.pfnStartGame)
            g_LoginWindowHooks.pfnStartGame();
        break;
    default:
        break;
    }
}

void KUiConnectInfo::OnConfirm()
{
    // Confirming does nothing while the automatic login is connecting or when the pending result
    // comes from it. In other cases this test also takes the pending result away.
    if (g_Login.GetStatus() == LOGIN_STATUS_AUTO_CONNECTING || g_Login.TakeResult() == LOGIN_RESULT_AUTO_LOGIN)
        return;
    switch (m_nWait)
    {
    case CONNECT_END_START_SCREEN:
        g_Login.ReturnToIdle();
        Hide();
        if (g_LoginWindowHooks.pfnOpenStartScreen)
            g_LoginWindowHooks.pfnOpenStartScreen(0, 0);
        break;
    case CONNECT_END_LOGIN:
        g_Login.ReturnToIdle();
        Hide();
        OpenLoginWindow();
        break;
    case CONNECT_END_ROLE_SELECTION:
        Hide();
        if (g_LoginWindowHooks.pfnOpenRoleSelection)
            g_LoginWindowHooks.pfnOpenRoleSelection();
        break;
    case CONNECT_END_NEW_ROLE:
        Hide();
        if (g_LoginWindowHooks.pfnOpenNewRole)
            g_LoginWindowHooks.pfnOpenNewRole(m_nValue);
        break;
    case CONNECT_END_DELETE_PROMPT:
        // The window stays open and only changes its controls; the answer then comes through
        // OnDeleteRole or OnCancelDeleteRole.
        ShowInfo(kDeletePromptText);
        break;
    case CONNECT_END_SESSION:
        Hide();
        if (g_LoginWindowHooks.pfnEndSession)
            g_LoginWindowHooks.pfnEndSession();
        break;
    // Reached for CONNECT_END_BACK_TO_LOGIN, and also when m_nWait is still a status: confirming
    // then breaks off the login under way.
    default:
        Hide();
        g_Login.ReturnToIdle();
        OpenLoginWindow();
        break;
    }
}

void KUiConnectInfo::OnDeleteRole()
{
    char password[64] = {};
    m_Password.GetText(password, sizeof password, false);
    // The edit is emptied before the outcome is known, so the password has to be typed anew after
    // a failure.
    m_Password.ClearText(true);
    if (!password[0])
    {
        ShowInfo(kNoPasswordText);
        // Confirming the message about the empty password brings the prompt back.
        m_nWait = CONNECT_END_DELETE_PROMPT;
        return;
    }
    char md5[64] = {};
    ZNT_StringToMD5String(md5, password);
    // The plain password is wiped as soon as its digest exists, and the digest after the request.
    // SecureZeroMemory is used because a compiler may drop an ordinary memset on a buffer that
    // isn't read again.
    SecureZeroMemory(password, sizeof password);
    const int sent = g_Login.DeleteRole(md5, m_nValue);
    SecureZeroMemory(md5, sizeof md5);
    if (!sent)
    {
        ShowInfo(kDeleteFailedText);
        m_nWait = CONNECT_END_START_SCREEN;
    }
}

void KUiConnectInfo::OnCancelDeleteRole()
{
    // Hiding keeps the instance and its controls, so typed text would still be there at the next
    // prompt.
    m_Password.ClearText(true);
    Hide();
    if (g_LoginWindowHooks.pfnOpenRoleSelection)
        g_LoginWindowHooks.pfnOpenRoleSelection();
}

int KUiConnectInfo::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // ShowInfo links just the controls of the present text, so their parent tells which of the two
    // sets is in use.
    const bool confirmShown = m_ConfirmBtn.GetParent() == this;
    const bool promptShown = m_DelRole.GetParent() == this;
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_ConfirmBtn))
            OnConfirm();
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_DelRole))
            OnDeleteRole();
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_CancelDelRole))
            OnCancelDeleteRole();
        return 0;
    case UIMSG_EDIT_SPECIAL_KEY:
    case WM_KEYDOWN:
    {
        // The password box has the focus during the prompt and reports its special keys in lParam,
        // while WM_KEYDOWN carries the key in wParam.
        const unsigned key = uMsg == WM_KEYDOWN ? static_cast<unsigned>(wParam) : static_cast<unsigned>(lParam);
        if (promptShown && key == VK_ESCAPE)
            OnCancelDeleteRole();
        else if (promptShown && key == VK_RETURN)
            OnDeleteRole();
        else if (confirmShown && (key == VK_RETURN || key == VK_ESCAPE))
            OnConfirm();
        else
            break;
        return 1;
    }
    default:
        break;
    }
    return KWndImage::WndProc(uMsg, wParam, lParam);
}

// Draws the text centred on one line with one highlighted byte moving through it. At font size 12,
// ten bytes count as 60 wide, so in a text width of 200 they start at 70.
void KUiConnectInfo::PaintWindow()
{
    KWndImage::PaintWindow();
    const int length = static_cast<int>(std::strlen(m_szText));
    // Leaving on an empty text also keeps the remainder below from dividing by zero.
    if (!length || !g_pRepresentShell)
        return;
    const unsigned now = g_GetUiTickCount();
    if (m_uColorInterval && now - m_uHighlightTick >= m_uColorInterval)
    {
        m_uHighlightTick = now;
        m_nHighlight = (m_nHighlight + 1) % length;
    }
    // Every byte counts as half a font size wide.
    int x = m_nAbsoluteLeft + m_nTextX + m_nTextWidth / 2 - m_nFontSize * length / 4;
    const int y = m_nAbsoluteTop + m_nTextY;
    // The text is cut around the highlight: ten bytes with the highlight at 3 give pieces of 3, 1
    // and 6. At font size 12 the first two move x on by 18 and 6. With the highlight at either
    // end, the piece beyond it has no bytes and is skipped.
    const struct
    {
        int at, count;
        unsigned color, border;
    } parts[] = {{0, m_nHighlight, m_uMsgColor, m_uMsgBorderColor},
                 {m_nHighlight, 1, m_uMsgColor2, m_uMsgBorderColor2},
                 {m_nHighlight + 1, length - m_nHighlight - 1, m_uMsgColor, m_uMsgBorderColor}};
    for (const auto& part : parts)
    {
        if (part.count <= 0)
            continue;
        g_pRepresentShell->DrawText(m_nFontSize, m_szText + part.at, part.count, x, y, part.color, 0, TEXT_Z_SCREEN,
                                    part.border);
        x += m_nFontSize * part.count / 2;
    }
}
