/*
 * Holds the client's two links, one to the login gateway and one to the game server, and brings
 * their packets to the code that handles them. Activate is the pump: it takes up the outcome of a
 * background connect, checks the reply timeout, carries out a requested disconnect, then reads the
 * gateway's frames and after them the game server's. A gateway frame goes whole to the target
 * registered for its first byte; a game-server frame is split into messages for the core shell.
 * Initialize has to come first, because links are made by its factory. The link callback just sets
 * flags, and Activate does the closing.
 */
#include "NetConnectAgent.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <process.h>

#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "ClientDiagnostics.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "KLogin.h"
#include "KUiSystemMessage.h"
#include "LaunchGlobals.h"
#include "NetHooks.h"
#include "ProtocolIds.h"
#include "iCoreShell.h"
#include "iKNetMsgTargetObject.h"

// Raised by a closed link, a reply timeout, a forced disconnect or a failed server change;
// ServerChange lowers it when the message names no usable server.
std::atomic<int> g_bNetLinkLost{0};
NetConnectAgent g_NetConnectAgent;

namespace
{
unsigned TickCount()
{
    return GetTickCount();
}

// Message 53: id, the ticket for the new server, its address a.b.c.d, its port.
const unsigned kServerChangeSize = 23;
// Both messages carry it: 1 + 16 + 4 + 2 gives the 23 bytes of message 53, and 1 + 32 + 16 the 49
// of message 66.
const unsigned kTicketSize = 16;
// Message 66: id, "computer address" text of 32 bytes, the ticket.
const unsigned kIdentificationSize = 49;
const unsigned kIdentificationTextSize = 32;
// A transaction message 163 of another sub-code.
const unsigned kTransactionOtherSize = 9;
const unsigned kLongestHost = 127;

// "Đường đi phía trước không thông", in TCVN3.
const char kNoWayAhead[] = "\xA7\xAD\xEAng \xAEi ph\xDD" "a tr\xAD\xED" "c kh\xABng th\xABng";

// Low byte first: the bytes 17 00 (hex) read as 23.
unsigned U16(const unsigned char* p)
{
    return p[0] | p[1] << 8;
}

void HostText(const unsigned char* pAddress, char* pszHost, size_t uSize)
{
    std::snprintf(pszHost, uSize, "%d.%d.%d.%d", pAddress[0], pAddress[1], pAddress[2], pAddress[3]);
}

// Takes the pointer by reference so that the agent's own member becomes null; freeing the same
// member twice is then harmless.
void FreeLink(IClient*& pLink)
{
    if (!pLink)
        return;
    pLink->Cleanup();
    pLink->Release();
    pLink = nullptr;
}

HRESULT ConnectLink(IClient* pLink, const char* pszHost, unsigned short uPort)
{
    // The link takes a record whose first field points to the host text.
    const char* address[] = {pszHost};
    return pLink->Connect(address, uPort);
}

// The local network's game server, for addresses that name none (0.0.x.x).
void LanHost(char* pszHost, size_t uSize)
{
    // Emptied first, so that the caller has a terminated string even when the file cannot be
    // loaded.
    pszHost[0] = 0;
    KIniFile ini;
    if (!ini.Load("\\Settings\\ServerLists.ini"))
    {
        std::printf("[WARING!] CAN'T GET LAN IP\n");
        std::fflush(stdout);
        return;
    }
    ini.GetString("Region_0", "0_Address", "", pszHost, static_cast<int>(uSize));
}

// "computer-name first-address", or the computer name alone when the host name has no address.
void IdentificationText(char* pszText, size_t uSize)
{
    char computer[60] = {};
    DWORD length = sizeof computer;
    if (!GetComputerNameA(computer, &length))
        computer[0] = 0;
    char host[256] = {};
    char dotted[INET_ADDRSTRLEN] = {};
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    // The size passed is one less than the buffer, which keeps a final zero behind a host name
    // that fills it.
    if (gethostname(host, sizeof host - 1) == 0 && getaddrinfo(host, nullptr, &hints, &found) == 0 && found)
    {
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, dotted, sizeof dotted);
        freeaddrinfo(found);
    }
    // snprintf cuts the text to the field: of the 32 bytes in the identification message, 31 can
    // be characters, so a long computer name leaves less room for the address.
    if (dotted[0])
        std::snprintf(pszText, uSize, "%s %s", computer, dotted);
    else
        std::snprintf(pszText, uSize, "%s", computer);
}

