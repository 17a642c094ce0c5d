#include "CSocketClient.h"

#include <ws2tcpip.h>

#include "CException.h"
#include "CWin32Exception.h"
#include "ClientDiagnostics.h"
#include "NetworkTimeouts.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Tessnet::Win32
{
namespace
{
const DWORD kFirstRetryDelayMs = 250;
const DWORD kLongestRetryDelayMs = 5000;
const DWORD kWaitSliceMs = 100;      // waits are cut so that the stop event is seen quickly
const DWORD kEventPollMs = 50;
const int kMostReadsPerRound = 16;   // bounds how long one round holds the lock
const unsigned char kHelloMark = 0x20;
}

CSocketClient::CSocketClient() : CIOBuffer::Allocator(SocketBufferSize, MaxFreeSocketBuffers)
{
}

CSocketClient::~CSocketClient()
{
    // The derived class has stopped the thread in its own destructor; this only makes sure.
    try
    {
        StopAndWait();
    }
    catch (...)
    {
    }
}

void CSocketClient::SetServer(const char* host, unsigned short port)
{
    CCriticalSection::Owner owner(m_lock);
    std::string newHost = host ? host : "";
    if (newHost != m_host || port != m_port)
        m_retryDelayMs = 0;
    m_host = newHost;
    m_port = port;
}

bool CSocketClient::Connect()
{
    CCriticalSection::Owner owner(m_lock);
    if (m_socket != INVALID_SOCKET || m_stopping)
        return false;
    if (m_retryDelayMs != 0 && GetTickCount() - m_lastFailureTick < m_retryDelayMs)
        return false;
    ++m_generation;
    try
    {
        OpenConnection();
        if (!ReadHello())
            throw CException("StartConnections", "Connection or handshake failed");
        m_eventSelect.AssociateEvent(m_socket, FD_READ | FD_CLOSE);
        m_connectedEvent.Set();
        m_connected = true;
        m_retryDelayMs = 0;
        OnConnectionEstablished();
        return true;
    }
    catch (const CWin32Exception& failure)
    {
        Close("connect_or_handshake_failed", static_cast<int>(failure.GetError()));
    }
    catch (...)
    {
        Close("connect_or_handshake_failed", WSAGetLastError());
    }
    m_lastFailureTick = GetTickCount();
    m_retryDelayMs = m_retryDelayMs == 0 ? kFirstRetryDelayMs : std::min(m_retryDelayMs * 2, kLongestRetryDelayMs);
    return false;
}

// A non-blocking TCP connect to the stored address, within the connect time-out.
void CSocketClient::OpenConnection()
{
    m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_socket == INVALID_SOCKET)
        throw CWin32Exception("CreateConnectionSocket", WSAGetLastError());
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_port);
    // A dotted number only: a server name is never looked up.
    if (inet_pton(AF_INET, m_host.c_str(), &address.sin_addr) != 1)
        throw CWin32Exception("Connect", WSAEINVAL);
    u_long nonBlocking = 1;
    if (ioctlsocket(m_socket, FIONBIO, &nonBlocking) == SOCKET_ERROR)
        throw CWin32Exception("Connect", WSAGetLastError());
    const DWORD start = GetTickCount();
    if (connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
        return;
    int error = WSAGetLastError();
    if (error == WSAEWOULDBLOCK || error == WSAEINPROGRESS)
    {
        if (WaitForSocket(true, start, GetNetworkTimeout(NetworkTimeout::Connect)))
            return;
        error = WSAGetLastError();
    }
    throw CWin32Exception("Connect", error);
}

// The server's 34 bytes: its length 34, then 0x20 and 0; the rest is not looked at.
bool CSocketClient::ReadHello()
{
    std::memset(m_hello, 0, sizeof(m_hello));
    const DWORD start = GetTickCount();
    const DWORD limit = GetNetworkTimeout(NetworkTimeout::Handshake);
    size_t received = 0;
    while (received < HelloSize)
    {
        if (!WaitForSocket(false, start, limit))
            return false;
        int count = recv(m_socket, reinterpret_cast<char*>(m_hello) + received, int(HelloSize - received), 0);
        if (count > 0)
            received += count;
        else if (count == 0)
        {
            WSASetLastError(WSAEDISCON);
            return false;
        }
        else if (WSAGetLastError() != WSAEWOULDBLOCK)
            return false;
    }
    return m_hello[0] == HelloSize && m_hello[1] == 0 && m_hello[2] == kHelloMark && m_hello[3] == 0;
}

