#pragma once

#include <vector>

#include "iKNetMsgTargetObject.h"

class KIniFile;

// One role of the account, as the role list gives it and the screens show it. In a new-role
// request the level carries the home-town number.
struct KLoginRoleInfo
{
    unsigned char Appearance[144];   // 80, 140 or 144 bytes used by block versions 1, 2 and 3
    char          Name[16];          // at most 15 characters from the role list
    unsigned char Sex;
    unsigned char Series;            // five-element series 0..4
    int           nFaction;          // -1: none
    short         nLevel;
};

// A server of the server list: its title and its gateway address a.b.c.d.
struct KLoginServer
{
    char          Title[32];
    unsigned char Address[4];
};

// A region of the server list: its title.
struct KLoginRegion
{
    char Title[32];
};

// One saved login as the login window's cards show it; an invalid slot is all zero.
struct KLoginSavedLogin
{
    char Account[32];
    char Role[32];
    int  nLevel;
    int  nFaction;
};
static_assert(sizeof(KLoginSavedLogin) == 72, "KLoginSavedLogin");

// The saved-login slots of "\UserData\UiCommon.ini" ("SavedLogin_0" .. "SavedLogin_34").
const int LOGIN_SAVED_SLOTS = 35;

enum LOGIN_STATUS
{
    LOGIN_STATUS_IDLE = 0,
    LOGIN_STATUS_CONNECTED = 1,
    LOGIN_STATUS_ACCOUNT_SENT = 2,
    LOGIN_STATUS_ACCOUNT_OK = 3,
    LOGIN_STATUS_ROLE_LIST = 4,
    LOGIN_STATUS_CREATING_ROLE = 5,
    LOGIN_STATUS_DELETING_ROLE = 6,
    LOGIN_STATUS_WAIT_PERMIT = 7,
    LOGIN_STATUS_GAME_CONNECTED = 8,
    LOGIN_STATUS_IN_GAME = 9,
    LOGIN_STATUS_AUTO_CONNECTING = 12,
};

// The last result of a login, for the connect dialog. The account response's codes are the
// gateway's; the login only passes them on under these numbers.
enum LOGIN_RESULT
{
    LOGIN_RESULT_NONE = 0,
    LOGIN_RESULT_FAILED = 1,
    LOGIN_RESULT_ACCOUNT_CODE_2 = 2,
    LOGIN_RESULT_TIMEOUT = 3,
    LOGIN_RESULT_ACCOUNT_CODE_3 = 4,
    LOGIN_RESULT_ACCOUNT_CODE_11 = 5,
    LOGIN_RESULT_ACCOUNT_CODE_4 = 6,
    LOGIN_RESULT_ROLE_REFUSED = 7,
    LOGIN_RESULT_BAD_PERMIT = 8,
    LOGIN_RESULT_ACCOUNT_CODE_10 = 9,
    LOGIN_RESULT_DELETE_REFUSED = 10,
    LOGIN_RESULT_ACCOUNT_OK = 11,
    LOGIN_RESULT_ROLE_CREATED = 12,
    LOGIN_RESULT_ACCOUNT_CODE_5 = 14,
    LOGIN_RESULT_ACCOUNT_CODE_12 = 15,
    LOGIN_RESULT_AUTO_LOGIN = 16,
    LOGIN_RESULT_GATEWAY_FAILED = 17,
};

// The gateway's port (6622); tests point it at their own gateway.
extern unsigned short g_uGatewayPort;

// The client side of the login gateway: account request, role list, role creation and selection,
// the permit, and the hand-over to the game server. The screens call its operations and poll its
// status and result; the connection agent hands it the gateway's messages. Main thread only.
class KLogin : public iKNetMsgTargetObject
{
public:
    KLogin();

    int  ConnectAndLogin(const unsigned char* pAddress);
    // pPassword: the password block, the MD5 hex text of the password.
    int  SendLoginRequest(const char* pszAccount, const char* pPassword, int bStore);
    void StartAutoLogin();
    void OnGatewayConnected(int bOk);
    int  SendCreateRole(const KLoginRoleInfo* pRole);
    int  SelectRole(int nIndex);
    // The gateway offers no role deletion: nothing is sent.
    int  DeleteRole(const char* pszPasswordMD5, int nIndex);
    void ReturnToIdle();
    void OnLinkLost();
    void OnWatchTimeout();
    void OnEnterGame();
    void HandleNetMessage(const char* pMsg, unsigned uLength) override;