// What the connect thread works from. The host is copied as text, so the caller's address bytes
// need not outlive the call. The thread deletes the job, or ConnectGatewayAsync does when no
// thread could be started.
struct ConnectJob
{
    NetConnectAgent* pAgent;
    IClient*         pLink;
    char             szHost[kLongestHost + 1];
    unsigned short   uPort;
};
}

// The reply timeout and the link watch both read the time through this pointer, so replacing it
// moves both together.
unsigned (*g_pfnNetClock)() = TickCount;

KServerLinkWatch* g_GetServerLinkWatch()
{
    static KServerLinkWatch s_Watch = {};
    return &s_Watch;
}

int NetConnectAgent::Initialize()
{
    // A factory that already exists is kept, so a repeated call just sets the buffer size again.
    if (!m_pFactory && FAILED(CreateClientFactory(IID_IClientFactory, reinterpret_cast<void**>(&m_pFactory))))
    {
        m_pFactory = nullptr;
        return 0;
    }
    const unsigned long long size = LINK_BUFFER_SIZE;
    m_pFactory->SetBufferSize(&size);
    m_bGatewayConnected = false;
    return 1;
}

void NetConnectAgent::Uninitialize()
{
    // The targets go first and the factory last, after the links it made have been released.
    std::memset(m_Targets, 0, sizeof m_Targets);
    DisconnectGateway();
    DisconnectGameServer();
    if (m_pFactory)
    {
        m_pFactory->Release();
        m_pFactory = nullptr;
    }
}

void NetConnectAgent::RegisterMsgTarget(int nProtocol, iKNetMsgTargetObject* pTarget)
{
    // The range is that of a one-byte id, which lets Activate index the table with a frame's first
    // byte unchecked. A later target replaces the earlier one, and null removes it.
    if (nProtocol >= 0 && nProtocol < 256)
        m_Targets[nProtocol] = pTarget;
}

IClient* NetConnectAgent::MakeLink(int nUser)
{
    IClient* link = nullptr;
    if (!m_pFactory || FAILED(m_pFactory->CreateClient(IID_IClient, reinterpret_cast<void**>(&link))) || !link)
        return nullptr;
    if (FAILED(link->Startup()))
    {
        link->Release();
        return nullptr;
    }
    // The user value tells LinkEventCallback which link speaks: 0, a null pointer there, is the
    // gateway and 1 the game server.
    link->SetEventCallback(reinterpret_cast<void*>(static_cast<intptr_t>(nUser)), LinkEventCallback);
    return link;
}

int NetConnectAgent::ConnectGateway(const unsigned char* pAddress, unsigned short uPort)
{
    DisconnectGateway();
    if (!pAddress || !uPort || !(m_pGateway = MakeLink(0)))
        return 0;
    m_bGatewayConnected = false;
    char host[kLongestHost + 1];
    HostText(pAddress, host, sizeof host);
    if (FAILED(ConnectLink(m_pGateway, host, uPort)))
        return 0;
    m_bGatewayConnected = true;
    return 1;
}

// Returns 1 once a link exists, even if the thread cannot be started: that failure is left in the
// status and reaches the requester through Activate, just as a refused connect does.
int NetConnectAgent::ConnectGatewayAsync(KLogin* pRequester, const unsigned char* pAddress, unsigned short uPort)
{
    DisconnectGateway();
    if (!pAddress || !uPort || !(m_pGateway = MakeLink(0)))
        return 0;
    m_bGatewayConnected = false;
    ConnectJob* job = new ConnectJob{this, m_pGateway, {}, uPort};
    HostText(pAddress, job->szHost, sizeof job->szHost);
    if (m_hConnectThread)
    {
        WaitForSingleObject(m_hConnectThread, INFINITE);
        CloseHandle(m_hConnectThread);
        m_hConnectThread = nullptr;
    }
    m_pRequester = pRequester;
    // Set before the thread starts; set afterwards, it could overwrite the result of a connect
    // that ended at once, and the requester would not be told.
    m_nConnectStatus = CONNECT_RUNNING;
    m_hConnectThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ConnectThreadProc, job, 0, nullptr));
    if (!m_hConnectThread)
    {
        delete job;
        m_bGatewayConnected = false;
        m_nConnectStatus = CONNECT_FAILED;
    }
    return 1;
}