// Waits until the socket can be written (or read), in slices; false with the WinSock error set
// on a time-out, a socket error or the stop event.
bool CSocketClient::WaitForSocket(bool forWriting, DWORD start, DWORD limit)
{
    while (!m_stopping)
    {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= limit)
        {
            WSASetLastError(WSAETIMEDOUT);
            return false;
        }
        const DWORD slice = std::min(limit - elapsed, kWaitSliceMs);
        fd_set ready, failed;
        FD_ZERO(&ready);
        FD_ZERO(&failed);
        FD_SET(m_socket, &ready);
        FD_SET(m_socket, &failed);
        timeval timeout = {0, static_cast<long>(slice * 1000)};
        int count = select(0, forWriting ? nullptr : &ready, forWriting ? &ready : nullptr, &failed, &timeout);
        if (count == SOCKET_ERROR)
            return false;
        if (count == 0)
            continue;
        int pending = 0;
        int size = sizeof(pending);
        if (getsockopt(m_socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&pending), &size) == SOCKET_ERROR)
            return false;
        if (pending != 0)
        {
            WSASetLastError(pending);
            return false;
        }
        return true;
    }
    WSASetLastError(WSA_OPERATION_ABORTED);
    return false;
}

int CSocketClient::Run()
{
    CIOBuffer* buffer = nullptr;
    // A copy of the socket event survives a close on the owner's thread during the wait; it is
    // made once a connection and kept for its rounds, each of which would otherwise pay for two
    // more system calls.
    HANDLE event = nullptr;
    unsigned eventGeneration = 0;
    try
    {
        buffer = Allocate();
        const HANDLE started[] = {m_stopEvent.GetHandle(), m_connectedEvent.GetHandle()};
        while (!m_stopping)
        {
            // While connected this wait would return at once: it is made only for a closed client.
            if (!m_connected)
            {
                DWORD woken = WaitForMultipleObjects(2, started, FALSE, INFINITE);
                if (woken == WAIT_OBJECT_0)
                    break;
                if (woken != WAIT_OBJECT_0 + 1)
                    throw CWin32Exception("WaitForMultipleObjects", GetLastError());
            }

            SOCKET socket;
            unsigned generation;
            {
                CCriticalSection::Owner owner(m_lock);
                if (m_socket == INVALID_SOCKET)
                    continue;
                if (!event || eventGeneration != m_generation)
                {
                    if (event)
                        CloseHandle(event);
                    event = nullptr;
                    if (m_eventSelect.GetEvent() == WSA_INVALID_EVENT ||
                        !DuplicateHandle(GetCurrentProcess(), m_eventSelect.GetEvent(), GetCurrentProcess(), &event,
                                         0, FALSE, DUPLICATE_SAME_ACCESS))
                    {
                        event = nullptr;
                        Close("receive_event_duplicate_failed", static_cast<int>(GetLastError()));
                        continue;
                    }
                    eventGeneration = m_generation;
                }
                socket = m_socket;
                generation = m_generation;
            }

            const HANDLE waits[] = {m_stopEvent.GetHandle(), event};
            DWORD signalled = WaitForMultipleObjects(2, waits, FALSE, kEventPollMs);
            DWORD waitError = GetLastError();
            if (signalled == WAIT_OBJECT_0)
                break;
            {
                CCriticalSection::Owner owner(m_lock);
                // Closed or reconnected by the owner meanwhile: start over with what is there now.
                if (m_socket != socket || m_generation != generation)
                    continue;
                if (signalled == WAIT_FAILED)
                    Close("receive_event_wait_failed", static_cast<int>(waitError));
                else if (signalled == WAIT_OBJECT_0 + 1)
                    HandleNetworkEvents(buffer);
            }
            Sleep(1);
        }
    }
    catch (const CWin32Exception& failure)
    {
        Close("receive_exception", static_cast<int>(failure.GetError()));
    }
    catch (...)
    {
        Close("receive_exception", 0);
    }
    if (event)
        CloseHandle(event);
    if (buffer)
        buffer->Release();
    return 0;
}

