#include "LinkHarness.h"
#include "LoopbackServer.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

using tq::LoopbackServer;
using tq::TestLink;

// A hostile server: random hellos, frames of every length (valid, too short, too long), cut
// anywhere, garbage between them, closes and resets, while the client connects, reads, sends and
// disconnects at random. The client must never crash, and its events must stay in order.
namespace
{
using Clock = std::chrono::steady_clock;

unsigned long EnvironmentNumber(const char* name, unsigned long fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::strtoul(value, nullptr, 10) : fallback;
}

std::string RandomBytes(std::mt19937& random, size_t count)
{
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

std::string ValidFrames(std::mt19937& random)
{
    if (random() % 2)
        return LoopbackServer::Frame(RandomBytes(random, 1 + random() % 3000));
    std::string frames;
    for (unsigned n = 1 + random() % 40; n > 0; --n)
        frames += LoopbackServer::Frame(RandomBytes(random, 1 + random() % 16));
    return frames;
}

// One burst of what a broken or hostile server may send.
std::string HostileBytes(std::mt19937& random)
{
    switch (random() % 4)
    {
    case 0:   // a length field alone, any value
        return RandomBytes(random, 2);
    case 1:   // a frame longer than any buffer of the client
        return LoopbackServer::Frame(RandomBytes(random, 0x3000 + random() % 0x2000));
    case 2:
        return RandomBytes(random, 1 + random() % 64);
    default:  // more than a small frame buffer holds at once
        return std::string(5000, '\x10');
    }
}

std::string RandomGreeting(std::mt19937& random)
{
    switch (random() % 10)
    {
    case 0:
        return LoopbackServer::Hello(static_cast<unsigned char>(random()));
    case 1:
        return "";
    case 2:
        return LoopbackServer::Hello().substr(0, random() % 34);
    case 3:
        return LoopbackServer::Hello() + HostileBytes(random);
    default:
        return LoopbackServer::Hello() + ValidFrames(random);
    }
}

// The peer's side: on each new connection, bursts cut at random points, then a close or a reset
// or nothing; what the client sends is read and dropped.
void RunHostilePeer(LoopbackServer& server, unsigned seed, const std::atomic<bool>& stop)
{
    std::mt19937 random(seed);
    int served = 0;
    while (!stop)
    {
        server.SetGreeting(RandomGreeting(random));
        if (!server.WaitForConnections(served + 1, 50))
            continue;
        served = server.Connections();
        // Some connections stay clean, some turn hostile at once.
        const unsigned hostility = random() % 3 == 0 ? 0 : 1 + random() % 20;
        for (unsigned bursts = random() % 100; bursts > 0 && !stop; --bursts)
        {
            std::string bytes = hostility && random() % hostility == 0 ? HostileBytes(random) : ValidFrames(random);
            size_t at = 0;
            while (at < bytes.size())
            {
                size_t piece = 1 + random() % bytes.size();
                if (!server.Send(bytes.substr(at, piece)))
                    break;
                at += piece;
            }
            server.ReceiveSome(random() % 3);
        }
        switch (random() % 3)
        {
        case 0:
            server.ClosePeer(false);
            break;
        case 1:
            server.ClosePeer(true);
            break;
        default:
            break;
        }
    }
}

// The peer runs until the test ends, however it ends.
class PeerThread
{
public:
    PeerThread(LoopbackServer& server, unsigned seed) : m_thread(RunHostilePeer, std::ref(server), seed, std::cref(m_stop))
    {
    }
    ~PeerThread()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread       m_thread;
};

// Each 257 answers one 256 before it.
void ExpectEventsInOrder(const std::vector<unsigned int>& events)
{
    for (size_t i = 0; i < events.size(); ++i)
        ASSERT_EQ(i % 2 == 0 ? CLIENT_EVENT_CONNECTED : CLIENT_EVENT_CLOSED, events[i]) << "event " << i;
}
}

TEST(NetworkFuzz, AHostilePeerNeverBreaksTheClient)
{
    const unsigned long seconds = EnvironmentNumber("TQ_NET_FUZZ_SECONDS", 30);
    const unsigned seed = static_cast<unsigned>(EnvironmentNumber("TQ_NET_FUZZ_SEED", GetTickCount()));
    std::printf("fuzzing the network client for %lu s, seed %u (TQ_NET_FUZZ_SEED sets it)\n", seconds, seed);

    // A silent or half hello must not hold the client for the default 5 s.
    tq::TimeoutsFile timeouts("HandshakeTimeoutMs=200\r\n");

    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
    LoopbackServer server;
    auto peer = std::make_unique<PeerThread>(server, seed);

    std::mt19937 random(seed ^ 0x5EED);
    const unsigned long long bufferSizes[] = {0, 4096, 0x10000};
    unsigned long packets = 0, links = 0, connects = 0;
    while (Clock::now() < deadline && !testing::Test::HasFatalFailure())
    {
        const unsigned long long bufferSize = bufferSizes[random() % 3];
        const size_t longestPacket = (bufferSize ? bufferSize : 0x3000) - 2;
        auto link = std::make_unique<TestLink>(bufferSize);
        ++links;
        for (unsigned steps = 1 + random() % 2000; steps > 0 && Clock::now() < deadline; --steps)
        {
            const bool connected = link->events.Count(CLIENT_EVENT_CONNECTED) > link->events.Count(CLIENT_EVENT_CLOSED);
            switch (random() % 8)
            {
            case 0:
                if (!connected && link.get()->Connect(server.Port()) == S_OK)
                    ++connects;
                break;
            case 1:
            {
                const std::string payload = RandomBytes(random, random() % 3100);
                const unsigned int length = static_cast<unsigned int>(payload.size());
                HRESULT result = (*link)->SendPacket(payload.data(), &length);
                if (length == 0 || length > CLIENT_MAX_PAYLOAD)
                    ASSERT_EQ(E_INVALIDARG, result) << length;
                else
                    ASSERT_TRUE(result == S_OK || result == E_FAIL) << length;
                break;
            }
            case 2:
                if (random() % 50 == 0)
                    (*link)->Disconnect();
                break;
            default:
            {
                unsigned int length = 0;
                const void* packet = (*link)->GetPacket(&length);
                ASSERT_EQ(packet == nullptr, length == 0);
                ASSERT_LE(length, longestPacket);
                packets += packet != nullptr;
                if (!packet)
                    Sleep(0);
                break;
            }
            }
        }
        ASSERT_EQ(S_OK, (*link)->Cleanup());
        ExpectEventsInOrder(link->events.Events());
    }
    peer.reset();
    std::printf("%lu links, %lu connects, %lu packets taken\n", links, connects, packets);
    EXPECT_GT(connects, 0u);
}