// The connect thread gets its link with the job and touches nothing of the agent but the status:
// the main thread never frees the link before it has joined this thread.
unsigned __stdcall NetConnectAgent::ConnectThreadProc(void* pContext)
{
    ConnectJob* job = static_cast<ConnectJob*>(pContext);
    const bool connected = SUCCEEDED(ConnectLink(job->pLink, job->szHost, job->uPort));
    job->pAgent->m_nConnectStatus = connected ? CONNECT_DONE : CONNECT_FAILED;
    delete job;
    return 0;
}

int NetConnectAgent::ConnectGameServer(const unsigned char* pAddress, unsigned short uPort,
                                       const unsigned char* pTicket)
{
    DisconnectGameServer();
    if (!pTicket || !pAddress || !(m_pGameServer = MakeLink(1)))
        return 0;
    char host[kLongestHost + 1];
    if (pAddress[0] == 0 && pAddress[1] == 0)
        LanHost(host, sizeof host);
    else
        HostText(pAddress, host, sizeof host);
    if (FAILED(ConnectLink(m_pGameServer, host, uPort)))
    {
        std::printf("[FAILED!] ConnectTo: %s:%d\n", host, uPort);
        std::fflush(stdout);
        return 0;
    }
    // Set before the first send, so that a close from here on counts as a lost link and
    // DisconnectGameServer really disconnects.
    m_bGameServerConnected = true;
    KServerLinkWatch* watch = g_GetServerLinkWatch();
    watch->bActive = 1;
    // The receive time starts at the connect time, so silence is measured from now and not from a
    // previous server's last message.
    watch->uConnectTime = watch->uLastReceiveTime = g_pfnNetClock();
    g_nLinkAliveTick = 0;

    unsigned char message[kIdentificationSize] = {};
    message[0] = C2S_IDENTIFICATION;
    IdentificationText(reinterpret_cast<char*>(message + 1), kIdentificationTextSize);
    std::memcpy(message + 1 + kIdentificationTextSize, pTicket, kTicketSize);
    const unsigned length = sizeof message;
    if (FAILED(m_pGameServer->SendPacket(message, &length)))
        return 0;
    // The core shell gets the link only after the identification was sent, so nothing it sends can
    // go ahead of that message.
    if (g_pCoreShell)
        g_pCoreShell->SetNetClient(m_pGameServer);
    return 1;
}

void NetConnectAgent::DisconnectGateway()
{
    if (m_hConnectThread)
    {
        // A connect still running is stopped before its link goes: the link's clean-up makes it
        // give up within one of its waits, and only then is the thread joined.
        if (WaitForSingleObject(m_hConnectThread, 0) != WAIT_OBJECT_0 && m_pGateway)
            m_pGateway->Cleanup();
        WaitForSingleObject(m_hConnectThread, INFINITE);
        CloseHandle(m_hConnectThread);
        m_hConnectThread = nullptr;
    }
    // The stopped connect may still have left a result in the status. Without a requester Activate
    // merely resets it to idle and calls nobody.
    m_pRequester = nullptr;
    // One timeout serves both links, so closing this one clears it only when the game server is
    // not connected. DisconnectGameServer does the same the other way round.
    if (!m_bGameServerConnected)
        m_uTimeoutStart = 0;
    if (m_pGateway && m_bGatewayConnected)
    {
        // The flag falls before the disconnect, so that a close event caused by our own call is
        // not taken for a lost link.
        m_bGatewayConnected = false;
        m_pGateway->Disconnect();
    }
    FreeLink(m_pGateway);
}

void NetConnectAgent::DisconnectGameServer()
{
    if (g_NetHooks.pfnResetTransactionTracker)
        g_NetHooks.pfnResetTransactionTracker();
    g_GetServerLinkWatch()->bActive = 0;
    if (!m_bGatewayConnected)
        m_uTimeoutStart = 0;
    if (m_pGameServer && m_bGameServerConnected)
    {
        // The core shell lets go of the link before it is disconnected and released below.
        if (g_pCoreShell)
            g_pCoreShell->SetNetClient(nullptr);
        m_bGameServerConnected = false;
        m_pGameServer->Disconnect();
    }
    FreeLink(m_pGameServer);
}

void NetConnectAgent::ForceDisconnect()
{
    g_bNetLinkLost = 1;
    // The links are closed right here, but the request stays set: the next Activate raises the
    // loss flag again and returns before reading packets.
    m_bDisconnectRequest = true;
    DisconnectGateway();
    DisconnectGameServer();
}