    int  GetStatus() const { return m_nStatus; }
    int  TakeResult();
    int  GetRoleCount(int* pnSelected);
    int  GetRoleInfo(int nIndex, KLoginRoleInfo* pRole);
    // 32 bytes; returns the remember-account flag.
    int  GetAccountName(char* pszAccount);
    void GetAccountAndRole(char* pszAccount, char* pszRole);
    void GetServerNames(char* pszRegion, char* pszServer);
    int  GetInvisibleLogin() const { return m_nInvisibleLogin; }
    int  IsNewRoleCreated() const { return m_bNewRoleCreated; }
    unsigned GetAccountValue() const { return m_uAccountValue; }
    void SetAccountPassword(const char* pszAccount, const char* pPassword);
    void SetGameServer(const KLoginServer* pServer);
    void SetInvisibleLogin(int n) { m_nInvisibleLogin = n; }
    void SetRememberAccount(int bRemember);
    int  HasCompleteLogin();

    // The servers of a region of "\Settings\ServerLists.ini" (a region outside the list is region
    // 0), with the stored server selected, or the first; the region name, server title and address
    // become the selected entry's. The caller frees the array with delete[]; null when none.
    KLoginServer* LoadServerList(int nRegion, int* pnCount, int* pnSelected);

    // The remembered login of "\UserData\UiCommon.ini", through the UI session's cached common
    // file (g_NetHooks). Passwords are kept there only protected by the system's data protection.
    void LoadLoginSettings();
    void SaveLoginSettings();
    void SaveReconnectInfo();
    // The regions of the server list, the remembered one selected; delete[] by the caller.
    KLoginRegion* LoadRegionList(int* pnCount, int* pnSelected);
    // Fills LOGIN_SAVED_SLOTS records; the number of valid slots.
    int  LoadSavedLogins(KLoginSavedLogin* pRecords);
    int  ReadSavedLogin(KIniFile* pIni, int nSlot, KLoginSavedLogin* pRecord);
    void StoreSavedLogin();
    void DeleteSavedLogin(int nSlot, const char* pszAccount);
    int  LoginWithSavedLogin(int nSlot, const KLoginServer* pServer, const char* pszRegion);
    void UpdateRoleFactionLevel(const char* pszRole, int nFaction, int nLevel);
    void SetRememberPassword(int bRemember);
    int  GetRememberPassword() const { return m_bRememberPassword; }

private:
    // The tests of the remembered logins look at the password block and the accepted flag.
    friend class KLoginTestAccess;

    void RegisterTargets(iKNetMsgTargetObject* pTarget);
    int  SendStoredLoginRequest();
    int  SendSelectRole(int nIndex);
    void AccountResponse(const unsigned char* pMsg, unsigned uLength);
    void RoleList(const unsigned char* pMsg, unsigned uLength);
    void NewRoleResult(const unsigned char* pMsg, unsigned uLength);
    void Permit(const unsigned char* pMsg, unsigned uLength);
    void DecodeAccount(char* pszAccount) const;
    void DecodePassword(char* pPassword) const;
    // The password block protected for the current user; empty when protection failed.
    std::vector<unsigned char> ProtectPassword() const;

    int            m_nStatus;
    int            m_nResult;
    unsigned char  m_bAccountAccepted;
    unsigned char  m_bAutoLogin;
    short          m_nRoleCount;
    KLoginRoleInfo m_Roles[3];
    unsigned       m_uAccountValue;
    char           m_szRegionName[32];
    char           m_szServerTitle[32];
    unsigned char  m_ServerAddress[4];
    unsigned char  m_Account[32];      // every bit inverted
    unsigned char  m_Password[64];     // every bit inverted
    char           m_szSelectedRole[32];
    unsigned char  m_bRememberAccount;
    int            m_nInvisibleLogin;
    unsigned char  m_bRememberPassword;
    unsigned char  m_bNewRoleCreated;
    unsigned char  m_bSettingsLoaded;
    unsigned char  m_bVirtualKeyboard;
    unsigned char  m_bFirstGameEntry;
};

extern KLogin g_Login;
