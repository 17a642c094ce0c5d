/*
 * Measures how many frames per second make the round trip through a link and through a plain
 * blocking socket, then prints both rates and their ratio. The test owns the server and an echo
 * thread that returns whatever bytes arrive, and the two measurements use that server's port one
 * after the other. Each measurement returns 0 when sending or receiving fails, which the closing
 * expectations turn into a failed test. No minimum speed is demanded.
 */
#include "LinkHarness.h"
#include "LoopbackServer.h"

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstdio>

using tq::LoopbackServer;
using tq::TestLink;

// Figures only: frames of 100 bytes sent and echoed back over loopback through a link, beside a
// plain blocking socket exchanging the same bytes with the same echo server in the same run.
namespace
{
const int    kFrames = 100000;
const size_t kPayload = 100;
const int    kInFlight = 200;   // frames sent and not yet back, the same for both

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double LinkFramesPerSecond(unsigned short port)
{
    TestLink link(0x180000);
    EXPECT_EQ(S_OK, link.Connect(port));
    const std::string payload(kPayload, 'p');
    const unsigned int length = kPayload;
    int sent = 0, received = 0;
    const Clock::time_point start = Clock::now();
    while (received < kFrames)
    {
        // Tops up the window before reading: with 350 frames back, sending goes on until 550 have
        // gone out.
        while (sent < kFrames && sent - received < kInFlight)
        {
            if (link->SendPacket(payload.data(), &length) != S_OK)
                return 0;
            ++sent;
        }
        unsigned int got = 0;
        // The closed event is looked at only when no packet is waiting, so frames that arrived
        // before a close still count.
        if (link->GetPacket(&got))
        {
            if (got != kPayload)
                return 0;
            ++received;
        }
        else if (link.events.Count(CLIENT_EVENT_CLOSED))
            return 0;
        else
            Sleep(1);
    }
    return kFrames / Seconds(start);
}

double PlainFramesPerSecond(unsigned short port)
{
    SOCKET plain = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    char bytes[65536];
    // The server's first 34 bytes are taken off the stream before timing starts; left there, they
    // would be counted as echoed frame bytes.
    if (connect(plain, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        recv(plain, bytes, 34, MSG_WAITALL) != 34)
        return 0;
    const std::string frame = LoopbackServer::Frame(std::string(kPayload, 'p'));
    const long long total = static_cast<long long>(kFrames) * frame.size();
    long long back = 0;
    int sent = 0;
    const Clock::time_point start = Clock::now();
    while (back < total)
    {
        // Only whole frames count as returned, since the integer division drops a partly received
        // one.
        while (sent < kFrames && sent - back / static_cast<long long>(frame.size()) < kInFlight)
        {
            if (send(plain, frame.data(), int(frame.size()), 0) != int(frame.size()))
                return 0;
            ++sent;
        }
        // A stream read may end inside a frame or span several, so progress is kept in bytes.
        int count = recv(plain, bytes, sizeof(bytes), 0);
        if (count <= 0)
            return 0;
        back += count;
    }
    const double rate = kFrames / Seconds(start);
    closesocket(plain);
    return rate;
}
}

TEST(NetworkSpeed, FramesPerSecondBesideAPlainSocketEcho)
{
    LoopbackServer server;
    std::atomic<bool> stop{false};
    std::thread echo([&] {
        while (!stop)
        {
            std::string bytes = server.ReceiveSome(20);
            if (!bytes.empty())
                server.Send(bytes);
        }
    });
    const double link = LinkFramesPerSecond(server.Port());
    const double plain = PlainFramesPerSecond(server.Port());
    // The flag has to be set before the join, as the echo loop ends only when it sees it.
    stop = true;
    echo.join();

    std::printf("%d frames of %zu bytes, echoed over loopback (%d-bit)\n", kFrames, kPayload, int(sizeof(void*) * 8));
    std::printf("  IClient link          %10.0f frames/s\n", link);
    std::printf("  plain socket echo     %10.0f frames/s\n", plain);
    std::printf("ratio IClient echo / plain socket echo: %.3f\n", plain > 0 ? link / plain : 0.0);
    EXPECT_GT(link, 0.0);
    EXPECT_GT(plain, 0.0);
}