int NetConnectAgent::SendToGateway(const void* pData, unsigned uLength)
{
    if (!m_pGateway)
        return 0;
    m_pGateway->SendPacket(pData, &uLength);
    return 1;
}

void NetConnectAgent::SetResponseTimeout(int bClear, unsigned uMs)
{
    if (!m_bGatewayConnected && !m_bGameServerConnected)
        return;
    if (bClear)
    {
        m_uTimeoutStart = 0;
        return;
    }
    const unsigned now = g_pfnNetClock();
    // A start of 0 means that no timeout runs, so a clock that happens to read 0 is stored as 1.
    m_uTimeoutStart = now ? now : 1;
    m_uTimeoutLength = uMs;
}

void NetConnectAgent::LinkEventCallback(void* pUserData, const void* pEvent)
{
    if (!pEvent || *static_cast<const unsigned*>(pEvent) != CLIENT_EVENT_CLOSED)
        return;
    NetConnectAgent& agent = g_NetConnectAgent;
    // The connected flag separates a loss from a close of our own making, since both disconnect
    // methods clear it first. The link is not freed here; the request leaves that to Activate.
    const bool connected = pUserData ? agent.m_bGameServerConnected : agent.m_bGatewayConnected;
    if (connected)
    {
        g_bNetLinkLost = 1;
        agent.m_bDisconnectRequest = true;
    }
}

void NetConnectAgent::Activate()
{
    const long status = m_nConnectStatus;
    if (status == CONNECT_DONE || status == CONNECT_FAILED)
    {
        m_nConnectStatus = CONNECT_IDLE;
        if (m_hConnectThread)
        {
            WaitForSingleObject(m_hConnectThread, INFINITE);
            CloseHandle(m_hConnectThread);
            m_hConnectThread = nullptr;
        }
        KLogin* requester = m_pRequester;
        // Status and requester are cleared before the call, so that a new connect begun inside
        // OnGatewayConnected would not be wiped out afterwards.
        m_pRequester = nullptr;
        if (requester)
        {
            // Set before the requester is called, because SetResponseTimeout ignores calls while
            // no link is connected.
            m_bGatewayConnected = status == CONNECT_DONE;
            requester->OnGatewayConnected(status == CONNECT_DONE);
        }
    }

    // The unsigned difference survives a wrap of the clock: from FFFFFF00 to 00000100 (hex) it
    // gives 512 ms.
    if (m_uTimeoutStart && g_pfnNetClock() - m_uTimeoutStart >= m_uTimeoutLength)
    {
        g_DiagPrint("No reply within %u ms: the server links close", m_uTimeoutLength);
        g_bNetLinkLost = 1;
        m_bDisconnectRequest = true;
    }

    // Reading and clearing are one step, so a request made by the callback in between is not lost;
    // it waits for the next pass.
    if (m_bDisconnectRequest.exchange(false))
    {
        // Every request stands for a lost link; saying so again keeps a loss that a server change
        // to nowhere cleared in the same pass.
        g_bNetLinkLost = 1;
        DisconnectGateway();
        DisconnectGameServer();
        return;
    }

    // Both conditions are tested again for each frame, because a handler may close the gateway
    // link while it deals with the last one.
    while (m_bGatewayConnected && m_pGateway)
    {
        unsigned length = 0;
        const void* frame = m_pGateway->GetPacket(&length);
        if (!frame || !length)
            break;
        iKNetMsgTargetObject* target = m_Targets[*static_cast<const unsigned char*>(frame)];
        if (target)
            target->HandleNetMessage(static_cast<const char*>(frame), length);
    }

    while (m_bGameServerConnected && m_pGameServer)
    {
        unsigned length = 0;
        const void* frame = m_pGameServer->GetPacket(&length);
        if (!frame || !length || length > FRAME_COPY_SIZE - 1)
            return;
        // The copy outlives the link's own buffer. ServerChange needs this: it frees the old link
        // and afterwards still reads the ticket from the frame.
        std::memcpy(m_FrameCopy, frame, length);
        DispatchGameFrame(length);
    }
}

