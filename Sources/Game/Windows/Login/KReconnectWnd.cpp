/*
 * Repeats the automatic login until the player is back in the game, driven by Tick as a small
 * state machine. While m_bWaiting is set, Tick runs down a countdown and then calls Attempt; once
 * it is clear, Tick follows the status of g_Login until the attempt succeeds, fails or stalls. A
 * failure starts the next countdown, success closes the window, and a locked account sets
 * m_bStopped. m_nSilentAttempts decides whether the player sees any of this: texts and attempt
 * counting begin when it has reached zero.
 */
#include "KReconnectWnd.h"

#include <cstdio>
#include <cstring>

#include "EncodedText.h"
#include "KIniFile.h"
#include "KLogin.h"
#include "KUiSession.h"
#include "LoginWindowHooks.h"
#include "Tcvn3Text.h"
#include "UiClock.h"
#include "UiMessages.h"
#include "WndManager.h"

namespace
{
KReconnectWnd* s_pSelf = nullptr;

const int kDefaultSilentAttempts = 3;

// The three texts with placeholders serve as printf formats, so the arguments in Tick must keep
// their order: seconds; seconds and attempt; attempt and status line.
const auto kCountdown = KTcvn3Text(u8"Tiến hành kết nối lại sau <color=green>%d<color> giây");
const auto kCountdownTry = KTcvn3Text(u8"Tiến hành kết nối lại sau <color=green>%d<color> giây\nLần thứ <color=255,0,0>%d<color>");
const auto kAttemptLine = KTcvn3Text(u8"Hệ thống đang kết nối lại\nlần thứ <color=255,0,0>%d<color>\n%s");
const auto kFailed = KTcvn3Text(u8"Kết nối thất bại");
const auto kLockedLong = KTcvn3Text(u8"Tài khoản này đã bị khóa! Vì vi phạm quy tắc cộng đồng, vui lòng liên hệ admin để xử lý nếu còn ý định tiếp tục chơi tại sever này");
const auto kLocked = KTcvn3Text(u8"Tài khoản này đã bị khóa");
const auto kReconnectButton = KTcvn3Text(u8"Kết nối lại");
const auto kCheckingAccount = KTcvn3Text(u8"Đang tiến hành kiểm tra tài khoản");
const auto kLoadingRoles = KTcvn3Text(u8"Đang tải danh sách nhân vật");
const auto kLoadingRole = KTcvn3Text(u8"Đang tải dữ liệu nhân vật");
const auto kEnteringGame = KTcvn3Text(u8"Đang đăng nhập vào trò chơi");
const auto kCheckingLink = KTcvn3Text(u8"Đang kiểm tra kết nối...");

// The line shown for a login status while an attempt runs; null for none.
const char* StatusLine(int nStatus)
{
    switch (nStatus)
    {
    case LOGIN_STATUS_ACCOUNT_SENT: return kCheckingAccount.c_str();
    case LOGIN_STATUS_ACCOUNT_OK: return kLoadingRoles.c_str();
    case LOGIN_STATUS_WAIT_PERMIT: return kLoadingRole.c_str();
    case LOGIN_STATUS_GAME_CONNECTED: return kEnteringGame.c_str();
    case LOGIN_STATUS_AUTO_CONNECTING: return kCheckingLink.c_str();
    default: return nullptr;
    }
}

// The default stands when there is no setting file. A negative setting becomes 0, which shows the
// countdown from the first attempt on.
int SilentAttempts()
{
    int n = kDefaultSilentAttempts;
    if (KIniFile* pSetting = g_UiSession.GetSettingFile())
        pSetting->GetInteger("Main", "AutoReconnectHideTimes", kDefaultSilentAttempts, &n);
    return n < 0 ? 0 : n;
}

// A hook that isn't set counts as a screen that isn't visible.
bool AnyLoginScreenVisible()
{
    const KLoginWindowHooks& hooks = g_LoginWindowHooks;
    return (hooks.pfnIsLoginWindowVisible && hooks.pfnIsLoginWindowVisible()) ||
           (hooks.pfnIsRoleSelectionVisible && hooks.pfnIsRoleSelectionVisible()) ||
           (hooks.pfnIsStartScreenVisible && hooks.pfnIsStartScreenVisible());
}
}

