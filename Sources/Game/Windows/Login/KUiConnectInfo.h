#pragma once

// The connect dialog: follows the login object's status and result each tick, shows the text that
// belongs to them with a moving highlight, and on the player's confirmation leads to the screen of
// its ending. Created once and reused by every login step.
#include "KWndButton.h"
#include "KWndEdit.h"
#include "KWndImage.h"
#include "LoginScreenHooks.h"

class KIniFile;

// The dialog's endings: what the confirmation does after a failure or an information text (the
// two that lead back to the role screens are theirs, CONNECT_END_ROLE_SELECTION and
// CONNECT_END_NEW_ROLE).
enum CONNECT_ENDING
{
    CONNECT_END_START_SCREEN = 1000,
    CONNECT_END_LOGIN = 1001,
    CONNECT_END_BACK_TO_LOGIN = 1002,
    CONNECT_END_DELETE_PROMPT = 1005,
    CONNECT_END_SESSION = 1006,
};

// The longest watch of one login status before the login is given up.
const unsigned CONNECT_STALL_MS = 120000;

class KUiConnectInfo : public KWndImage
{
public:
    // nWait: a login status to wait for, or an ending; nValue: the home town for the new-role ending.
    static KUiConnectInfo* OpenWindow(int nText, int nWait, int nValue);
    static void SetWaitStatus(int nStatus);
    static void CloseWindow(bool bDestroy);
    static KUiConnectInfo* GetIfVisible();

    ~KUiConnectInfo() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    void Tick() override;

    int         GetWaitValue() const { return m_nWait; }
    int         GetTextNumber() const { return m_nTextNumber; }
    const char* GetInfoText() const { return m_szText; }

private:
    KUiConnectInfo();
    void LoadScheme();
    void ShowInfo(int nText);
    void OnConfirm();
    void OnDeleteRole();
    void OnCancelDeleteRole();

    KWndButton   m_ConfirmBtn;
    KWndEdit32   m_Password;
    KWndButton   m_DelRole;
    KWndImage    m_DelRoleBg;
    KWndButton   m_CancelDelRole;
    int          m_nWait;
    unsigned int m_uStatusTick;
    int          m_nLastStatus;
    int          m_nValue;
    int          m_nTextNumber;
    char         m_szText[64];
    int          m_nHighlight;
    unsigned int m_uHighlightTick;
    unsigned int m_uMsgColor, m_uMsgBorderColor, m_uMsgColor2, m_uMsgBorderColor2;
    unsigned int m_uColorInterval;
    int          m_nFontSize;
    int          m_nTextX, m_nTextY, m_nTextWidth;
    char         m_szLoginBg[32];
};