// The messages of one game-server frame, in order; the first that cannot be sized ends the frame.
void NetConnectAgent::DispatchGameFrame(unsigned uLength)
{
    unsigned position = 0;
    while (position < uLength)
    {
        const unsigned char* message = m_FrameCopy + position;
        const unsigned left = uLength - position;
        if (message[0] == S2C_SERVER_CHANGE)
        {
            if (left >= kServerChangeSize)
                ServerChange(message);
            // Whatever follows a server change in the frame is dropped, whether or not the change
            // succeeded.
            return;
        }
        if (!g_pCoreShell)
            return;
        bool tracker = false;
        const unsigned size = MessageSize(message, left, &tracker);
        if (!size)
            return;
        if (tracker)
        {
            if (g_NetHooks.pfnTransactionReply)
                g_NetHooks.pfnTransactionReply(message, size, g_pfnNetClock());
        }
        else
            g_pCoreShell->ProcessNetMsg(message);
        KServerLinkWatch* watch = g_GetServerLinkWatch();
        // Checked after the message was handled, since handling it may have closed the link and
        // switched the watch off.
        if (watch->bActive)
            watch->uLastReceiveTime = g_pfnNetClock();
        position += size;
    }
}

// The size of the message at the front of what is left of a frame, 0 when it has none or does not fit.
unsigned NetConnectAgent::MessageSize(const unsigned char* pMsg, unsigned uLeft, bool* pbTracker)
{
    const int id = pMsg[0];
    if (id == S2C_TRANSACTION_RESULT)
    {
        if (uLeft < kTransactionOtherSize)
            return 0;
        // Any other sub-code has the fixed size of 9 bytes and, with the tracker flag left false,
        // goes to the core shell.
        if (U16(pMsg + 3) != S2C_TRANSACTION_SUBCODE)
            return kTransactionOtherSize;
        // The length field leaves out the id byte, hence the size less one.
        if (uLeft < S2C_TRANSACTION_RESULT_SIZE || U16(pMsg + 1) != S2C_TRANSACTION_RESULT_SIZE - 1)
            return 0;
        *pbTracker = true;
        return S2C_TRANSACTION_RESULT_SIZE;
    }
    if (id < S2C_FIRST || id > S2C_LAST)
        return 0;
    // A positive size is fixed, -1 marks a message that carries its own length, and any other
    // value ends the frame.
    const int size = g_pCoreShell->GetProtocolSize(id);
    if (size > 0)
        return static_cast<unsigned>(size) <= uLeft ? static_cast<unsigned>(size) : 0;
    if (size != -1 || uLeft < 3)
        return 0;
    // The id is followed by a length that counts everything after the id.
    const unsigned length = U16(pMsg + 1);
    // A length of 10 makes a message of 11 bytes and needs at least 11 left. Below 2 it would not
    // even cover its own two bytes.
    return length >= 2 && length <= uLeft - 1 ? length + 1 : 0;
}

void NetConnectAgent::ServerChange(const unsigned char* pMsg)
{
    const unsigned char* ticket = pMsg + 1;
    const unsigned char* address = pMsg + 1 + kTicketSize;
    const unsigned short port = static_cast<unsigned short>(U16(address + 4));
    const bool named = address[0] || address[1] || address[2] || address[3];
    if (named && port)
    {
        // The world is closed while the old link still stands; ConnectGameServer drops that link
        // as its first step.
        if (g_pCoreShell)
            g_pCoreShell->OperationRequest(COP_CLOSE_WORLD_FOR_CHANGE, 0, 0, 0);
        if (ConnectGameServer(address, port, ticket))
        {
            if (g_NetHooks.pfnEnableGameSpaceInput)
                g_NetHooks.pfnEnableGameSpaceInput(0);
            // Has to follow the connect, which clears a running timeout when it drops the old link
            // and the gateway is not connected.
            SetResponseTimeout(0, REPLY_TIMEOUT_MS);
            if (g_NetHooks.pfnServerSwitched)
                g_NetHooks.pfnServerSwitched();
        }
        else
        {
            g_bNetLinkLost = 1;
            // A connect that failed at the identification leaves its link in place; the request
            // has the next pass of Activate close it.
            m_bDisconnectRequest = true;
        }
        return;
    }
    // Zeroed as a whole, so fields not set below are 0.
    KUiSystemMessage notice = {};
    std::memcpy(notice.szText, kNoWayAhead, sizeof kNoWayAhead);
    notice.btCategory = 1;
    notice.btKind = 1;
    if (g_NetHooks.pfnAddSystemMessage)
        g_NetHooks.pfnAddSystemMessage(&notice, nullptr);
    // The present link stays open here, so the loss flag is lowered; a disconnect request still
    // pending raises it again in Activate.
    g_bNetLinkLost = 0;
}
