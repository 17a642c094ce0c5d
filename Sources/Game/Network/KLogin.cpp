#include "KLogin.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "KIniFile.h"
#include "LaunchGlobals.h"
#include "LoginFlowTrace.h"
#include "NetConnectAgent.h"
#include "NetHooks.h"
#include "ProtocolIds.h"

unsigned short g_uGatewayPort = 6622;
KLogin g_Login;

namespace
{
// The account request: id, the length after the id, the action word, account, password block,
// filler, protocol version. The response has the same shape with the account value at 103.
const unsigned kAccountRequestSize = 111;
const unsigned kAccountAt = 7, kAccountSize = 32;
const unsigned kPasswordAt = 39, kPasswordSize = 64;
const unsigned kAccountValueAt = 103, kVersionAt = 107;
const unsigned kLoginAction = 0x50000;
const unsigned kProtocolVersion = 20260505;
const unsigned kActionMarkAt = 5;       // the action word's third byte: 5 in every response

// The role list: id, the length of the data from offset 42, 37 bytes nobody reads, the count.
const unsigned kRoleDataAt = 42;
const unsigned kRoleEntrySize = 42;
const unsigned kRoleNameField = 32;
const unsigned kLongestRoleName = 15;
const unsigned kAppearanceMagic = 0x31504152;
const unsigned kAppearanceHeadSize = 12;
const int kMaxRoles = 3;

const unsigned kSelectRoleSize = 33;
const unsigned kNewRoleNameAt = 46;
const unsigned kNewRoleResultSize = 34;  // the success byte is at 33
const unsigned kPermitSize = 88;         // id, ticket, role name, flag, address, port
const unsigned kPermitRoleSize = 64;

const int kLoginProtocols[] = {LOGIN_C2S_ACCOUNT, LOGIN_S2C_ROLE_LIST, LOGIN_S2C_PERMIT, LOGIN_S2C_NEW_ROLE_RESULT};

// Account-response codes and the results they give; any other code is a plain failure.
const struct
{
    unsigned code;
    int      result;
    bool     retry;   // the gateway link stays up for another account in a manual login
} kResponseCodes[] = {
    {2, LOGIN_RESULT_ACCOUNT_CODE_2, false},   {3, LOGIN_RESULT_ACCOUNT_CODE_3, false},
    {4, LOGIN_RESULT_ACCOUNT_CODE_4, true},    {5, LOGIN_RESULT_ACCOUNT_CODE_5, true},
    {11, LOGIN_RESULT_ACCOUNT_CODE_11, true},  {12, LOGIN_RESULT_ACCOUNT_CODE_12, true},
};

// The request filler: seeded from the clock when the program starts and kept across requests.
unsigned s_uFillerState = static_cast<unsigned>(std::time(nullptr));

unsigned char NextFillerByte()
{
    s_uFillerState = s_uFillerState * 1664525u + 1013904223u;
    return static_cast<unsigned char>(s_uFillerState);
}

unsigned U16(const unsigned char* p)
{
    return p[0] | p[1] << 8;
}

unsigned U32(const unsigned char* p)
{
    return U16(p) | static_cast<unsigned>(U16(p + 2)) << 16;
}

void Put16(unsigned char* p, unsigned v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void Put32(unsigned char* p, unsigned v)
{
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

void Invert(void* pTo, const void* pFrom, size_t uSize)
{
    const unsigned char* from = static_cast<const unsigned char*>(pFrom);
    unsigned char* to = static_cast<unsigned char*>(pTo);
    for (size_t i = 0; i < uSize; ++i)
        to[i] = static_cast<unsigned char>(~from[i]);
}

// At most size - 1 characters of the text, zero-padded to size bytes.
void CopyText(char* pszTo, const char* pszFrom, size_t uSize)
{
    std::memset(pszTo, 0, uSize);
    if (pszFrom)
        std::memcpy(pszTo, pszFrom, strnlen(pszFrom, uSize - 1));
}

bool ParseAddress(const char* pszText, unsigned char* pAddress)
{
    int part[4], end = 0;
    if (std::sscanf(pszText, "%d.%d.%d.%d%n", &part[0], &part[1], &part[2], &part[3], &end) != 4 || pszText[end])
        return false;
    for (int i = 0; i < 4; ++i)
    {
        if (part[i] < 0 || part[i] > 255)
            return false;
        pAddress[i] = static_cast<unsigned char>(part[i]);
    }
    return true;
}
}

KLogin::KLogin()
    : m_nStatus(LOGIN_STATUS_IDLE), m_nResult(LOGIN_RESULT_NONE), m_bAccountAccepted(0), m_bAutoLogin(0),
      m_nRoleCount(0), m_Roles(), m_uAccountValue(0), m_szRegionName(), m_szServerTitle(), m_ServerAddress(),
      m_szSelectedRole(), m_bRememberAccount(0), m_nInvisibleLogin(0), m_bRememberPassword(0),
      m_bNewRoleCreated(0), m_bSettingsLoaded(0), m_bVirtualKeyboard(0), m_bFirstGameEntry(1)
{
    // Empty is all ones: the fields hold every bit inverted.
    std::memset(m_Account, 0xFF, sizeof m_Account);
    std::memset(m_Password, 0xFF, sizeof m_Password);
}

void KLogin::RegisterTargets(iKNetMsgTargetObject* pTarget)
{
    for (int protocol : kLoginProtocols)
        g_NetConnectAgent.RegisterMsgTarget(protocol, pTarget);
}

int KLogin::ConnectAndLogin(const unsigned char* pAddress)
{
    if (m_nStatus != LOGIN_STATUS_IDLE || !pAddress)
        return 0;
    if (!g_NetConnectAgent.IsGatewayConnected() && !g_NetConnectAgent.ConnectGateway(pAddress, g_uGatewayPort))
    {
        m_bAutoLogin = 0;
        m_nResult = LOGIN_RESULT_FAILED;
        return 0;
    }
    RegisterTargets(this);
    m_nStatus = LOGIN_STATUS_CONNECTED;
    if (m_bAutoLogin)
        SendStoredLoginRequest();
    return 1;
}

int KLogin::SendStoredLoginRequest()
{
    char account[kAccountSize], password[kPasswordSize];
    DecodeAccount(account);
    DecodePassword(password);
    const int sent = SendLoginRequest(account, password, 0);
    SecureZeroMemory(account, sizeof account);
    SecureZeroMemory(password, sizeof password);
    return sent;
}

int KLogin::SendLoginRequest(const char* pszAccount, const char* pPassword, int bStore)
{
    m_bAccountAccepted = 0;
    int sent = 0;
    if (m_nStatus == LOGIN_STATUS_CONNECTED && pszAccount && pPassword)
    {
        unsigned char request[kAccountRequestSize];
        for (unsigned char& byte : request)
            byte = NextFillerByte();
        request[0] = LOGIN_C2S_ACCOUNT;
        Put16(request + 1, kAccountRequestSize - 1);
        Put32(request + 3, kLoginAction);
        CopyText(reinterpret_cast<char*>(request + kAccountAt), pszAccount, kAccountSize);
        std::memset(request + kPasswordAt, 0, kPasswordSize);
        std::memcpy(request + kPasswordAt, pPassword, strnlen(pPassword, kPasswordSize));
        Put32(request + kVersionAt, kProtocolVersion);
        LoginFlowTrace("account request account=%.32s action=%d protocol_version=%u", request + kAccountAt,
                       kLoginAction, kProtocolVersion);
        sent = g_NetConnectAgent.SendToGateway(request, sizeof request);
        SecureZeroMemory(request, sizeof request);
    }
    if (!sent)
    {
        m_bAutoLogin = 0;
        m_nResult = LOGIN_RESULT_FAILED;
        return 0;
    }
    g_NetConnectAgent.SetResponseTimeout(0, NetConnectAgent::REPLY_TIMEOUT_MS);
    if (bStore)
        SetAccountPassword(pszAccount, pPassword);
    m_nStatus = LOGIN_STATUS_ACCOUNT_SENT;
    return 1;
}

void KLogin::StartAutoLogin()
{
    ReturnToIdle();
    if (!HasCompleteLogin())
        return;
    m_bAutoLogin = 1;
    if (!(m_ServerAddress[0] | m_ServerAddress[1] | m_ServerAddress[2] | m_ServerAddress[3]))
    {
        int count = 0, selected = 0;
        delete[] LoadServerList(-1, &count, &selected);
    }
    m_nResult = LOGIN_RESULT_AUTO_LOGIN;
    m_nStatus = LOGIN_STATUS_AUTO_CONNECTING;
    if (!g_NetConnectAgent.ConnectGatewayAsync(this, m_ServerAddress, g_uGatewayPort))
    {
        // No connect could even start: the same ending as a connect that failed.
        m_bAutoLogin = 0;
        m_nStatus = LOGIN_STATUS_IDLE;
        m_nResult = LOGIN_RESULT_GATEWAY_FAILED;
    }
}

void KLogin::OnGatewayConnected(int bOk)
{
    LoginFlowTrace("gateway connect result=%d auto=%d", bOk ? 1 : 0, m_bAutoLogin);
    if (!bOk)
    {
        m_bAutoLogin = 0;
        m_nStatus = LOGIN_STATUS_IDLE;
        m_nResult = LOGIN_RESULT_GATEWAY_FAILED;
    }
    else
    {
        RegisterTargets(this);
        m_nStatus = LOGIN_STATUS_CONNECTED;
        if (m_bAutoLogin)
            SendStoredLoginRequest();
    }
    if (g_NetHooks.pfnSetConnectWaitStatus)
        g_NetHooks.pfnSetConnectWaitStatus(m_bAutoLogin ? LOGIN_STATUS_IN_GAME : m_nStatus);
}

int KLogin::SendCreateRole(const KLoginRoleInfo* pRole)
{
    m_nResult = LOGIN_RESULT_FAILED;
    if (m_nStatus != LOGIN_STATUS_ROLE_LIST || !pRole || m_nRoleCount >= kMaxRoles || pRole->Series >= 5)
        return 0;
    // The field keeps a terminator: a name fills at most 15 of its 16 bytes.
    const size_t nameLength = strnlen(pRole->Name, sizeof pRole->Name);
    if (nameLength < 6 || nameLength >= sizeof pRole->Name)
        return 0;
    unsigned char request[kNewRoleNameAt + sizeof pRole->Name + 1] = {};
    request[0] = LOGIN_C2S_NEW_ROLE;
    Put32(request + 1, static_cast<unsigned>(nameLength + 5));
    request[42] = pRole->Sex;
    request[43] = pRole->Series;
    Put16(request + 44, static_cast<unsigned short>(pRole->nLevel));
    std::memcpy(request + kNewRoleNameAt, pRole->Name, nameLength);
    if (!g_NetConnectAgent.SendToGateway(request, static_cast<unsigned>(kNewRoleNameAt + nameLength + 1)))
        return 0;
    g_NetConnectAgent.SetResponseTimeout(0, NetConnectAgent::REPLY_TIMEOUT_MS);
    char name[sizeof pRole->Name + 1] = {};
    std::memcpy(name, pRole->Name, nameLength);
    CopyText(m_szSelectedRole, name, sizeof m_szSelectedRole);
    m_nStatus = LOGIN_STATUS_CREATING_ROLE;
    return 1;
}

int KLogin::SelectRole(int nIndex)
{
    LoginFlowTrace("select role index=%d status=%d count=%d", nIndex, m_nStatus, m_nRoleCount);
    if (m_nStatus == LOGIN_STATUS_ROLE_LIST && nIndex >= 0 && nIndex < m_nRoleCount && SendSelectRole(nIndex))
        return 1;
    m_bAutoLogin = 0;
    m_nResult = LOGIN_RESULT_FAILED;
    return 0;
}

int KLogin::SendSelectRole(int nIndex)
{
    unsigned char request[kSelectRoleSize] = {};
    request[0] = LOGIN_C2S_SELECT_ROLE;
    CopyText(reinterpret_cast<char*>(request + 1), m_Roles[nIndex].Name, sizeof m_Roles[nIndex].Name);
    LoginFlowTrace("select send role=%.32s bytes=%u", request + 1, kSelectRoleSize);
    if (!g_NetConnectAgent.SendToGateway(request, sizeof request))
        return 0;
    g_NetConnectAgent.SetResponseTimeout(0, NetConnectAgent::REPLY_TIMEOUT_MS);
    CopyText(m_szSelectedRole, m_Roles[nIndex].Name, sizeof m_Roles[nIndex].Name);
    m_nStatus = LOGIN_STATUS_WAIT_PERMIT;
    return 1;
}

int KLogin::DeleteRole(const char*, int)
{
    return 0;
}

void KLogin::ReturnToIdle()
{
    if (m_nStatus != LOGIN_STATUS_IDLE)
    {
        RegisterTargets(nullptr);
        g_NetConnectAgent.DisconnectGameServer();
        g_NetConnectAgent.DisconnectGateway();
        m_nStatus = LOGIN_STATUS_IDLE;
    }
    m_bNewRoleCreated = 0;
    m_nResult = LOGIN_RESULT_NONE;
    m_bAutoLogin = 0;
}

void KLogin::OnLinkLost()
{
    if (m_nStatus == LOGIN_STATUS_IDLE)
        return;
    ReturnToIdle();
    m_nResult = LOGIN_RESULT_FAILED;
}

void KLogin::OnWatchTimeout()
{
    if (m_nStatus == LOGIN_STATUS_IDLE)
        return;
    ReturnToIdle();
    m_nResult = LOGIN_RESULT_TIMEOUT;
}

void KLogin::OnEnterGame()
{
    if (m_nStatus == LOGIN_STATUS_IN_GAME)
    {
        // The world of the server a server change moved to was entered: the change is answered.
        g_NetConnectAgent.SetResponseTimeout(1, 0);
        return;
    }
    if (m_nStatus != LOGIN_STATUS_GAME_CONNECTED)
        return;
    g_NetConnectAgent.SetResponseTimeout(1, 0);
    char account[kAccountSize + 1] = {};
    DecodeAccount(account);
    if (g_NetHooks.pfnSetUserName)
        g_NetHooks.pfnSetUserName(account);
    m_nStatus = LOGIN_STATUS_IN_GAME;
    if (g_NetHooks.pfnEnterGame)
        g_NetHooks.pfnEnterGame(m_bAutoLogin);
    m_bAutoLogin = 0;
}

void KLogin::HandleNetMessage(const char* pMsg, unsigned uLength)
{
    if (!pMsg || !uLength)
        return;
    const unsigned char* message = reinterpret_cast<const unsigned char*>(pMsg);
    switch (m_nStatus)
    {
    case LOGIN_STATUS_ACCOUNT_SENT:
        AccountResponse(message, uLength);
        break;
    case LOGIN_STATUS_ACCOUNT_OK:
        if (message[0] == LOGIN_S2C_ROLE_LIST)
            RoleList(message, uLength);
        break;
    case LOGIN_STATUS_CREATING_ROLE:
        if (message[0] == LOGIN_S2C_NEW_ROLE_RESULT)
            NewRoleResult(message, uLength);
        break;
    case LOGIN_STATUS_WAIT_PERMIT:
        if (message[0] == LOGIN_S2C_PERMIT)
            Permit(message, uLength);
        break;
    default:
        break;
    }
}

void KLogin::AccountResponse(const unsigned char* pMsg, unsigned uLength)
{
    // The length after the id must cover the whole response and stay inside the frame.
    if (uLength < kAccountRequestSize || pMsg[kActionMarkAt] != 5)
        return;
    const unsigned length = U16(pMsg + 1);
    if (length < kAccountRequestSize - 1 || length > uLength - 1)
        return;
    const unsigned code = U32(pMsg + 3) & ~0x00FF0000u;
    LoginFlowTrace("account response result=%d size=%u", static_cast<int>(code), uLength);
    if (code == 10)
    {
        m_nResult = LOGIN_RESULT_ACCOUNT_CODE_10;
        m_nStatus = LOGIN_STATUS_IDLE;
        return;
    }
    char account[kAccountSize], password[kPasswordSize];
    DecodeAccount(account);
    DecodePassword(password);
    const bool ours = std::strncmp(reinterpret_cast<const char*>(pMsg + kAccountAt), account, kAccountSize) == 0 &&
                      std::strncmp(reinterpret_cast<const char*>(pMsg + kPasswordAt), password, kPasswordSize) == 0;
    SecureZeroMemory(account, sizeof account);
    SecureZeroMemory(password, sizeof password);
    if (!ours)
        return;
    if (code == 1)
    {
        m_bAccountAccepted = 1;
        g_NetConnectAgent.SetResponseTimeout(0, NetConnectAgent::REPLY_TIMEOUT_MS);
        m_nStatus = LOGIN_STATUS_ACCOUNT_OK;
        m_nResult = LOGIN_RESULT_ACCOUNT_OK;
        m_uAccountValue = U32(pMsg + kAccountValueAt);
        return;
    }
    int result = LOGIN_RESULT_FAILED;
    bool retry = false;
    for (const auto& entry : kResponseCodes)
        if (entry.code == code)
        {
            result = entry.result;
            retry = entry.retry;
        }
    if (retry && !m_bAutoLogin)
        m_nStatus = LOGIN_STATUS_CONNECTED;
    else
        ReturnToIdle();
    m_nResult = result;
}

void KLogin::RoleList(const unsigned char* pMsg, unsigned uLength)
{
    // The data from offset 42 must hold the count and every entry, and lie inside the frame.
    const unsigned length = uLength > kRoleDataAt ? U32(pMsg + 1) : 0;
    const unsigned count = length ? pMsg[kRoleDataAt] : 0;
    if (!length || length > uLength - kRoleDataAt || count > kMaxRoles || length < kRoleEntrySize * count + 1)
    {
        ReturnToIdle();
        m_nResult = LOGIN_RESULT_FAILED;
        return;
    }
    std::memset(m_Roles, 0, sizeof m_Roles);
    m_nRoleCount = 0;
    const unsigned char* entries = pMsg + kRoleDataAt + 1;
    const unsigned headAt = 1 + kRoleEntrySize * count;    // from offset 42
    if (length >= headAt + kAppearanceHeadSize)
    {
        const unsigned char* head = pMsg + kRoleDataAt + headAt;
        const unsigned version = U32(head + 4);
        const unsigned size = version == 1 ? 80 : version == 2 ? 140 : version == 3 ? 144 : 0;
        if (U32(head) == kAppearanceMagic && U32(head + 8) == count && size &&
            length >= headAt + kAppearanceHeadSize + size * count)
            for (unsigned i = 0; i < count; ++i)
                std::memcpy(m_Roles[i].Appearance, head + kAppearanceHeadSize + size * i, size);
    }
    for (unsigned i = 0; i < count; ++i)
    {
        const unsigned char* entry = entries + kRoleEntrySize * i;
        KLoginRoleInfo& role = m_Roles[i];
        const size_t nameLength = strnlen(reinterpret_cast<const char*>(entry), kRoleNameField);
        if (!nameLength)
            break;
        std::memcpy(role.Name, entry, nameLength < kLongestRoleName ? nameLength : kLongestRoleName);
        role.Sex = entry[32];
        role.Series = entry[33];
        const unsigned faction = U32(entry + 34);
        role.nFaction = faction == 255 ? -1 : static_cast<int>(faction);
        role.nLevel = static_cast<short>(U16(entry + 38));
        m_nRoleCount = static_cast<short>(i + 1);
    }
    LoginFlowTrace("role list count=%d bytes=%d", m_nRoleCount, static_cast<int>(uLength));
    g_NetConnectAgent.SetResponseTimeout(1, 0);
    m_nStatus = LOGIN_STATUS_ROLE_LIST;

    if (!m_nRoleCount)
    {
        if (m_bAutoLogin)
        {
            m_bAutoLogin = 0;
            g_bAutoLogin = 0;
            if (g_NetHooks.pfnCloseConnectInfo)
                g_NetHooks.pfnCloseConnectInfo(0);
            if (g_NetHooks.pfnOpenRoleSelection)
                g_NetHooks.pfnOpenRoleSelection();
        }
        return;
    }
    int selected = 0;
    GetRoleCount(&selected);
    LoginFlowTrace("select role index=%d status=%d count=%d", selected, m_nStatus, m_nRoleCount);
    if (!SendSelectRole(selected))
        return;
    if (!m_bAutoLogin && g_NetHooks.pfnOpenConnectInfo)
        g_NetHooks.pfnOpenConnectInfo(11, LOGIN_STATUS_IN_GAME, 0);
}

void KLogin::NewRoleResult(const unsigned char* pMsg, unsigned uLength)
{
    if (uLength < kNewRoleResultSize)
        return;
    if (pMsg[kNewRoleResultSize - 1])
    {
        g_NetConnectAgent.SetResponseTimeout(0, NetConnectAgent::REPLY_TIMEOUT_MS);
        m_bNewRoleCreated = 1;
        m_nStatus = LOGIN_STATUS_WAIT_PERMIT;
        m_nResult = LOGIN_RESULT_ROLE_CREATED;
    }
    else
    {
        g_NetConnectAgent.SetResponseTimeout(1, 0);
        m_nStatus = LOGIN_STATUS_ROLE_LIST;
        m_nResult = LOGIN_RESULT_ROLE_REFUSED;
    }
}

void KLogin::Permit(const unsigned char* pMsg, unsigned uLength)
{
    if (uLength < kPermitSize)
        return;
    unsigned char ticket[16], address[4];
    std::memcpy(ticket, pMsg + 1, sizeof ticket);
    char role[kPermitRoleSize + 1] = {};
    std::memcpy(role, pMsg + 17, kPermitRoleSize);
    const unsigned char granted = pMsg[81];
    std::memcpy(address, pMsg + 82, sizeof address);
    const unsigned short port = static_cast<unsigned short>(U16(pMsg + 86));
    LoginFlowTrace("permit protocol=%u permit=%d ip=%08lX port=%u role=%.32s expected=%.32s", pMsg[0], granted,
                   static_cast<unsigned long>(U32(address)), port, role, m_szSelectedRole);
    if (!granted || !port)
    {
        std::printf("[ERROR!] ProcessToLogin INVALID _PORT: %d\n", port);
        std::fflush(stdout);
    }
    if (!granted || !port || std::strncmp(role, m_szSelectedRole, sizeof m_szSelectedRole) != 0)
    {
        ReturnToIdle();
        m_nResult = LOGIN_RESULT_BAD_PERMIT;
        return;
    }
    g_NetConnectAgent.SetResponseTimeout(1, 0);
    if (g_NetConnectAgent.ConnectGameServer(address, port, ticket))
    {
        LoginFlowTrace("gameserver connect succeeded");
        m_nStatus = LOGIN_STATUS_GAME_CONNECTED;
        m_nResult = LOGIN_RESULT_NONE;
    }
    else
    {
        ReturnToIdle();
        m_nResult = LOGIN_RESULT_FAILED;
    }
    g_NetConnectAgent.DisconnectGateway();
}

int KLogin::TakeResult()
{
    const int result = m_nResult;
    m_nResult = LOGIN_RESULT_NONE;
    return result;
}

int KLogin::GetRoleCount(int* pnSelected)
{
    if (pnSelected)
    {
        *pnSelected = 0;
        for (int i = 0; m_szSelectedRole[0] && i < m_nRoleCount; ++i)
            if (std::strncmp(m_Roles[i].Name, m_szSelectedRole, sizeof m_Roles[i].Name) == 0)
            {
                *pnSelected = i;
                break;
            }
    }
    return m_nRoleCount;
}

int KLogin::GetRoleInfo(int nIndex, KLoginRoleInfo* pRole)
{
    if (nIndex < 0 || nIndex >= m_nRoleCount)
        return 0;
    if (pRole)
        *pRole = m_Roles[nIndex];
    return 1;
}

int KLogin::GetAccountName(char* pszAccount)
{
    if (pszAccount)
        DecodeAccount(pszAccount);
    return m_bRememberAccount;
}

void KLogin::GetAccountAndRole(char* pszAccount, char* pszRole)
{
    if (pszAccount)
        DecodeAccount(pszAccount);
    if (pszRole)
        std::memcpy(pszRole, m_szSelectedRole, sizeof m_szSelectedRole);
}

void KLogin::GetServerNames(char* pszRegion, char* pszServer)
{
    if (pszRegion)
        std::memcpy(pszRegion, m_szRegionName, sizeof m_szRegionName);
    if (pszServer)
        std::memcpy(pszServer, m_szServerTitle, sizeof m_szServerTitle);
}

void KLogin::SetAccountPassword(const char* pszAccount, const char* pPassword)
{
    if (pszAccount)
    {
        unsigned char account[kAccountSize] = {};
        std::memcpy(account, pszAccount, strnlen(pszAccount, kAccountSize));
        Invert(m_Account, account, sizeof account);
        SecureZeroMemory(account, sizeof account);
    }
    if (pPassword)
    {
        unsigned char password[kPasswordSize] = {};
        std::memcpy(password, pPassword, strnlen(pPassword, kPasswordSize));
        Invert(m_Password, password, sizeof password);
        SecureZeroMemory(password, sizeof password);
    }
}

void KLogin::SetGameServer(const KLoginServer* pServer)
{
    if (!pServer)
        return;
    CopyText(m_szServerTitle, pServer->Title, sizeof m_szServerTitle);
    std::memcpy(m_ServerAddress, pServer->Address, sizeof m_ServerAddress);
}

void KLogin::SetRememberAccount(int bRemember)
{
    m_bRememberAccount = bRemember ? 1 : 0;
    if (!bRemember)
        m_bRememberPassword = 0;
}

int KLogin::HasCompleteLogin()
{
    // Inverted, an empty field starts with 0xFF.
    return m_Account[0] != 0xFF && m_Password[0] != 0xFF && m_szSelectedRole[0] && m_szServerTitle[0];
}

void KLogin::DecodeAccount(char* pszAccount) const
{
    Invert(pszAccount, m_Account, sizeof m_Account);
}

void KLogin::DecodePassword(char* pPassword) const
{
    Invert(pPassword, m_Password, sizeof m_Password);
}

KLoginServer* KLogin::LoadServerList(int nRegion, int* pnCount, int* pnSelected)
{
    if (pnCount)
        *pnCount = 0;
    if (pnSelected)
        *pnSelected = 0;
    KIniFile ini;
    if (!ini.Load("\\Settings\\ServerLists.ini"))
        return nullptr;
    int regions = 1;
    ini.GetInteger("List", "RegionCount", 1, &regions);
    if (regions <= 0)
        regions = 1;
    if (nRegion < 0 || nRegion >= regions)
        nRegion = 0;
    char section[32];
    std::snprintf(section, sizeof section, "Region_%d", nRegion);
    ini.GetString("List", section, "Elmsworn", m_szRegionName, sizeof m_szRegionName);
    int count = 1;
    ini.GetInteger(section, "Count", 1, &count);
    std::vector<KLoginServer> servers;
    for (int i = 0; i < count; ++i)
    {
        char key[32], text[64];
        KLoginServer server = {};
        std::snprintf(key, sizeof key, "%d_Address", i);
        if (!ini.GetString(section, key, "", text, sizeof text) || !ParseAddress(text, server.Address))
            continue;
        std::snprintf(key, sizeof key, "%d_Title", i);
        if (!ini.GetString(section, key, "", server.Title, sizeof server.Title) || !server.Title[0])
            continue;
        servers.push_back(server);
    }
    if (servers.empty())
        return nullptr;
    int selected = 0;
    for (size_t i = 0; i < servers.size(); ++i)
        if (std::strcmp(servers[i].Title, m_szServerTitle) == 0)
        {
            selected = static_cast<int>(i);
            break;
        }
    SetGameServer(&servers[selected]);
    KLoginServer* list = new KLoginServer[servers.size()];
    std::copy(servers.begin(), servers.end(), list);
    if (pnCount)
        *pnCount = static_cast<int>(servers.size());
    if (pnSelected)
        *pnSelected = selected;
    return list;
}
