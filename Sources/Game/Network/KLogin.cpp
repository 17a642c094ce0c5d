/*
 * Drives the client's login as a state machine held in m_nStatus: connect to the gateway, send the
 * account, take the role list, select or create a role, then follow the permit to the game server.
 * HandleNetMessage accepts a message just in the state that waits for it, and m_nResult carries
 * the outcome to the caller of TakeResult. Account and password stay bit-inverted in the object
 * and are decoded into short-lived buffers. The remembered login, the saved slots and the server
 * lists come from ini files. ReturnToIdle clears the result, so failure paths set theirs after it.
 */
#include "KLogin.h"

#include <windows.h>
#include <wincrypt.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "EDOneTimePad.h"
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
// Each offset is the sum of the fields before it: 1 id byte, 2 length bytes and 4 action bytes
// give 7, then 7 + 32 = 39, 39 + 64 = 103 and 103 + 4 = 107; the 4-byte version ends at 111.
const unsigned kAccountAt = 7, kAccountSize = 32;
const unsigned kPasswordAt = 39, kPasswordSize = 64;
const unsigned kAccountValueAt = 103, kVersionAt = 107;
// Written little-endian at offset 3 this gives the bytes 00 00 05 00, which puts the 5 at offset
// 5, where AccountResponse looks for it in the answer.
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
// 1 + 16 + 64 + 1 + 4 + 2 = 88, so the role name starts at 17, the flag is at 81, the address at
// 82 and the port at 86.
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

// Inverting twice gives the original, so the same routine hides and reveals the stored fields:
// 0x41 becomes 0xBE and back.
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
    // Clearing first supplies the terminator and the padding, and a null source leaves an empty
    // text. uSize must be at least 1.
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
// The remembered login's sections and the secrets' limits.
const char kLoginSection[] = "Login";
const char kAccountListSection[] = "AccountList";
const char kDefaultRegion[] = "Elmsworn";
const int kRecentAccounts = 20;
const int kSecretChunk = 128;
const int kLongestSecret = 4096;
const wchar_t kSecretDescription[] = L"Corvane saved login";

