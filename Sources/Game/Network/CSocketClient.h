#pragma once

#include <winsock2.h>

#include "CCriticalSection.h"
#include "CEventSelect.h"
#include "CIOBufferAllocator.h"
#include "CManualResetEvent.h"
#include "CThread.h"
#include "CUsesWinsock.h"

#include <atomic>
#include <string>

namespace Tessnet::Win32
{
// One TCP client connection with its own socket thread. Connect runs on the owner's thread and
// blocks at most the connect and hello time-outs; the socket thread hands whatever it reads to
// the derived class; every end of a connection goes through Close, which tells the derived class.
class CSocketClient : public CThread, public CUsesWinsock, public CIOBuffer::Allocator
{
public:
    enum : size_t
    {
        SocketBufferSize = 3072,
        MaxFreeSocketBuffers = 32,
        HelloSize = 34,
    };

    CSocketClient();
    ~CSocketClient() override;

    // A new host or port forgets the spacing of failed connects.
    void SetServer(const char* host, unsigned short port);
    // Connects to the dotted IPv4 host and checks the server's hello; true when connected.
    bool Connect();
    // Sends one prepared frame whole within the send time-out; a failed send closes the link.
    bool Write(CIOBuffer* frame);
    // Ends the connection, if any, for the named reason; the derived class hears of it once.
    void Close(const char* reason, int error);
    // For good: no connect succeeds afterwards, and the socket thread has ended on return.
    void StopAndWait();

    // The reason and code of the last close that ended a connection or a connect attempt.
    std::string GetLastCloseReason();
    int GetLastCloseError();

protected:
    int Run() override;
    virtual void OnConnectionEstablished() = 0;
    virtual void OnConnectionClosed() = 0;
    // The socket thread read bytes into the buffer; called with the client lock held.
    virtual void ReadCompleted(CIOBuffer* buffer) = 0;

    CCriticalSection& ClientLock() { return m_lock; }

private:
    void OpenConnection();
    bool ReadHello();
    bool WaitForSocket(bool forWriting, DWORD start, DWORD limit);
    void HandleNetworkEvents(CIOBuffer* buffer);
    void ReadAvailable(CIOBuffer* buffer);

    SOCKET            m_socket = INVALID_SOCKET;
    DWORD             m_lastFailureTick = 0;
    DWORD             m_retryDelayMs = 0;
    unsigned          m_generation = 0;
    CEventSelect      m_eventSelect;
    CManualResetEvent m_stopEvent{false};
    CManualResetEvent m_connectedEvent{false};
    // The events' states for the checks made on every frame and round, which must not cost a
    // system call: the stop is set before its event, the connected state changes with its event
    // under the lock.
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_connected{false};
    CCriticalSection  m_lock;
    std::string       m_host;
    unsigned short    m_port = 0;
    unsigned char     m_hello[HelloSize] = {};
    std::string       m_lastCloseReason;
    int               m_lastCloseError = 0;
};
}
