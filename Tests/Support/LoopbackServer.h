#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace tq
{
// A TCP server on 127.0.0.1 at a free port, standing in for a game server. A thread of its own
// accepts each connection and sends it the greeting at once; the test then talks to the latest one.
class LoopbackServer
{
public:
    // The 34 bytes a server sends first; mark is the third byte (0x20 in a valid one).
    static std::string Hello(unsigned char mark = 0x20);
    // A frame as on the wire: the 16-bit little-endian length, counting itself, then the payload.
    static std::string Frame(const std::string& payload);

    explicit LoopbackServer(std::string greeting = Hello());
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    unsigned short Port() const { return m_port; }
    // For connections accepted from now on; empty sends nothing.
    void SetGreeting(std::string greeting);

    // How many connections were accepted so far.
    int Connections() const;
    // Waits until that many connections were accepted.
    bool WaitForConnections(int count, unsigned timeoutMs = 5000);

    // To the latest connection, all bytes; false when it is gone.
    bool Send(const std::string& bytes);
    // What the latest connection sent, waiting up to the time for the first byte; empty on the
    // time-out or when the client ended the connection.
    std::string ReceiveSome(unsigned timeoutMs = 5000);
    // Exactly count bytes, or fewer when they did not come within the time.
    std::string Receive(size_t count, unsigned timeoutMs = 5000);
    // True when the client ended the latest connection within the time (what it sent is dropped).
    bool WaitForClientClose(unsigned timeoutMs = 5000);
    // Ends the latest connection: gracefully (the client reads an end of stream) or with a reset.
    void ClosePeer(bool reset = false);

private:
    void AcceptLoop();
    std::uintptr_t Peer() const;

    std::uintptr_t          m_listener;
    unsigned short          m_port = 0;
    std::atomic<bool>       m_stop{false};
    mutable std::mutex      m_lock;
    std::condition_variable m_accepted;
    std::string             m_greeting;
    std::uintptr_t          m_peer;
    int                     m_connections = 0;
    std::thread             m_thread;
};
}
