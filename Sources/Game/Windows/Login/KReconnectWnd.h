#pragma once

// The reconnect countdown after the game link was lost in the game: it restarts the automatic
// login with the login kept for the reconnect, silently at first, then with a countdown in the
// message box, pauses after a run of attempts and stops for good on a locked account.
#include "KWndWindow.h"

// The pauses between attempts and the watch of one attempt.
const unsigned RECONNECT_SILENT_WAIT_MS = 10000;
const unsigned RECONNECT_WAIT_MS = 30000;
const unsigned RECONNECT_PAUSE_MS = 60000;
const unsigned RECONNECT_STALL_MS = 120000;

class KReconnectWnd : public KWndWindow
{
public:
    // False while the login window, role selection or the start screen is visible.
    static bool OpenWindow(int nMaxAttempts);
    static bool IsOpen();
    static void CloseWindow(bool bReturnToStart);
    static KReconnectWnd* GetInstance();

    ~KReconnectWnd() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;

    int  GetAttemptCount() const { return m_nAttempts; }
    bool IsStopped() const { return m_bStopped; }
    bool IsWaiting() const { return m_bWaiting; }
    unsigned GetCountdown() const { return m_uCountdownMs; }

private:
    KReconnectWnd();
    void Attempt();
    void StartCountdown(unsigned uMs);
    void ShowText(const char* pszText);
    static void ReturnToStart();

    unsigned int   m_uCountdownStart;
    unsigned int   m_uCountdownMs;
    unsigned short m_nAttempts;
    unsigned short m_nMaxAttempts;
    int            m_nSilentAttempts;
    bool           m_bWaiting;
    bool           m_bStopped;
    unsigned int   m_uAttemptStart;
    char           m_szShown[512];   // the box's text, so that it comes again only when it changes
};
