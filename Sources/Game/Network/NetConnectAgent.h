#pragma once

#include <windows.h>

#include <atomic>

#include "IClient.h"

class iKNetMsgTargetObject;
class KLogin;

// Set when a link was lost, the reply time-out ran out or a server change failed; the user
// interface's tick reads and clears it, and the transaction tracker ignores replies while it is set.
// Link callbacks write it from socket threads.
extern std::atomic<int> g_bNetLinkLost;

// The watch of the game link: active from a game-server connect until that link is taken down; the
// main loop drops a link that stays silent.
struct KServerLinkWatch
{
    unsigned char bActive;
    unsigned      uConnectTime;       // tick counts
    unsigned      uLastReceiveTime;
};
KServerLinkWatch* g_GetServerLinkWatch();

// The agent's clock in ms (the tick count); tests put a fake one here.
extern unsigned (*g_pfnNetClock)();

// The client's two server links: the gateway, over which the login talks, and the game server,
// which is handed to the logic library once the client has identified itself. Everything runs on
// the main thread but the gateway's connect thread; the link callbacks only raise flags.
class NetConnectAgent
{
public:
    enum : unsigned
    {
        FRAME_COPY_SIZE = 0x30000,      // a game-server frame is walked in this copy
        LINK_BUFFER_SIZE = 0x180000,    // each link's frame buffers
        REPLY_TIMEOUT_MS = 10000,
    };
    enum CONNECT_STATUS
    {
        CONNECT_IDLE = 0,
        CONNECT_RUNNING = 1,
        CONNECT_DONE = 2,
        CONNECT_FAILED = 3,
    };

    int  Initialize();
    void Uninitialize();
    void RegisterMsgTarget(int nProtocol, iKNetMsgTargetObject* pTarget);
    // pAddress: 4 bytes a.b.c.d.
    int  ConnectGateway(const unsigned char* pAddress, unsigned short uPort);
    // 1 when the connect thread started; its result reaches KLogin::OnGatewayConnected in Activate.
    int  ConnectGatewayAsync(KLogin* pRequester, const unsigned char* pAddress, unsigned short uPort);
    // 1 when connected, identified (message 66 with the 16-byte ticket) and handed to the core.
    int  ConnectGameServer(const unsigned char* pAddress, unsigned short uPort, const unsigned char* pTicket);
    void DisconnectGateway();
    void DisconnectGameServer();
    void ForceDisconnect();
    int  SendToGateway(const void* pData, unsigned uLength);
    // Only while a link is connected.
    void SetResponseTimeout(int bClear, unsigned uMs);
    int  IsGatewayConnected() const { return m_bGatewayConnected; }
    int  IsConnected() const { return m_bGameServerConnected; }
    // Once per pass of the main loop.
    void Activate();

    // The links' callback: user data 0 is the gateway, 1 the game server.
    static void LinkEventCallback(void* pUserData, const void* pEvent);

private:
    IClient* MakeLink(int nUser);
    void     DispatchGameFrame(unsigned uLength);
    unsigned MessageSize(const unsigned char* pMsg, unsigned uLeft, bool* pbTracker);
    void     ServerChange(const unsigned char* pMsg);
    static unsigned __stdcall ConnectThreadProc(void* pContext);

    IClient*              m_pGateway = nullptr;
    IClient*              m_pGameServer = nullptr;
    unsigned char         m_FrameCopy[FRAME_COPY_SIZE];
    iKNetMsgTargetObject* m_Targets[256] = {};
    IClientFactory*       m_pFactory = nullptr;
    std::atomic<bool>     m_bGatewayConnected{false};
    std::atomic<long>     m_nConnectStatus{CONNECT_IDLE};
    KLogin*               m_pRequester = nullptr;
    HANDLE                m_hConnectThread = nullptr;
    std::atomic<bool>     m_bGameServerConnected{false};
    std::atomic<bool>     m_bDisconnectRequest{false};
    unsigned              m_uTimeoutStart = 0;     // 0: not armed
    unsigned              m_uTimeoutLength = 0;
};

extern NetConnectAgent g_NetConnectAgent;
