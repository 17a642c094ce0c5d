#pragma once

// Fills every entry of the network library's g_NetHooks (Sources/Game/Network/NetHooks.h) while it
// lives and logs each call by NetHook with its arguments: the calls the connection agent and the
// login make into windows and services that a test does not have. For test programs that link
// GameNetwork. One at a time.
//
//   tq::RecordingNetHooks hooks;
//   ... the login reaches its role list ...
//   EXPECT_EQ(1u, hooks.Calls(tq::NetHook::OpenRoleSelection).size());
#include <cstring>

#include "CallLog.h"
#include "KUiSystemMessage.h"
#include "NetHooks.h"

namespace tq
{
enum class NetHook
{
    EnableGameSpaceInput, AddSystemMessage, ServerSwitched, EnterGame, SetUserName, OpenConnectInfo,
    SetConnectWaitStatus, CloseConnectInfo, OpenRoleSelection, TransactionReply, ResetTransactionTracker,
    SetTransactionSession,
};

class RecordingNetHooks
{
public:
    RecordingNetHooks() : m_Saved(g_NetHooks)
    {
        s_pLog = &m_Log;
        g_NetHooks.pfnEnableGameSpaceInput = [](int b) { Add(NetHook::EnableGameSpaceInput, {b}); };
        g_NetHooks.pfnAddSystemMessage = [](const KUiSystemMessage* pMsg, const void* pData) {
            Add(NetHook::AddSystemMessage, {pData != nullptr}, {BytesOf(pMsg, sizeof *pMsg)});
            return true;
        };
        g_NetHooks.pfnServerSwitched = [] { Add(NetHook::ServerSwitched, {}); };
        g_NetHooks.pfnEnterGame = [](int b) { Add(NetHook::EnterGame, {b}); };
        g_NetHooks.pfnSetUserName = [](const char* psz) { Add(NetHook::SetUserName, {}, {TextOf(psz)}); };
        g_NetHooks.pfnOpenConnectInfo = [](int t, int w, int v) { Add(NetHook::OpenConnectInfo, {t, w, v}); };
        g_NetHooks.pfnSetConnectWaitStatus = [](int s) { Add(NetHook::SetConnectWaitStatus, {s}); };
        g_NetHooks.pfnCloseConnectInfo = [](int b) { Add(NetHook::CloseConnectInfo, {b}); };
        g_NetHooks.pfnOpenRoleSelection = [] { Add(NetHook::OpenRoleSelection, {}); };
        g_NetHooks.pfnTransactionReply = [](const unsigned char* p, unsigned n, unsigned t) {
            Add(NetHook::TransactionReply, {n, t}, {BytesOf(p, n)});
        };
        g_NetHooks.pfnResetTransactionTracker = [] { Add(NetHook::ResetTransactionTracker, {}); };
        g_NetHooks.pfnSetTransactionSession = [](const char* pszAccount, const char* pszRole, unsigned uKey) {
            Add(NetHook::SetTransactionSession, {uKey}, {TextOf(pszAccount), TextOf(pszRole)});
        };
    }
    ~RecordingNetHooks()
    {
        g_NetHooks = m_Saved;
        s_pLog = nullptr;
    }
    RecordingNetHooks(const RecordingNetHooks&) = delete;
    RecordingNetHooks& operator=(const RecordingNetHooks&) = delete;

    const CallLog& Log() const { return m_Log; }
    std::vector<RecordedCall> Calls(NetHook hook) const { return m_Log.OfSlot(int(hook)); }
    void Clear() { m_Log.Clear(); }

private:
    static void Add(NetHook hook, std::vector<long long> n, std::vector<std::string> s = {})
    {
        if (s_pLog)
            s_pLog->Add({int(hook), std::move(n), std::move(s)});
    }

    KNetHooks m_Saved;
    CallLog m_Log;
    static inline CallLog* s_pLog = nullptr;
};
}
