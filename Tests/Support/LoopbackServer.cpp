/*
 * Runs a small Winsock server with two sides: a thread that accepts and greets connections, and
 * methods the test calls to exchange bytes with the latest one. The lock guards the greeting, the
 * peer socket and the connection count, which both sides use. The blocking reads and writes copy
 * the peer under the lock and then work without it, so the accept thread can go on meanwhile.
 */
#include "LoopbackServer.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <stdexcept>

namespace tq
{
namespace
{
// Bounds how long the accept thread takes to notice the stop flag, and so how long the destructor
// waits for it.
const unsigned kAcceptPollMs = 20;

// True when the socket became readable within the time.
bool WaitReadable(SOCKET socket, unsigned timeoutMs)
{
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(socket, &ready);
    // Splits the time into seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
    timeval timeout = {long(timeoutMs / 1000), long(timeoutMs % 1000) * 1000};
    return select(0, &ready, nullptr, nullptr, &timeout) == 1;
}

void CloseSocket(SOCKET socket, bool reset)
{
    if (socket == INVALID_SOCKET)
        return;
    if (reset)
    {
        // Lingering switched on with a time of 0 makes closesocket drop unsent data and reset the
        // connection.
        linger abortive = {1, 0};
        setsockopt(socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abortive), sizeof(abortive));
    }
    else
        shutdown(socket, SD_SEND);
    closesocket(socket);
}
}

// The first two bytes are the length 34 in little-endian order, counting itself as in Frame.
std::string LoopbackServer::Hello(unsigned char mark)
{
    std::string hello(34, '\0');
    hello[0] = 34;
    hello[2] = static_cast<char>(mark);
    // The rest means nothing to the client; a pattern shows that it is not looked at.
    for (size_t i = 4; i < hello.size(); ++i)
        hello[i] = static_cast<char>(0xA0 + i);
    return hello;
}

std::string LoopbackServer::Frame(const std::string& payload)
{
    // A payload of 300 bytes gives 302, or 0x012E, sent as 2E 01. Two bytes can describe at most
    // 65533 bytes of payload.
    const size_t length = payload.size() + 2;
    return std::string{static_cast<char>(length & 0xFF), static_cast<char>(length >> 8 & 0xFF)} + payload;
}

LoopbackServer::LoopbackServer(std::string greeting) : m_greeting(std::move(greeting))
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        throw std::runtime_error("WSAStartup failed");
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof(address);
    // The port was left at 0, so bind picks a free one and getsockname reads back which.
    if (listener == INVALID_SOCKET || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener, SOMAXCONN) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("the loopback server cannot listen");
    m_listener = listener;
    m_peer = INVALID_SOCKET;
    m_port = ntohs(address.sin_port);
    // Started last, because the thread uses the listener and the peer at once.
    m_thread = std::thread(&LoopbackServer::AcceptLoop, this);
}

LoopbackServer::~LoopbackServer()
{
    // The thread must have ended before the sockets close, since it polls the listener and
    // replaces the peer.
    m_stop = true;
    m_thread.join();
    closesocket(m_listener);
    CloseSocket(m_peer, true);
    WSACleanup();
}

void LoopbackServer::SetGreeting(std::string greeting)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_greeting = std::move(greeting);
}

void LoopbackServer::AcceptLoop()
{
    while (!m_stop)
    {
        if (!WaitReadable(m_listener, kAcceptPollMs))
            continue;
        SOCKET peer = accept(m_listener, nullptr, nullptr);
        if (peer == INVALID_SOCKET)
            continue;
        // Small frames go out at once, so that a test or a benchmark never waits on the coalescing.
        BOOL noDelay = TRUE;
        setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof(noDelay));
        // The greeting goes first, and a client that has its hello finds its connection here.
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_greeting.empty())
            send(peer, m_greeting.data(), int(m_greeting.size()), 0);
        // Only one peer is kept: a new connection resets the one before it.
        CloseSocket(m_peer, true);
        m_peer = peer;
        ++m_connections;
        m_accepted.notify_all();
    }
}

int LoopbackServer::Connections() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_connections;
}

bool LoopbackServer::WaitForConnections(int count, unsigned timeoutMs)
{
    std::unique_lock<std::mutex> hold(m_lock);
    // The condition is tested before waiting, so connections accepted earlier count. The total
    // never goes down when a peer closes.
    return m_accepted.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return m_connections >= count; });
}

std::uintptr_t LoopbackServer::Peer() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_peer;
}

bool LoopbackServer::Send(const std::string& bytes)
{
    SOCKET peer = Peer();
    size_t sent = 0;
    while (sent < bytes.size())
    {
        // send may take only part of the bytes, so the loop goes on from where it stopped.
        int count = send(peer, bytes.data() + sent, int(bytes.size() - sent), 0);
        if (count <= 0)
            return false;
        sent += count;
    }
    return true;
}

std::string LoopbackServer::ReceiveSome(unsigned timeoutMs)
{
    SOCKET peer = Peer();
    if (peer == INVALID_SOCKET || !WaitReadable(peer, timeoutMs))
        return std::string();
    char bytes[65536];
    int count = recv(peer, bytes, sizeof(bytes), 0);
    return count > 0 ? std::string(bytes, count) : std::string();
}

std::string LoopbackServer::Receive(size_t count, unsigned timeoutMs)
{
    // One deadline covers all the pieces, so data that trickles in cannot stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string received;
    while (received.size() < count)
    {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        std::string some = ReceiveSome(unsigned(left.count()));
        // An empty piece means a time-out or an ended connection; what came before it is still
        // returned.
        if (some.empty())
            break;
        received += some;
    }
    return received;
}

bool LoopbackServer::WaitForClientClose(unsigned timeoutMs)
{
    SOCKET peer = Peer();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !WaitReadable(peer, unsigned(left.count())))
            return false;
        char bytes[4096];
        // A closed connection also counts as readable, and recv then gives 0, or an error after a
        // reset. Positive counts are data, dropped before waiting again.
        if (recv(peer, bytes, sizeof(bytes), 0) <= 0)
            return true;
    }
}

void LoopbackServer::ClosePeer(bool reset)
{
    std::lock_guard<std::mutex> hold(m_lock);
    CloseSocket(m_peer, reset);
    // Forgetting the socket keeps the destructor or the next accept from closing it a second time.
    m_peer = INVALID_SOCKET;
}
}