// Called with the lock held and the socket unchanged since the wait.
void CSocketClient::HandleNetworkEvents(CIOBuffer* buffer)
{
    m_eventSelect.EnumNetworkEvents(m_socket);
    const WSANETWORKEVENTS& events = m_eventSelect.GetRecord();
    unsigned& errorFlags = m_eventSelect.ErrorFlags();
    if (events.lNetworkEvents & FD_READ)
    {
        if (events.iErrorCode[FD_READ_BIT] != 0)
            errorFlags |= CEventSelect::ReadError;
        else
            ReadAvailable(buffer);
    }
    if (events.lNetworkEvents & FD_CLOSE)
    {
        if (events.iErrorCode[FD_CLOSE_BIT] != 0)
            errorFlags |= CEventSelect::CloseError;
        else
            Close("network_event", 0);
    }
    if (errorFlags != 0)
        Close("network_event", m_eventSelect.FirstErrorCode());
}

// Reads of up to a whole socket buffer each, while they fill it: a full read leaves more waiting,
// and taking it in this round keeps the link from falling behind a busy server by a pause a round.
void CSocketClient::ReadAvailable(CIOBuffer* buffer)
{
    for (int reads = 0; reads < kMostReadsPerRound && m_socket != INVALID_SOCKET; ++reads)
    {
        buffer->Empty();
        int count = recv(m_socket, reinterpret_cast<char*>(buffer->GetBuffer()), int(buffer->GetSize()), 0);
        if (count > 0)
        {
            buffer->Use(count);
            ReadCompleted(buffer);
            if (size_t(count) == buffer->GetSize())
                continue;
        }
        else if (count == 0)
            Close("peer_eof", 0);
        else
        {
            int error = WSAGetLastError();
            if (error != WSAEWOULDBLOCK)
                Close("recv_error", error);
        }
        return;
    }
}

bool CSocketClient::Write(CIOBuffer* frame)
{
    CCriticalSection::Owner owner(m_lock);
    if (!frame || frame->GetUsed() == 0 || frame->GetUsed() > frame->GetSize() || m_socket == INVALID_SOCKET ||
        !m_connected)
        return false;
    // The limit counts from here, but the file is read only once the limit can matter: none is
    // shorter than the shortest one, and a frame nearly always goes out in one call before that.
    const DWORD start = GetTickCount();
    DWORD limit = 0;
    const auto sendLimit = [&limit] {
        if (limit == 0)
            limit = GetNetworkTimeout(NetworkTimeout::Send);
        return limit;
    };
    const char* data = reinterpret_cast<const char*>(frame->GetBuffer());
    const size_t total = frame->GetUsed();
    size_t sent = 0;
    int error = 0;
    while (sent < total)
    {
        if (m_stopping)
        {
            error = ERROR_OPERATION_ABORTED;
            break;
        }
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= kShortestNetworkTimeoutMs && elapsed >= sendLimit())
        {
            error = WSAETIMEDOUT;
            break;
        }
        int count = send(m_socket, data + sent, int(std::min<size_t>(total - sent, INT_MAX)), 0);
        if (count > 0)
        {
            sent += count;
            continue;
        }
        error = count == 0 ? 0 : WSAGetLastError();
        if (error == WSAEWOULDBLOCK)
        {
            if (WaitForSocket(true, start, sendLimit()))
                continue;
            error = WSAGetLastError();
        }
        break;
    }
    if (sent == total)
        return true;
    Close("send_failed", error);
    return false;
}

void CSocketClient::Close(const char* reason, int error)
{
    CCriticalSection::Owner owner(m_lock);
    const bool wasConnected = m_connected;
    const SOCKET socket = m_socket;
    m_socket = INVALID_SOCKET;
    m_connectedEvent.Reset();
    m_connected = false;
    if (socket != INVALID_SOCKET)
    {
        WSAEventSelect(socket, nullptr, 0);
        // Reset, not drained: a closed link is over at once.
        linger reset = {1, 0};
        setsockopt(socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&reset), sizeof(reset));
        closesocket(socket);
        m_lastCloseReason = reason;
        m_lastCloseError = error;
        g_DiagPrint("Link %s:%u closed: %s (error %d)", m_host.c_str(), unsigned(m_port), reason, error);
    }
    m_eventSelect.Close();
    std::memset(m_hello, 0, sizeof(m_hello));
    if (wasConnected)
        OnConnectionClosed();
}

void CSocketClient::StopAndWait()
{
    m_stopping = true;
    m_stopEvent.Set();
    Close("requested", 0);
    Wait();
}

std::string CSocketClient::GetLastCloseReason()
{
    CCriticalSection::Owner owner(m_lock);
    return m_lastCloseReason;
}

int CSocketClient::GetLastCloseError()
{
    CCriticalSection::Owner owner(m_lock);
    return m_lastCloseError;
}
}
