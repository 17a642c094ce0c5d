#pragma once

// The login window: the server choice, account and password, the saved logins as cards for a
// one-click login, the recent accounts, and the registration form of the web service.
#include <vector>

#include "KLogin.h"
#include "RegistrationClient.h"
#include "KWndButton.h"
#include "KWndEdit.h"
#include "KWndLabeledButton.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

// Where the cards sit: columns of 176, rows of 68, below the form's 224 pixels.
const int LOGIN_CARD_WIDTH = 176;
const int LOGIN_CARD_HEIGHT = 68;
const int LOGIN_CARDS_TOP = 224;
const int LOGIN_WINDOW_WIDTH = 360;
const int LOGIN_WINDOW_HEIGHT = 220;

class KUiLogin : public KWndShowAnimate
{
public:
    // One saved-login card: the faction icon, the account and the role line.
    class AccountCard : public KWndButton
    {
    public:
        AccountCard();
        void PaintWindow() override;
        void SetRecord(const KLoginSavedLogin& record);
        const KLoginSavedLogin& GetRecord() const { return m_Record; }
        const char* GetIconFile() const { return m_Icon.GetImageFile(); }
        // The second line: the role and its level, or "N/A".
        void GetRoleLine(char* pszLine, int nSize) const;

    private:
        KWndImage        m_Icon;
        KLoginSavedLogin m_Record;
    };

    // The form's buttons: their checked look suppressed while held down.
    class LoginButton : public KWndButton
    {
    public:
        void PaintWindow() override;
    };

    // A server of the table with its region.
    struct ServerEntry
    {
        char          Title[32];
        unsigned char Address[4];
        int           nRegion;
        char          RegionTitle[32];
    };

    static KUiLogin* OpenWindow();
    static void CloseWindow(bool bDestroy);
    static KUiLogin* GetIfVisible();

    ~KUiLogin() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    void Show() override;

    void SelectServer(int nIndex);
    void OnLogin();
    int  GetServerCount() const { return static_cast<int>(m_Servers.size()); }
    int  GetSelectedServer() const { return m_nSelectedServer; }
    int  GetVisibleCards() const;
    const AccountCard& GetCard(int i) const { return m_Cards[i]; }
    void ClickCard(int i);
    void ClickForget(int i);
    void SetAccountText(const char* pszAccount) { m_Account.SetText(pszAccount, -1); }
    void SetPasswordText(const char* pszPassword) { m_Password.SetText(pszPassword, -1); }
    const KWndWindow* GetPasswordEdit() const { return &m_Password; }
    int  GetServerNameText(char* pszText, int nSize) const { return m_ServerName.GetText(pszText, nSize); }

    // The registration form in place of the login form; its opening asks the service which
    // password mode it uses.
    void SetRegisterMode(bool bOn);
    void SubmitRegistration();
    bool IsRegisterMode() const { return m_bRegisterMode; }
    bool IsRegistrationPending() const { return m_pRegRequest != nullptr; }
    int  GetRegPasswordMode() const { return m_nRegPasswordMode; }
    int  GetRegStatusText(char* pszText, int nSize) const { return m_RegStatus.GetText(pszText, nSize); }
    // The service's address in place of the layout's, for the tests' own service.
    void SetRegisterAddress(const char* pszUrl);
    void SetRegistrationTexts(const char* pszEmail, const char* pszAccount, const char* pszPassword, const char* pszRepeat);

private:
    KUiLogin();
    void LoadScheme();
    void FillServerList();
    void ShowServerPopup();
    void ShowAccountPopup();
    void LayoutCards();
    void Centre();
    void ShowMessage(const char* pszText);
    void StartConnectDialog(int nText, int nWait);
    void ShowRegistrationControls(bool bShow);
    void EnableRegistrationForm(bool bEnable);
    void PollRegistration();
    void MoveRegistrationFocus(const KWndWindow* pFrom, bool bBack);
    int  RegistrationKey(unsigned uMsg, std::uintptr_t wParam, std::intptr_t lParam);
    void FinishRegistration();
    // The registration form's checks; null when the texts pass.
    const char* CheckRegistration(const char* pszEmail, const char* pszAccount, const char* pszPassword,
                                  const char* pszRepeat) const;

    KWndEdit512  m_RegEmail;
    KWndEdit32   m_RegAccount;
    KWndEdit32   m_RegPass;
    KWndEdit32   m_RegRepeat;
    LoginButton  m_RegSubmit;
    LoginButton  m_RegBack;
    KWndText256  m_RegStatus;
    KWndText80   m_ServerName;
    KWndButton   m_ServerPopup;
    KWndButton   m_AccountPopup;
    KWndEdit32   m_Account;
    KWndEdit32   m_Password;
    LoginButton  m_Login;
    LoginButton  m_Register;
    KWndText80   m_Text;
    KWndButton   m_Invisible;
    KWndButton   m_Remember;
    KWndLabeledButton m_PreviewPage;
    KWndButton   m_RememberPassword;
    AccountCard  m_Cards[LOGIN_SAVED_SLOTS];
    KWndButton   m_Forget[LOGIN_SAVED_SLOTS];

    std::vector<ServerEntry> m_Servers;
    int          m_nSelectedServer;
    bool         m_bPreview;
    int          m_nPreviewPage;
    int          m_nColumns;
    bool         m_bRegisterMode;
    int          m_nRegPasswordMode;   // 0 unknown, 1 the service mails it, 2 the user chooses it
    KRegistrationRequest* m_pRegRequest;
    char         m_szRegisterUrl[256];
    char         m_szMailDomain[64];
    char         m_szLoginBg[32];
};

// The address of the selected server, handed to KLogin::ConnectAndLogin.
extern unsigned char g_LoginServerAddress[4];