// The system's data protection for the current user, never with a prompt. The protected bytes,
// or empty when protection failed.
std::vector<unsigned char> ProtectSecret(const void* pSecret, size_t uSize)
{
    DATA_BLOB in = {static_cast<DWORD>(uSize), static_cast<BYTE*>(const_cast<void*>(pSecret))}, out = {};
    std::vector<unsigned char> secret;
    if (CryptProtectData(&in, kSecretDescription, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
    {
        secret.assign(out.pbData, out.pbData + out.cbData);
        LocalFree(out.pbData);
    }
    return secret;
}

// Opens a protected secret into the 64-byte password block; false unless it gives exactly 64.
bool UnprotectPassword(const std::vector<unsigned char>& secret, unsigned char* pPassword)
{
    DATA_BLOB in = {static_cast<DWORD>(secret.size()), const_cast<BYTE*>(secret.data())}, out = {};
    if (secret.empty() || !CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return false;
    const bool ok = out.cbData == kPasswordSize;
    if (ok)
        std::memcpy(pPassword, out.pbData, kPasswordSize);
    // The opened bytes are the plain password block, so they are wiped before the memory is
    // released, also when the size was wrong.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return ok;
}

// A byte array of any length as upper-case hex, for values longer than the settings layer's
// fixed-size structures (a protected password is a few hundred bytes).
void WriteHex(KIniFile* pIni, const char* pszSection, const char* pszKey, const std::vector<unsigned char>& bytes)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : bytes)
    {
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    pIni->WriteString(pszSection, pszKey, text.c_str());
}

// Empty when the value is missing, of odd length or not hex.
std::vector<unsigned char> ReadHex(KIniFile* pIni, const char* pszSection, const char* pszKey)
{
    std::vector<char> text(kLongestSecret * 2 + 2);
    std::vector<unsigned char> bytes;
    if (!pIni->GetString(pszSection, pszKey, "", text.data(), static_cast<int>(text.size())))
        return bytes;
    const size_t length = std::strlen(text.data());
    if (length % 2 || length > kLongestSecret * 2)
        return bytes;
    auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    for (size_t i = 0; i < length; i += 2)
    {
        const int high = digit(text[i]), low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return {};
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return bytes;
}

// A text scrambled over its length in a zero-padded field, as "LastAccount" keeps it.
void Scramble(unsigned char* pField, size_t uSize, const char* pszText)
{
    std::memset(pField, 0, uSize);
    // A text that fills the field leaves no terminator. The cipher covers just the text, so the
    // padding stays zero and Unscramble can find the length again.
    const size_t length = strnlen(pszText, uSize);
    std::memcpy(pField, pszText, length);
    EDOneTimePad_Encipher(pField, static_cast<int>(length));
}

// Works in place and takes the first zero byte as the end, so it undoes Scramble as long as the
// enciphered text holds no zero byte.
void Unscramble(unsigned char* pField, size_t uSize)
{
    EDOneTimePad_Decipher(pField, static_cast<int>(strnlen(reinterpret_cast<const char*>(pField), uSize)));
}

bool IsZeroAddress(const unsigned char* pAddress)
{
    return !(pAddress[0] | pAddress[1] | pAddress[2] | pAddress[3]);
}

void SlotSection(char* pszSection, size_t uSize, int nSlot)
{
    std::snprintf(pszSection, uSize, "SavedLogin_%d", nSlot);
}

// A null result covers both a missing hook and a file the hook could not give; callers then go on
// without stored settings. A successful open is paired with CloseCommonFile.
KIniFile* OpenCommonFile()
{
    return g_NetHooks.pfnGetCommonFile ? g_NetHooks.pfnGetCommonFile() : nullptr;
}

void CloseCommonFile(bool bSave)
{
    if (g_NetHooks.pfnCloseCommonFile)
        g_NetHooks.pfnCloseCommonFile(bSave ? 1 : 0);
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

// Starts a login from idle and returns 1 once the gateway link is up. In an automatic login it
// also sends the stored request; a failure there shows in m_nResult, not in the return value.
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
    // Must precede the request: SendLoginRequest refuses to send in any state but this one.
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
        // Filler goes over the whole buffer first and the fields are written on top, so just the
        // four bytes at 103 to 106, where the response carries the account value, keep it.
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
    // The call with 0 and a time follows a request still to be answered; its counterpart with 1
    // and 0 is made when the awaited reply has come.
    g_NetConnectAgent.SetResponseTimeout(0, NetConnectAgent::REPLY_TIMEOUT_MS);
    // AccountResponse compares the echoed account and password with the stored ones, so a request
    // with new values needs bStore set or its answer is ignored.
    if (bStore)
        SetAccountPassword(pszAccount, pPassword);
    m_nStatus = LOGIN_STATUS_ACCOUNT_SENT;
    return 1;
}

// Begins an unattended login with the stored account, password, role and server. ReturnToIdle
// first drops any earlier session; with an incomplete login the object then stays idle without a
// result.
void KLogin::StartAutoLogin()
{
    ReturnToIdle();
    if (!HasCompleteLogin())
        return;
    m_bAutoLogin = 1;
    if (!(m_ServerAddress[0] | m_ServerAddress[1] | m_ServerAddress[2] | m_ServerAddress[3]))
    {
        int count = 0, selected = 0;
        // Called for its side effect: region -1 falls back to 0 and SetGameServer stores an
        // address. The returned array is freed at once; deleting null is allowed.
        delete[] LoadServerList(-1, &count, &selected);
    }
    // State and result are set before the connect starts, so they cannot overwrite what
    // OnGatewayConnected sets.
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

// Ends the connect that StartAutoLogin or LoginWithSavedLogin began. On success it goes on as
// ConnectAndLogin does; on failure it returns to idle with the reason in m_nResult.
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
    // m_bAutoLogin is read again here because a failed send has cleared it: an automatic login
    // under way passes LOGIN_STATUS_IN_GAME, otherwise the status just reached is passed.
    if (g_NetHooks.pfnSetConnectWaitStatus)
        g_NetHooks.pfnSetConnectWaitStatus(m_bAutoLogin ? LOGIN_STATUS_IN_GAME : m_nStatus);
}

// Asks the server for a new role. Allowed in the role-list state with fewer than 3 roles, a series
// below 5 and a name of 6 to 15 bytes; a refusal returns 0 and leaves the state alone.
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
    // Counts from offset 42: sex, series, two level bytes, the name and its terminator. A 6-byte
    // name gives 11, and 42 + 11 = 53 bytes are sent.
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
    // Permit refuses a ticket for any other role, so the new name becomes the selected role as
    // soon as the request is out.
    CopyText(m_szSelectedRole, name, sizeof m_szSelectedRole);
    m_nStatus = LOGIN_STATUS_CREATING_ROLE;
    return 1;
}

// The checks run before SendSelectRole, which uses nIndex unchecked. A refusal ends an automatic
// login but keeps the state, so another role can still be picked from the list.
int KLogin::SelectRole(int nIndex)
{
    LoginFlowTrace("select role index=%d status=%d count=%d", nIndex, m_nStatus, m_nRoleCount);
    if (m_nStatus == LOGIN_STATUS_ROLE_LIST && nIndex >= 0 && nIndex < m_nRoleCount && SendSelectRole(nIndex))
        return 1;
    m_bAutoLogin = 0;
    m_nResult = LOGIN_RESULT_FAILED;
    return 0;
}

// Precondition: nIndex lies within m_nRoleCount. The object changes only after the send succeeded,
// so on 0 the role list is still current.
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

// Drops both links and the message registration unless already idle, then clears the result and
// the automatic flag. Account, password, role list and server stay. Callers that report an outcome
// or start an automatic login must set it after this call.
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

// The idle check keeps an outcome already waiting in m_nResult from being replaced by a late
// notice.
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

// Finishes the login when the game world is entered. It acts just when already in game or when
// connected to the game server after a permit.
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

// Chooses the handler by state first and by id second, so a message that arrives out of turn is
// dropped. The account answer has no id test here; AccountResponse checks its shape and contents
// instead.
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

// Malformed frames and answers for other credentials are ignored and the wait goes on. Otherwise
// the code decides between going on, staying connected for another try and returning to idle.
void KLogin::AccountResponse(const unsigned char* pMsg, unsigned uLength)
{
    // The length after the id must cover the whole response and stay inside the frame.
    if (uLength < kAccountRequestSize || pMsg[kActionMarkAt] != 5)
        return;
    const unsigned length = U16(pMsg + 1);
    if (length < kAccountRequestSize - 1 || length > uLength - 1)
        return;
    // The mark at offset 5 is the third byte of this word; masking it out leaves the code, so
    // 0x00050001 gives 1.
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
    // Both fields must repeat what is stored. The comparison ends at a zero byte or the field's
    // end, so a full field without terminator is read no further.
    const bool ours = std::strncmp(reinterpret_cast<const char*>(pMsg + kAccountAt), account, kAccountSize) == 0 &&
                      std::strncmp(reinterpret_cast<const char*>(pMsg + kPasswordAt), password, kPasswordSize) == 0;
    SecureZeroMemory(account, sizeof account);
    SecureZeroMemory(password, sizeof password);
    if (!ours)
        return;
    if (code == 1)
    {
        m_bAccountAccepted = 1;
        // The role list comes next, so the wait is renewed, not ended.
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
    // With code 4 a manual login falls back to the connected state, where SendLoginRequest may be
    // called again, while an automatic one goes to idle. Code 2 leads to idle in both cases.
    if (retry && !m_bAutoLogin)
        m_nStatus = LOGIN_STATUS_CONNECTED;
    else
        ReturnToIdle();
    m_nResult = result;
}

// Takes over the account's roles and, when there are any, selects one right away. A frame that
// fails the size checks ends the session.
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
    // The appearance block after the entries is optional; a list without it is still valid and
    // leaves Appearance zero. For 2 roles and version 1 it starts at 85 and needs data up to 85 +
    // 12 + 2 * 80 = 257.
    if (length >= headAt + kAppearanceHeadSize)
    {
        const unsigned char* head = pMsg + kRoleDataAt + headAt;
        const unsigned version = U32(head + 4);
        // An unknown version gives size 0, which makes the test below skip the block. Appearance
        // has to hold the largest record, 144 bytes.
        const unsigned size = version == 1 ? 80 : version == 2 ? 140 : version == 3 ? 144 : 0;
        if (U32(head) == kAppearanceMagic && U32(head + 8) == count && size &&
            length >= headAt + kAppearanceHeadSize + size * count)
            for (unsigned i = 0; i < count; ++i)
                std::memcpy(m_Roles[i].Appearance, head + kAppearanceHeadSize + size * i, size);
    }
    for (unsigned i = 0; i < count; ++i)
    {
        const unsigned char* entry = entries + kRoleEntrySize * i;
        // The fields are filled one by one, without resetting the role, because Appearance was
        // copied above.
        KLoginRoleInfo& role = m_Roles[i];
        const size_t nameLength = strnlen(reinterpret_cast<const char*>(entry), kRoleNameField);
        // An empty name ends the list early, and m_nRoleCount then counts just the entries before
        // it.
        if (!nameLength)
            break;
        std::memcpy(role.Name, entry, nameLength < kLongestRoleName ? nameLength : kLongestRoleName);
        role.Sex = entry[32];
        role.Series = entry[33];
        const unsigned faction = U32(entry + 34);
        // 255 becomes -1, the value ReadSavedLogin also gives when a slot has no faction.
        role.nFaction = faction == 255 ? -1 : static_cast<int>(faction);
        role.nLevel = static_cast<short>(U16(entry + 38));
        m_nRoleCount = static_cast<short>(i + 1);
    }
    LoginFlowTrace("role list count=%d bytes=%d", m_nRoleCount, static_cast<int>(uLength));
    g_NetConnectAgent.SetResponseTimeout(1, 0);
    m_nStatus = LOGIN_STATUS_ROLE_LIST;
    // Placed after the roles and the count are filled, as it saves the selected role's name,
    // faction and level with the account.
    StoreSavedLogin();

    if (!m_nRoleCount)
    {
        // Without a role an automatic login cannot go on, so both flags are cleared and the user
        // is led to the role selection. A manual login just stays in the role-list state, where
        // SendCreateRole is allowed.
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
    // The role chosen last time if it is still in the list, else the first one; the count is not
    // zero here, so the index is valid.
    int selected = 0;
    GetRoleCount(&selected);
    LoginFlowTrace("select role index=%d status=%d count=%d", selected, m_nStatus, m_nRoleCount);
    if (!SendSelectRole(selected))
        return;
    if (!m_bAutoLogin && g_NetHooks.pfnOpenConnectInfo)
        g_NetHooks.pfnOpenConnectInfo(11, LOGIN_STATUS_IN_GAME, 0);
}

// On success no select request follows: the state moves straight to waiting for the new role's
// permit. On refusal the role list is current again, so another name can be tried.
void KLogin::NewRoleResult(const unsigned char* pMsg, unsigned uLength)
{
    if (uLength < kNewRoleResultSize)
        return;
    if (pMsg[kNewRoleResultSize - 1])
    {
        g_NetConnectAgent.SetResponseTimeout(0, NetConnectAgent::REPLY_TIMEOUT_MS);
        // Lets UpdateRoleFactionLevel add the role, which the received list does not contain.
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

// Checks the permit and moves from the gateway to the game server, handing over the 16-byte
// ticket. A short frame is ignored; a refusal, port 0 or another role's name ends the session with
// LOGIN_RESULT_BAD_PERMIT.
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
        // Not in game yet: OnEnterGame completes the login from this state.
        m_nStatus = LOGIN_STATUS_GAME_CONNECTED;
        m_nResult = LOGIN_RESULT_NONE;
    }
    else
    {
        ReturnToIdle();
        m_nResult = LOGIN_RESULT_FAILED;
    }
    // The gateway link is kept until the game server was tried and is given up on either outcome.
    g_NetConnectAgent.DisconnectGateway();
}

// Reading clears the result, so each outcome is handed out once and a second call gives
// LOGIN_RESULT_NONE until something new happens.
int KLogin::TakeResult()
{
    const int result = m_nResult;
    m_nResult = LOGIN_RESULT_NONE;
    return result;
}

// *pnSelected is 0 both when the first role matches and when none does. With an empty list it is
// no valid index, so compare it with the returned count.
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

// Returns the remember flag, not success. The buffer must take 32 bytes, and a full-length account
// comes without terminator.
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

// Null leaves that half as it is, so the two can be set apart. The copy is zero-padded before
// inversion, so the tail becomes 0xFF and an empty text equals the empty mark.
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

// A password is not remembered without its account, so turning this off turns the other off as
// well; SetRememberPassword keeps the same rule from its side.
void KLogin::SetRememberAccount(int bRemember)
{
    m_bRememberAccount = bRemember ? 1 : 0;
    if (!bRemember)
        m_bRememberPassword = 0;
}

// The address is not part of the test, since StartAutoLogin can look it up.
int KLogin::HasCompleteLogin()
{
    // Inverted, an empty field starts with 0xFF.
    return m_Account[0] != 0xFF && m_Password[0] != 0xFF && m_szSelectedRole[0] && m_szServerTitle[0];
}

// Writes exactly 32 bytes and adds no terminator; callers that need a string pass a zeroed buffer
// of 33.
void KLogin::DecodeAccount(char* pszAccount) const
{
    Invert(pszAccount, m_Account, sizeof m_Account);
}

void KLogin::DecodePassword(char* pPassword) const
{
    Invert(pPassword, m_Password, sizeof m_Password);
}

// Reads a region's servers and returns a new[] array that the caller must delete[], or null when
// there are none. It also changes the object: the region name and the current server are set from
// the file.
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
        // Entries without a usable address or title are left out, so an index in the result need
        // not be the number in the file.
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

// Fills the object from the common file once; later calls return at once. When g_bAutoLogin is
// set, the launch globals then replace account, password and role, and gaps in the server data are
// closed.
void KLogin::LoadLoginSettings()
{
    if (m_bSettingsLoaded)
        return;
    m_bSettingsLoaded = 1;
    m_szRegionName[0] = m_szServerTitle[0] = m_szSelectedRole[0] = 0;
    std::memset(m_ServerAddress, 0, sizeof m_ServerAddress);
    std::memset(m_Account, 0xFF, sizeof m_Account);
    std::memset(m_Password, 0xFF, sizeof m_Password);
    m_bRememberAccount = m_bRememberPassword = m_bVirtualKeyboard = 0;
    m_nInvisibleLogin = 0;

    char address[32] = {};
    if (KIniFile* ini = OpenCommonFile())
    {
        int value = 0;
        ini->GetString(kLoginSection, "LastRegionName", "", m_szRegionName, sizeof m_szRegionName);
        ini->GetString(kLoginSection, "LastGameServer", "", m_szServerTitle, sizeof m_szServerTitle);
        ini->GetString(kLoginSection, "LastServerIP", "", address, sizeof address);
        ini->GetInteger(kLoginSection, "VirtualKeyboard", 0, &value);
        m_bVirtualKeyboard = value > 0;
        ini->GetInteger(kLoginSection, "LastInvisible", 0, &m_nInvisibleLogin);
        unsigned char account[kAccountSize + 1] = {};
        if (ini->GetStruct(kLoginSection, "LastAccount", account, kAccountSize))
        {
            Unscramble(account, kAccountSize);
            m_bRememberAccount = 1;
            SetAccountPassword(reinterpret_cast<const char*>(account), nullptr);
            int remember = 0;
            ini->GetInteger(kLoginSection, "RememberPassword", 0, &remember);
            // Without the remember flag the vector stays empty, which UnprotectPassword refuses,
            // so no password is taken over.
            std::vector<unsigned char> stored = remember ? ReadHex(ini, kLoginSection, "LastPassword") : std::vector<unsigned char>();
            unsigned char password[kPasswordSize + 1] = {};
            bool opened = false;
            if (stored.size() == kPasswordSize)
            {
                // The older scrambled form is still read once; the next save writes it protected.
                std::memcpy(password, stored.data(), kPasswordSize);
                Unscramble(password, kPasswordSize);
                opened = true;
            }
            else
                opened = UnprotectPassword(stored, password);
            if (opened)
            {
                m_bRememberPassword = 1;
                SetAccountPassword(nullptr, reinterpret_cast<const char*>(password));
            }
            SecureZeroMemory(password, sizeof password);
            SecureZeroMemory(stored.data(), stored.size());
            unsigned char role[sizeof m_szSelectedRole + 1] = {};
            if (ini->GetString(kLoginSection, "LastSelCharacter", "", reinterpret_cast<char*>(role), sizeof m_szSelectedRole) && role[0])
            {
                Unscramble(role, sizeof m_szSelectedRole - 1);
                CopyText(m_szSelectedRole, reinterpret_cast<const char*>(role), sizeof m_szSelectedRole);
            }
        }
        CloseCommonFile(false);
    }
    // Also reached with an empty text when the file or the key is missing; the address is cleared
    // because a refused text may have written some bytes.
    if (!ParseAddress(address, m_ServerAddress))
        std::memset(m_ServerAddress, 0, sizeof m_ServerAddress);

    if (!g_bAutoLogin)
        return;
    if (IsZeroAddress(m_ServerAddress))
    {
        KIniFile list;
        char text[32] = {};
        if (!list.Load("\\Settings\\ServerLists.ini") || !list.GetString("Region_0", "0_Address", "", text, sizeof text) ||
            !ParseAddress(text, m_ServerAddress) || IsZeroAddress(m_ServerAddress))
        {
            std::memset(m_ServerAddress, 0, sizeof m_ServerAddress);
            g_bAutoLogin = 0;
            std::printf("[ERROR!] not found valid login server IP\n");
            std::fflush(stdout);
            return;
        }
    }
    if (!m_szRegionName[0])
        CopyText(m_szRegionName, kDefaultRegion, sizeof m_szRegionName);
    // HasCompleteLogin needs a server title, so an automatic login must not be left with an empty
    // one.
    if (!m_szServerTitle[0])
        CopyText(m_szServerTitle, kDefaultRegion, sizeof m_szServerTitle);
    char password[kPasswordSize] = {};
    std::memcpy(password, g_PasswordMD5, strnlen(g_PasswordMD5, kPasswordSize - 1));
    SetAccountPassword(g_AccountName, password);
    SecureZeroMemory(password, sizeof password);
    CopyText(m_szSelectedRole, g_RoleName, sizeof m_szSelectedRole);
}

void KLogin::SaveLoginSettings()
{
    // Opens and closes the common file itself, so it is finished before this method opens it.
    StoreSavedLogin();
    KIniFile* ini = OpenCommonFile();
    if (!ini)
        return;
    if (m_szRegionName[0])
        ini->WriteString(kLoginSection, "LastRegionName", m_szRegionName);
    if (m_szServerTitle[0])
    {
        char address[32];
        std::snprintf(address, sizeof address, "%d.%d.%d.%d", m_ServerAddress[0], m_ServerAddress[1], m_ServerAddress[2],
                      m_ServerAddress[3]);
        ini->WriteString(kLoginSection, "LastGameServer", m_szServerTitle);
        ini->WriteString(kLoginSection, "LastServerIP", address);
    }
    ini->WriteInteger(kLoginSection, "VirtualKeyboard", m_bVirtualKeyboard);
    ini->WriteInteger(kLoginSection, "LastInvisible", m_nInvisibleLogin);

    if (!m_bRememberPassword)
        ini->EraseKey(kLoginSection, "LastPassword");
    char account[kAccountSize + 1] = {};
    DecodeAccount(account);
    account[kAccountSize] = 0;
    unsigned char scrambled[kAccountSize];
    Scramble(scrambled, sizeof scrambled, account);
    ini->EraseKey(kLoginSection, "LastAccount");
    ini->WriteStruct(kLoginSection, "LastAccount", scrambled, kAccountSize);

    unsigned char recent[kRecentAccounts][kAccountSize] = {};
    char key[32];
    // Enciphered forms are compared, so this relies on equal accounts giving equal bytes. If the
    // account already leads the list, nothing is rewritten.
    if (!ini->GetStruct(kAccountListSection, "RecentAccount0", recent[0], kAccountSize) ||
        std::memcmp(recent[0], scrambled, kAccountSize) != 0)
    {
        for (int i = 0; i < kRecentAccounts; ++i)
        {
            std::snprintf(key, sizeof key, "RecentAccount%d", i);
            if (!ini->GetStruct(kAccountListSection, key, recent[i], kAccountSize) ||
                (i && std::memcmp(recent[i], scrambled, kAccountSize) == 0))
                std::memset(recent[i], 0, kAccountSize);
        }
        for (int i = 0; i < kRecentAccounts; ++i)
        {
            std::snprintf(key, sizeof key, "RecentAccount%d", i);
            // Shifts by one: the account goes to 0, old 0 to 1, and old 19 falls out. With A, B, C
            // stored and C saved, the list becomes C, A, B and an empty entry.
            ini->WriteStruct(kAccountListSection, key, i ? recent[i - 1] : scrambled, kAccountSize);
        }
    }

    if (m_bRememberPassword)
    {
        const std::vector<unsigned char> secret = ProtectPassword();
        // Erased first, so that a failed protection leaves no old password behind.
        ini->EraseKey(kLoginSection, "LastPassword");
        if (!secret.empty())
            WriteHex(ini, kLoginSection, "LastPassword", secret);
    }
    if (g_NetHooks.pfnHasUserFolder && g_NetHooks.pfnHasUserFolder() && m_szSelectedRole[0])
    {
        unsigned char role[sizeof m_szSelectedRole + 1] = {};
        Scramble(role, sizeof m_szSelectedRole - 1, m_szSelectedRole);
        ini->WriteString(kLoginSection, "LastSelCharacter", reinterpret_cast<const char*>(role));
    }
    SecureZeroMemory(account, sizeof account);
    CloseCommonFile(true);
}

// Protects all 64 bytes, padding included, so that UnprotectPassword finds the exact size it
// insists on. Empty when the system refused.
std::vector<unsigned char> KLogin::ProtectPassword() const
{
    unsigned char password[kPasswordSize];
    DecodePassword(reinterpret_cast<char*>(password));
    std::vector<unsigned char> secret = ProtectSecret(password, sizeof password);
    SecureZeroMemory(password, sizeof password);
    return secret;
}

// Hands the current login to the launch globals, from which LoadLoginSettings takes it while
// g_bAutoLogin is set.
void KLogin::SaveReconnectInfo()
{
    char account[kAccountSize], password[kPasswordSize];
    DecodeAccount(account);
    DecodePassword(password);
    CopyText(g_AccountName, account, sizeof g_AccountName);
    std::memcpy(g_PasswordMD5, password, sizeof g_PasswordMD5);
    CopyText(g_RoleName, m_szSelectedRole, sizeof g_RoleName);
    g_bAutoLogin = 1;
    SecureZeroMemory(account, sizeof account);
    SecureZeroMemory(password, sizeof password);
}

// Returns a new[] array for the caller to delete[], or null without a file or regions. The
// selected region's title is written back, so an unknown name is replaced by the first region.
KLoginRegion* KLogin::LoadRegionList(int* pnCount, int* pnSelected)
{
    if (pnCount)
        *pnCount = 0;
    if (pnSelected)
        *pnSelected = 0;
    KIniFile ini;
    int regions = 0;
    if (!ini.Load("\\Settings\\ServerLists.ini"))
        return nullptr;
    ini.GetInteger("List", "RegionCount", 0, &regions);
    std::vector<KLoginRegion> list;
    for (int i = 0; i < regions && i < 1024; ++i)
    {
        char key[32];
        KLoginRegion region = {};
        std::snprintf(key, sizeof key, "Region_%d", i);
        if (ini.GetString("List", key, "", region.Title, sizeof region.Title) && region.Title[0])
            list.push_back(region);
    }
    // A count without any title still yields one region under the default name; a count of 0 or
    // less yields none.
    if (regions >= 1 && list.empty())
    {
        KLoginRegion region = {};
        CopyText(region.Title, kDefaultRegion, sizeof region.Title);
        list.push_back(region);
    }
    if (list.empty())
        return nullptr;
    int selected = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (std::strcmp(list[i].Title, m_szRegionName) == 0)
        {
            selected = static_cast<int>(i);
            break;
        }
    CopyText(m_szRegionName, list[selected].Title, sizeof m_szRegionName);
    KLoginRegion* result = new KLoginRegion[list.size()];
    std::copy(list.begin(), list.end(), result);
    if (pnCount)
        *pnCount = static_cast<int>(list.size());
    if (pnSelected)
        *pnSelected = selected;
    return result;
}

// Returns 1 for a slot with an account and a secret size of 1 to 4096. The record is blank when
// invalid, and a null file or a slot out of range counts as invalid. The secret itself is not
// read.
int KLogin::ReadSavedLogin(KIniFile* pIni, int nSlot, KLoginSavedLogin* pRecord)
{
    KLoginSavedLogin record = {};
    char section[32];
    SlotSection(section, sizeof section, nSlot);
    int size = 0;
    bool valid = false;
    if (pIni && nSlot >= 0 && nSlot < LOGIN_SAVED_SLOTS)
    {
        pIni->GetString(section, "Account", "", record.Account, sizeof record.Account);
        pIni->GetInteger(section, "SecretSize", 0, &size);
        valid = record.Account[0] && size >= 1 && size <= kLongestSecret;
    }
    if (valid)
    {
        pIni->GetString(section, "Role", "", record.Role, sizeof record.Role);
        pIni->GetInteger(section, "Faction", -1, &record.nFaction);
        pIni->GetInteger(section, "Level", 0, &record.nLevel);
    }
    else
        record = KLoginSavedLogin();
    if (pRecord)
        *pRecord = record;
    return valid ? 1 : 0;
}

// Fills one record per slot, blank for invalid ones, so the index in pRecords is the slot number;
// the array needs LOGIN_SAVED_SLOTS entries. Returns the number of valid slots.
int KLogin::LoadSavedLogins(KLoginSavedLogin* pRecords)
{
    KIniFile* ini = OpenCommonFile();
    int valid = 0;
    bool removed = false;
    for (int n = 0; n < LOGIN_SAVED_SLOTS; ++n)
    {
        KLoginSavedLogin record = {};
        valid += ReadSavedLogin(ini, n, &record);
        if (pRecords)
            pRecords[n] = record;
        char section[32], text[64];
        SlotSection(section, sizeof section, n);
        for (const char* key : {"Region", "Server", "Address"})
            if (ini && ini->GetString(section, key, "", text, sizeof text) && text[0])
                removed |= ini->EraseKey(section, key) != 0;
    }
    if (ini)
        CloseCommonFile(removed);
    return valid;
}

namespace
{
// The slot's protected secret from its chunks; empty when the slot is invalid or a chunk is missing.
std::vector<unsigned char> ReadSecret(KIniFile* pIni, const char* pszSection)
{
    int size = 0;
    pIni->GetInteger(pszSection, "SecretSize", 0, &size);
    std::vector<unsigned char> secret(size >= 1 && size <= kLongestSecret ? size : 0);
    // A 300-byte secret is read as 128, 128 and 44 bytes; the last chunk is asked for with its
    // true size.
    for (int at = 0, k = 0; at < static_cast<int>(secret.size()); at += kSecretChunk, ++k)
    {
        char key[32];
        std::snprintf(key, sizeof key, "Secret_%d", k);
        if (!pIni->GetStruct(pszSection, key, secret.data() + at, std::min(kSecretChunk, size - at)))
            return {};
    }
    return secret;
}
}

// Brings the account's slot up to date: written when the password is remembered, erased when it is
// not. Nothing happens until the server has accepted the account.
void KLogin::StoreSavedLogin()
{
    char account[kAccountSize + 1] = {};
    DecodeAccount(account);
    account[kAccountSize] = 0;
    KIniFile* ini = m_bAccountAccepted && account[0] ? OpenCommonFile() : nullptr;
    if (!ini)
        return;
    int slot = -1, firstFree = -1;
    // Looks for the account's own slot and notes the first invalid one on the way; with neither,
    // the last slot is reused.
    for (int n = 0; n < LOGIN_SAVED_SLOTS && slot < 0; ++n)
    {
        KLoginSavedLogin record;
        if (!ReadSavedLogin(ini, n, &record))
        {
            if (firstFree < 0)
                firstFree = n;
        }
        else if (std::strcmp(record.Account, account) == 0)
            slot = n;
    }
    if (slot < 0)
        slot = firstFree >= 0 ? firstFree : LOGIN_SAVED_SLOTS - 1;
    char section[32];
    SlotSection(section, sizeof section, slot);

    if (m_bRememberPassword)
    {
        const std::vector<unsigned char> secret = ProtectPassword();
        // A failed protection leaves the slot as it was.
        if (!secret.empty())
        {
            // A slot taken over from another account starts empty.
            KLoginSavedLogin record;
            if (ReadSavedLogin(ini, slot, &record) && std::strcmp(record.Account, account) != 0)
                ini->EraseSection(section);
            ini->WriteString(section, "Account", account);
            int selected = 0;
            GetRoleCount(&selected);
            int level = 0;
            if (selected >= 0 && selected < m_nRoleCount)
            {
                ini->WriteString(section, "Role", m_Roles[selected].Name);
                ini->WriteInteger(section, "Faction", m_Roles[selected].nFaction);
                level = m_Roles[selected].nLevel;
            }
            else
            {
                ini->EraseKey(section, "Faction");
                ini->EraseKey(section, "Role");
            }
            ini->WriteInteger(section, "Level", level);
            ini->WriteInteger(section, "SecretSize", static_cast<int>(secret.size()));
            for (int k = 0; k < LOGIN_SAVED_SLOTS * 4; ++k)
            {
                char key[32];
                std::snprintf(key, sizeof key, "Secret_%d", k);
                const int at = k * kSecretChunk;
                // Chunks past the end are erased, so a shorter secret leaves no rest of a longer
                // one: 300 bytes fill Secret_0 to Secret_2 and Secret_3 is erased.
                if (at < static_cast<int>(secret.size()))
                    ini->WriteStruct(section, key, secret.data() + at,
                                     std::min(kSecretChunk, static_cast<int>(secret.size()) - at));
                else
                    ini->EraseKey(section, key);
            }
        }
    }
    else
    {
        KLoginSavedLogin record;
        ini->GetString(section, "Account", "", record.Account, sizeof record.Account);
        // The chosen slot may be a free one or belong to another account, so it is erased just on
        // a match.
        if (std::strcmp(record.Account, account) == 0)
            ini->EraseSection(section);
    }
    SecureZeroMemory(account, sizeof account);
    CloseCommonFile(true);
}

// The account must match the slot, which guards against a slot that changed since the caller read
// it.
void KLogin::DeleteSavedLogin(int nSlot, const char* pszAccount)
{
    if (nSlot < 0 || nSlot >= LOGIN_SAVED_SLOTS || !pszAccount)
        return;
    KIniFile* ini = OpenCommonFile();
    if (!ini)
        return;
    KLoginSavedLogin record;
    bool erased = false;
    if (ReadSavedLogin(ini, nSlot, &record) && std::strcmp(record.Account, pszAccount) == 0)
    {
        char section[32];
        SlotSection(section, sizeof section, nSlot);
        erased = ini->EraseSection(section) != 0;
        char account[kAccountSize + 1] = {};
        DecodeAccount(account);
        account[kAccountSize] = 0;
        // For the current account the password of the ordinary login is forgotten too; otherwise
        // LoadLoginSettings would restore it.
        if (std::strcmp(account, pszAccount) == 0)
        {
            m_bRememberPassword = 0;
            ini->EraseKey(kLoginSection, "LastPassword");
            ini->WriteInteger(kLoginSection, "RememberPassword", 0);
        }
    }
    CloseCommonFile(erased);
}

// Returns 0, with the session untouched, when the slot cannot be read or its password cannot be
// opened. After that it returns 1 even if the connect does not start; m_nResult then tells the
// failure.
int KLogin::LoginWithSavedLogin(int nSlot, const KLoginServer* pServer, const char* pszRegion)
{
    KIniFile* ini = nSlot >= 0 && nSlot < LOGIN_SAVED_SLOTS ? OpenCommonFile() : nullptr;
    if (!ini)
        return 0;
    KLoginSavedLogin record;
    char section[32];
    SlotSection(section, sizeof section, nSlot);
    const bool valid = ReadSavedLogin(ini, nSlot, &record) != 0;
    std::vector<unsigned char> secret = valid ? ReadSecret(ini, section) : std::vector<unsigned char>();
    CloseCommonFile(false);
    unsigned char password[kPasswordSize + 1] = {};
    if (!UnprotectPassword(secret, password))
        return 0;

    // Must come before the new values: it clears the automatic flag and the result, which are set
    // further down.
    ReturnToIdle();
    if (pServer)
        SetGameServer(pServer);
    if (pszRegion)
        CopyText(m_szRegionName, pszRegion, sizeof m_szRegionName);
    CopyText(m_szSelectedRole, record.Role, sizeof m_szSelectedRole);
    SetAccountPassword(record.Account, reinterpret_cast<const char*>(password));
    SecureZeroMemory(password, sizeof password);
    SecureZeroMemory(&record, sizeof record);
    m_bRememberPassword = m_bRememberAccount = 1;
    if ((ini = OpenCommonFile()) != nullptr)
    {
        ini->WriteInteger(kLoginSection, "RememberPassword", 1);
        CloseCommonFile(true);
    }

    m_bAutoLogin = 1;
    if (g_NetHooks.pfnOpenConnectInfo)
        g_NetHooks.pfnOpenConnectInfo(1, LOGIN_STATUS_IN_GAME, 0);
    m_nResult = LOGIN_RESULT_AUTO_LOGIN;
    m_nStatus = LOGIN_STATUS_AUTO_CONNECTING;
    if (!g_NetConnectAgent.ConnectGatewayAsync(this, m_ServerAddress, g_uGatewayPort))
    {
        m_bAutoLogin = 0;
        m_nStatus = LOGIN_STATUS_IDLE;
        m_nResult = LOGIN_RESULT_GATEWAY_FAILED;
    }
    return 1;
}

// Keeps the saved slot in step with the selected role while in game. Other roles, levels of 0 or
// less and sessions without a remembered password are ignored.
void KLogin::UpdateRoleFactionLevel(const char* pszRole, int nFaction, int nLevel)
{
    if (m_nStatus != LOGIN_STATUS_IN_GAME || !m_bAccountAccepted || !m_bRememberPassword || !pszRole || !pszRole[0] ||
        std::strcmp(pszRole, m_szSelectedRole) != 0 || nLevel <= 0)
        return;
    int index = -1;
    for (int i = 0; i < m_nRoleCount && index < 0; ++i)
        if (std::strncmp(m_Roles[i].Name, pszRole, sizeof m_Roles[i].Name) == 0)
            index = i;
    if (index < 0)
    {
        // A role absent from the list is added just if it was created in this session and fewer
        // than 3 are known.
        if (m_nRoleCount >= kMaxRoles || !m_bNewRoleCreated)
            return;
        index = m_nRoleCount++;
        m_Roles[index] = KLoginRoleInfo();
        CopyText(m_Roles[index].Name, pszRole, sizeof m_Roles[index].Name);
    }
    // Unchanged values return here, so that the file is not rewritten for each report.
    if (m_Roles[index].nFaction == nFaction && m_Roles[index].nLevel == nLevel)
        return;
    m_Roles[index].nFaction = nFaction;
    m_Roles[index].nLevel = static_cast<short>(nLevel);
    StoreSavedLogin();
}

// Takes effect in the file at once: turning it off erases the stored password, while turning it on
// writes just the flag and leaves the password to SaveLoginSettings.
void KLogin::SetRememberPassword(int bRemember)
{
    m_bRememberPassword = bRemember ? 1 : 0;
    if (bRemember)
        m_bRememberAccount = 1;
    if (KIniFile* ini = OpenCommonFile())
    {
        ini->WriteInteger(kLoginSection, "RememberPassword", m_bRememberPassword);
        if (!bRemember)
            ini->EraseKey(kLoginSection, "LastPassword");
        CloseCommonFile(true);
    }
}