KReconnectWnd::KReconnectWnd()
    : m_uCountdownStart(0), m_uCountdownMs(0), m_nAttempts(0), m_nMaxAttempts(1), m_nSilentAttempts(0),
      m_bWaiting(false), m_bStopped(false), m_uAttemptStart(0), m_szShown()
{
}

KReconnectWnd::~KReconnectWnd()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

// An existing instance is reused with its counters reset, so a second call begins a fresh run of
// attempts.
bool KReconnectWnd::OpenWindow(int nMaxAttempts)
{
    if (AnyLoginScreenVisible())
        return false;
    if (!s_pSelf)
    {
        s_pSelf = new KReconnectWnd;
        g_AddTopWindow(s_pSelf, WL_TOPMOST);
    }
    s_pSelf->m_bStopped = false;
    // At least 1, since with 0 Attempt would find its count reached each time and keep pausing
    // without logging in.
    s_pSelf->m_nMaxAttempts = static_cast<unsigned short>(nMaxAttempts < 1 ? 1 : nMaxAttempts);
    s_pSelf->m_uAttemptStart = g_GetUiTickCount();
    s_pSelf->m_nAttempts = 0;
    s_pSelf->StartCountdown(1000);
    s_pSelf->m_nSilentAttempts = SilentAttempts();
    s_pSelf->Show();
    return true;
}

bool KReconnectWnd::IsOpen()
{
    return s_pSelf != nullptr;
}

KReconnectWnd* KReconnectWnd::GetInstance()
{
    return s_pSelf;
}

// The instance is gone after this, so a member function that calls it must return without touching
// its members, as Tick and WndProc do.
void KReconnectWnd::CloseWindow(bool bReturnToStart)
{
    if (s_pSelf)
    {
        s_pSelf->Hide();
        s_pSelf->Destroy();
        s_pSelf = nullptr;
    }
    if (bReturnToStart)
        ReturnToStart();
}

void KReconnectWnd::ReturnToStart()
{
    g_Login.ReturnToIdle();
    if (g_LoginWindowHooks.pfnLeaveGame)
        g_LoginWindowHooks.pfnLeaveGame();
    if (g_LoginWindowHooks.pfnOpenStartScreen)
        g_LoginWindowHooks.pfnOpenStartScreen(1, 0);
}

void KReconnectWnd::StartCountdown(unsigned uMs)
{
    m_bWaiting = true;
    m_uCountdownStart = g_GetUiTickCount();
    m_uCountdownMs = uMs;
}

// Starts a login, or a pause when the run is used up. Silent attempts are not counted. With a
// maximum of 1, the first visible attempt raises the count to 1; if it fails, the next call after
// the 30 second wait finds 1 >= 1, clears the count and pauses for 60 seconds.
void KReconnectWnd::Attempt()
{
    if (m_nSilentAttempts <= 0)
    {
        if (m_nAttempts >= m_nMaxAttempts)
        {
            // A run of attempts failed: a longer pause, then the count starts again.
            m_nAttempts = 0;
            StartCountdown(RECONNECT_PAUSE_MS);
            return;
        }
        ++m_nAttempts;
    }
    m_uAttemptStart = g_GetUiTickCount();
    g_Login.StartAutoLogin();
    // From here on Tick watches the login instead of the countdown.
    m_bWaiting = false;
}

// The box plays its sound each time it is shown: a countdown shows it once a second, not on
// every tick.
void KReconnectWnd::ShowText(const char* pszText)
{
    if (std::strcmp(pszText, m_szShown) == 0)
        return;
    // The text is kept as it was before encoding, because the comparison above is made with
    // unencoded text.
    std::snprintf(m_szShown, sizeof m_szShown, "%s", pszText);
    char text[512];
    std::snprintf(text, sizeof text, "%s", pszText);
    int length = static_cast<int>(std::strlen(text));
    // Encoding works in place and returns the new length, which is what the box is given.
    length = TEncodeText(reinterpret_cast<unsigned char*>(text), length, nullptr);
    if (g_LoginWindowHooks.pfnShowInformation)
        g_LoginWindowHooks.pfnShowInformation(text, length, kReconnectButton.c_str(), this);
}

void KReconnectWnd::Tick()
{
    if (m_bStopped)
        return;
    const unsigned now = g_GetUiTickCount();
    char text[512];
    if (m_bWaiting)
    {
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100
        // gives 512.
        const unsigned elapsed = now - m_uCountdownStart;
        if (elapsed >= m_uCountdownMs)
            Attempt();
        else if (m_nSilentAttempts <= 0)
        {
            const unsigned left = m_uCountdownMs - elapsed;
            // Rounded up, so 9001 ms left shows 10 and the last millisecond still shows 1, not 0.
            const int seconds = static_cast<int>((left + 999) / 1000);
            // The number of the coming attempt appears once less than 30 seconds are left; a 60
            // second pause shows the plain countdown in its first half.
            if (left > 29999)
                std::snprintf(text, sizeof text, kCountdown.c_str(), seconds);
            else
                std::snprintf(text, sizeof text, kCountdownTry.c_str(), seconds, m_nAttempts + 1);
            ShowText(text);
        }
        return;
    }
    const int status = g_Login.GetStatus();
    // Idle and in game are the two ends of an attempt and can't stall. The other statuses share
    // one limit, counted from the start of the attempt and not from the last change of status.
    if (status != LOGIN_STATUS_IDLE && status != LOGIN_STATUS_IN_GAME && now - m_uAttemptStart >= RECONNECT_STALL_MS)
    {
        g_Login.OnWatchTimeout();
        return;
    }
    const char* line = StatusLine(status);
    if (status == LOGIN_STATUS_IDLE)
    {
        const int result = g_Login.TakeResult();
        if (result == LOGIN_RESULT_ACCOUNT_CODE_5 || result == LOGIN_RESULT_ACCOUNT_CODE_11)
        {
            // Tick returns at its first test from now on, so no countdown replaces the text.
            m_bStopped = true;
            ShowText(result == LOGIN_RESULT_ACCOUNT_CODE_5 ? kLockedLong.c_str() : kLocked.c_str());
            return;
        }
        if (m_nSilentAttempts <= 0)
        {
            StartCountdown(RECONNECT_WAIT_MS);
            // StatusLine has nothing for the idle status, so the failure text is put in for the
            // line shown below.
            line = kFailed.c_str();
        }
        else
        {
            // With 3 silent attempts, failures lower this to 2, 1 and 0, each followed by a 10
            // second wait. The wait after the third is already visible, since the countdown is
            // shown at 0.
            --m_nSilentAttempts;
            StartCountdown(RECONNECT_SILENT_WAIT_MS);
        }
    }
    else if (status == LOGIN_STATUS_IN_GAME)
    {
        if (g_LoginWindowHooks.pfnCloseInformation)
            g_LoginWindowHooks.pfnCloseInformation();
        if (g_LoginWindowHooks.pfnResumeAfterReconnect)
            g_LoginWindowHooks.pfnResumeAfterReconnect();
        // Comes last because it destroys this window.
        CloseWindow(false);
        return;
    }
    if (line && m_nSilentAttempts <= 0)
    {
        std::snprintf(text, sizeof text, kAttemptLine.c_str(), m_nAttempts + 1, line);
        ShowText(text);
    }
}

int KReconnectWnd::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // The information box was opened with this window as its receiver, so its answer arrives here.
    if (uMsg != UIMSG_REQUEST_RESULT)
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    if (g_Login.GetStatus() == LOGIN_STATUS_AUTO_CONNECTING)
        ++m_nAttempts;
    if (lParam == 0)
    {
        // "Kết nối lại": an attempt at once.
        Attempt();
        // Shows the state of the new attempt at once instead of at the next regular tick.
        Tick();
    }
    else
    {
        CloseWindow(true);
    }
    return 0;
}
