/*
 * Runs client links against loopback servers in the same process and checks connecting, framing,
 * sending, closing and time-outs. A test sends raw bytes or frames from the server, takes packets
 * through the link, and compares the recorded events, the close reason and the error code. A frame
 * starts with two bytes of length, low byte first, that count themselves too. Events may come from
 * the link's socket thread, so a test waits for the one it needs before it goes on. A time-outs
 * file is set up before the link that reads it and outlives that link.
 */
#include "LinkHarness.h"
#include "LoopbackServer.h"

#include "ClientDiagnostics.h"
#include "OutputCapture.h"
#include "TestSupport.h"

#include <windows.h>

using tq::Bytes;
using tq::LoopbackServer;
using tq::TestLink;

namespace
{
unsigned long Milliseconds(std::chrono::steady_clock::time_point since)
{
    return static_cast<unsigned long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

// A link connected to its own loopback server.
class ConnectedLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK, link.Connect(server.Port()));
        // A failed ASSERT in SetUp keeps the test body from running, so each body may take the
        // connection and its first event as given.
        ASSERT_TRUE(link.events.WaitFor(CLIENT_EVENT_CONNECTED, 1));
    }

    // Members are destroyed in reverse order: the link is cleaned up while its server still
    // exists.
    LoopbackServer server;
    TestLink       link;
};
}

TEST(NetworkFactory, HandsOutOnlyItsOwnInterfaces)
{
    // A pointer that is not null, so that the null below shows the failed call cleared it.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, CreateClientFactory(IID_IClient, &object));
    EXPECT_EQ(nullptr, object);

    IClientFactory* factory = nullptr;
    ASSERT_EQ(S_OK, CreateClientFactory(IID_IClientFactory, reinterpret_cast<void**>(&factory)));
    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, factory->CreateClient(IID_IClientFactory, &object));
    EXPECT_EQ(nullptr, object);
    ASSERT_EQ(S_OK, factory->QueryInterface(IID_IUnknown, &object));
    EXPECT_EQ(1u, static_cast<IUnknown*>(object)->Release());

    IClient* link = nullptr;
    ASSERT_EQ(S_OK, factory->CreateClient(IID_IClient, reinterpret_cast<void**>(&link)));
    // The factory's last reference goes here while its link is used on: the link must not depend
    // on it.
    EXPECT_EQ(0u, factory->Release());
    EXPECT_EQ(E_NOINTERFACE, link->QueryInterface(IID_IClientFactory, &object));
    EXPECT_EQ(nullptr, object);
    // The link's reference count from here: 2 after QueryInterface, then 1, 2, 1 and 0.
    ASSERT_EQ(S_OK, link->QueryInterface(IID_IClient, &object));
    EXPECT_EQ(1u, link->Release());
    EXPECT_EQ(2u, link->AddRef());
    EXPECT_EQ(1u, link->Release());
    EXPECT_EQ(0u, link->Release());
}

TEST(NetworkLink, StartsItsSocketThreadOnce)
{
    TestLink link;
    // The constructor of TestLink has already started it.
    EXPECT_EQ(E_FAIL, link->Startup());
}

TEST(NetworkConnect, AValidHelloConnectsAndFramesRightBehindItArrive)
{
    // Hello and frame go out as one greeting, so the frame's bytes may come in the same read as
    // the hello and must not be lost with it.
    LoopbackServer server(LoopbackServer::Hello() + LoopbackServer::Frame("AB"));
    TestLink link;
    ASSERT_EQ(S_OK, link.Connect(server.Port()));
    EXPECT_TRUE(link.events.WaitFor(CLIENT_EVENT_CONNECTED, 1));
    EXPECT_EQ("AB", link.WaitForPacket());
    EXPECT_EQ(std::vector<unsigned int>{CLIENT_EVENT_CONNECTED}, link.events.Events());
}

TEST(NetworkConnect, AWrongHelloFailsTheConnect)
{
    struct Case
    {
        const char* what;
        std::string hello;
    } cases[] = {
        {"third byte 0x21", LoopbackServer::Hello(0x21)},
        {"fourth byte not 0", [] { std::string h = LoopbackServer::Hello(); h[3] = 1; return h; }()},
        {"length 33", [] { std::string h = LoopbackServer::Hello(); h[0] = 33; return h; }()},
        {"length with a high byte", [] { std::string h = LoopbackServer::Hello(); h[1] = 1; return h; }()},
    };
    for (const Case& c : cases)
    {
        // A new server and link for each case, since a link holds back its next attempt for a
        // while after a failed connect to the same server.
        LoopbackServer server(c.hello);
        TestLink link;
        EXPECT_EQ(E_FAIL, link.Connect(server.Port())) << c.what;
        EXPECT_EQ("connect_or_handshake_failed", link.CloseReason()) << c.what;
        // A connect that fails reports neither CONNECTED nor CLOSED; the owner learns of it from
        // the result.
        EXPECT_TRUE(link.events.Events().empty()) << c.what;
        EXPECT_TRUE(server.WaitForClientClose()) << c.what;
    }
}

TEST(NetworkConnect, AHostThatIsNotADottedNumberIsNeverLookedUp)
{
    LoopbackServer server;
    // "localhost" could reach this server if it were looked up, so the count of 0 connections
    // below shows that it was not. "127.0.0" has one part too few and "127.0.0.1.5" one too many.
    for (const char* host : {"localhost", "127.0.0", "127.0.0.1.5", ""})
    {
        TestLink link;
        EXPECT_EQ(E_FAIL, link.Connect(server.Port(), host)) << host;
        EXPECT_EQ("connect_or_handshake_failed", link.CloseReason()) << host;
    }
    EXPECT_EQ(0, server.Connections());
}

TEST(NetworkConnect, ASilentServerFailsAfterTheHandshakeTimeout)
{
    tq::TimeoutsFile timeouts("HandshakeTimeoutMs=100\r\n");
    LoopbackServer server("");
    TestLink link;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(E_FAIL, link.Connect(server.Port()));
    const unsigned long took = Milliseconds(start);

    // 10 ms are allowed for coarse timers. The upper limit lies well under the default of 5 s, so
    // staying below it means the file was read.
    EXPECT_GE(took, 90u);
    EXPECT_LT(took, 2500u) << "the 100 ms time-out of the file was not used";
    EXPECT_EQ("connect_or_handshake_failed", link.CloseReason());
    EXPECT_EQ(WSAETIMEDOUT, link.CloseError());
    EXPECT_TRUE(server.WaitForClientClose());
}

TEST(NetworkConnect, FailedConnectsAreSpacedUntilTheServerChanges)
{
    LoopbackServer server(LoopbackServer::Hello(0x21));
    TestLink link;
    EXPECT_EQ(E_FAIL, link.Connect(server.Port()));
    ASSERT_EQ(1, server.Connections());

    // 100 ms later the first 250 ms of spacing have not gone: no connection is even tried, though
    // the server would now let it in.
    Sleep(100);
    server.SetGreeting(LoopbackServer::Hello());
    EXPECT_EQ(E_FAIL, link.Connect(server.Port()));
    EXPECT_EQ(1, server.Connections());

    // Another server is tried at once.
    LoopbackServer other;
    // Same host, another port: that alone counts as a different server.
    EXPECT_EQ(S_OK, link.Connect(other.Port()));
    EXPECT_EQ(1, other.Connections());
}

TEST_F(ConnectedLink, AFrameInTheStreamBecomesOnePacket)
{
    ASSERT_TRUE(server.Send(Bytes({0x05, 0x00, 0x41, 0x42, 0x43})));
    EXPECT_EQ("ABC", link.WaitForPacket());
    unsigned int length = 99;
    EXPECT_EQ(nullptr, link->GetPacket(&length));
    EXPECT_EQ(0u, length);
}

TEST_F(ConnectedLink, AFrameShorterThanThreeBytesClosesTheLink)
{
    // Length 2 covers the length field alone; a frame needs at least one byte of payload.
    ASSERT_TRUE(server.Send(Bytes({0x02, 0x00})));
    EXPECT_TRUE(link.TakeUntilClosed());
    EXPECT_EQ("invalid_frame", link.CloseReason());
    EXPECT_EQ((std::vector<unsigned int>{CLIENT_EVENT_CONNECTED, CLIENT_EVENT_CLOSED}), link.events.Events());
    EXPECT_TRUE(server.WaitForClientClose());
}

TEST_F(ConnectedLink, TheDiagnosticsNameWhyTheClientClosedALink)
{
    tq::Restore<bool> diagnostics(g_bDiagnostics);
    g_bDiagnostics = true;
    std::string log;
    {
        OutputCapture output(1);
        ASSERT_TRUE(server.Send(Bytes({0x02, 0x00})));
        EXPECT_TRUE(link.TakeUntilClosed());
        LoopbackServer refusing(LoopbackServer::Hello(0x21));
        TestLink other;
        EXPECT_EQ(E_FAIL, other.Connect(refusing.Port()));
        log = output.Text();
    }
    const std::string server = "127.0.0.1:" + std::to_string(this->server.Port());
    // Error 0, because the link was closed over the frame's length and no socket call failed.
    EXPECT_NE(std::string::npos, log.find("Link " + server + " closed: invalid_frame (error 0)")) << log;
    EXPECT_NE(std::string::npos, log.find("closed: connect_or_handshake_failed")) << log;
}

TEST_F(ConnectedLink, FramesTooLongForTheBuffersCloseTheLink)
{
    // The frame buffers of a link are 0x3000 bytes unless the factory was told otherwise.
    int closes = 0;
    for (unsigned int length : {0x3001u, 0xFFFFu})
    {
        // Only the length is sent, as 01 30 for 0x3001: the link closes on the number without
        // waiting for a payload.
        ASSERT_TRUE(server.Send(Bytes({static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8)})));
        // The log keeps the events of earlier rounds, so the second round waits for a total of 2
        // closes.
        EXPECT_TRUE(link.TakeUntilClosed(++closes)) << length;
        EXPECT_EQ("invalid_frame", link.CloseReason()) << length;
        // A link closed over a bad frame may connect again at once; the spacing follows failed
        // connects.
        ASSERT_EQ(S_OK, link.Connect(server.Port()));
    }
}

TEST_F(ConnectedLink, AFrameSplitOverTwoReadsComesOutWhole)
{
    const std::string whole = LoopbackServer::Frame("first") + LoopbackServer::Frame("second half");
    // The frames take 7 and 13 bytes. The cut at 16 leaves the second with its length and "second
    // ", and without "half".
    const size_t cut = whole.size() - 4;
    ASSERT_TRUE(server.Send(whole.substr(0, cut)));
    EXPECT_EQ("first", link.WaitForPacket());
    EXPECT_EQ("", link.WaitForPacket(100)) << "a frame came out before its last bytes arrived";
    ASSERT_TRUE(server.Send(whole.substr(cut)));
    EXPECT_EQ("second half", link.WaitForPacket());
}

TEST_F(ConnectedLink, TwoFramesInOneReadComeOutOfTwoCalls)
{
    ASSERT_TRUE(server.Send(LoopbackServer::Frame("one") + LoopbackServer::Frame("two")));
    EXPECT_EQ("one", link.WaitForPacket());
    unsigned int length = 0;
    // No waiting here: the second frame came with the first and must be ready for the next call.
    const char* packet = static_cast<const char*>(link->GetPacket(&length));
    ASSERT_NE(nullptr, packet);
    EXPECT_EQ("two", std::string(packet, length));
    EXPECT_EQ(nullptr, link->GetPacket(&length));
}

TEST_F(ConnectedLink, SendsPayloadsThatFitOneSocketBuffer)
{
    std::string payload(3070, '\0');
    // Seven is odd, so 256 bytes in a row are all different and a lost or moved byte shows.
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>(i * 7);
    unsigned int length = 3070;
    EXPECT_EQ(S_OK, link->SendPacket(payload.data(), &length));
    EXPECT_EQ(LoopbackServer::Frame(payload), server.Receive(3072));

    // One byte too many, no payload, no data, and a length that would wrap: 0xFFFE + 2 is 0x10000,
    // which is 0 in two bytes.
    struct Refused
    {
        const void*  data;
        unsigned int length;
    } refused[] = {{payload.data(), 3071}, {payload.data(), 0}, {nullptr, 5}, {payload.data(), 0xFFFE}};
    for (const Refused& r : refused)
        EXPECT_EQ(E_INVALIDARG, link->SendPacket(r.data, &r.length)) << r.length;

    // Nothing of the refused ones went out: the next bytes are the next good frame's.
    length = 1;
    EXPECT_EQ(S_OK, link->SendPacket("Z", &length));
    EXPECT_EQ(LoopbackServer::Frame("Z"), server.Receive(3));
}

TEST(NetworkSend, AFrameWithoutRoomFailsAtTheSendTimeoutTheFileHasThen)
{
    // The peer never reads, so the socket's buffers fill and a send has to wait for room. The
    // limit is the file's at the send, not at the connect.
    tq::TimeoutsFile timeouts("SendTimeoutMs=60000\r\n");
    LoopbackServer server;
    TestLink link;
    ASSERT_EQ(S_OK, link.Connect(server.Port()));
    timeouts.Rewrite("SendTimeoutMs=200\r\n");
    const std::string payload(3070, 's');
    const unsigned int length = 3070;
    const auto start = std::chrono::steady_clock::now();
    HRESULT sent = S_OK;
    // The count ends the loop even when no send ever fails; 100000 frames are about 307 MB.
    for (int frames = 0; frames < 100000 && sent == S_OK; ++frames)
        sent = link->SendPacket(payload.data(), &length);
    EXPECT_EQ(E_FAIL, sent);
    EXPECT_EQ("send_failed", link.CloseReason());
    EXPECT_EQ(WSAETIMEDOUT, link.CloseError());
    EXPECT_LT(Milliseconds(start), 30000ul) << "the send waited for the limit the file had at the connect";
    EXPECT_TRUE(link.events.WaitFor(CLIENT_EVENT_CLOSED, 1));
}

TEST_F(ConnectedLink, AGracefulCloseOfThePeerGivesOneClosedEvent)
{
    server.ClosePeer();
    ASSERT_TRUE(link.events.WaitFor(CLIENT_EVENT_CLOSED, 1));
    EXPECT_EQ(S_OK, link->Disconnect());
    unsigned int length = 1;
    // The arguments are good, so the failure is E_FAIL for the missing connection and not
    // E_INVALIDARG.
    EXPECT_EQ(E_FAIL, link->SendPacket("Z", &length));
    EXPECT_EQ(S_OK, link->Cleanup());
    // Neither Disconnect nor Cleanup on a closed link adds a second CLOSED.
    EXPECT_EQ((std::vector<unsigned int>{CLIENT_EVENT_CONNECTED, CLIENT_EVENT_CLOSED}), link.events.Events());
}

TEST_F(ConnectedLink, TheLastFramesBeforeAPeerCloseAreKept)
{
    std::string frames;
    // 100 frames of 100 bytes are 10000 bytes, below the 0x3000 (12288) of the frame buffer, so
    // all fit before any is taken. The changing letter shows a lost or swapped frame.
    for (int i = 0; i < 100; ++i)
        frames += LoopbackServer::Frame(std::string(98, static_cast<char>('a' + i % 26)));
    ASSERT_TRUE(server.Send(frames));
    server.ClosePeer();
    ASSERT_TRUE(link.events.WaitFor(CLIENT_EVENT_CLOSED, 1));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(std::string(98, static_cast<char>('a' + i % 26)), link.WaitForPacket(100)) << i;
}

TEST_F(ConnectedLink, AResetByThePeerClosesTheLink)
{
    server.ClosePeer(true);
    ASSERT_TRUE(link.events.WaitFor(CLIENT_EVENT_CLOSED, 1));
    EXPECT_EQ(1, link.events.Count(CLIENT_EVENT_CLOSED));
    // Which of the three it is depends on how the client first notices the reset.
    const std::string reason = link.CloseReason();
    EXPECT_TRUE(reason == "network_event" || reason == "recv_error" || reason == "peer_eof") << reason;
}

TEST_F(ConnectedLink, DisconnectAndReconnectStartWithEmptyFrameBuffers)
{
    // Half a frame is waiting when the owner disconnects.
    ASSERT_TRUE(server.Send(Bytes({0x09, 0x00, 'o', 'l', 'd'})));
    EXPECT_EQ("", link.WaitForPacket(100));
    EXPECT_EQ(S_OK, link->Disconnect());
    EXPECT_EQ("requested", link.CloseReason());
    EXPECT_TRUE(server.WaitForClientClose());

    // The old frame lacked 4 of its 9 bytes. Left in the buffer, it would swallow 05 00 'n' 'e' of
    // the next one, and "new" would not come out.
    ASSERT_EQ(S_OK, link.Connect(server.Port()));
    ASSERT_TRUE(server.Send(LoopbackServer::Frame("new")));
    EXPECT_EQ("new", link.WaitForPacket());
    EXPECT_EQ((std::vector<unsigned int>{CLIENT_EVENT_CONNECTED, CLIENT_EVENT_CLOSED, CLIENT_EVENT_CONNECTED}),
              link.events.Events());
}

TEST_F(ConnectedLink, CleanupEndsTheLinkForGood)
{
    EXPECT_EQ(S_OK, link->Cleanup());
    EXPECT_TRUE(link.events.WaitFor(CLIENT_EVENT_CLOSED, 1));
    // Refused without reaching the server, which still counts only the fixture's own connection.
    EXPECT_EQ(E_FAIL, link.Connect(server.Port()));
    EXPECT_EQ(1, server.Connections());
}

TEST(NetworkConnect, CleanupStopsAConnectRunningOnAnotherThread)
{
    // The server never greets, and the link would wait a minute for its hello.
    tq::TimeoutsFile timeouts("HandshakeTimeoutMs=60000\r\n");
    LoopbackServer server("");
    TestLink link;
    HRESULT connected = S_OK;
    std::thread connecting([&] { connected = link.Connect(server.Port()); });
    // Makes sure the connect is under way and waiting for the hello before Cleanup runs.
    ASSERT_TRUE(server.WaitForConnections(1));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(S_OK, link->Cleanup());
    connecting.join();
    EXPECT_LT(Milliseconds(start), 30000ul) << "the clean-up waited for the hello instead of stopping the connect";
    EXPECT_EQ(E_FAIL, connected);
    EXPECT_EQ(0, link.events.Count(CLIENT_EVENT_CONNECTED));
}

TEST(NetworkReceive, AReadThatDoesNotFitClosesTheLinkAndHandsNothingOn)
{
    // Frame buffers of 4096 bytes, and nobody takes frames: the reads of three 2000-byte frames
    // cannot all be kept.
    LoopbackServer server;
    TestLink link(4096);
    ASSERT_EQ(S_OK, link.Connect(server.Port()));
    std::string frames;
    // Each frame has 2000 bytes: two fit in 4096, three with 6000 do not.
    for (char c : {'x', 'y', 'z'})
        frames += LoopbackServer::Frame(std::string(1998, c));
    ASSERT_TRUE(server.Send(frames));

    ASSERT_TRUE(link.events.WaitFor(CLIENT_EVENT_CLOSED, 1));
    EXPECT_EQ("receive_overflow", link.CloseReason());
    unsigned int length = 99;
    // Unlike after a close by the peer, frames that did fit are not handed on either.
    EXPECT_EQ(nullptr, link->GetPacket(&length));
    EXPECT_EQ(0u, length);
    EXPECT_TRUE(server.WaitForClientClose());
}

TEST(NetworkReceive, FramesFillTheWholeBufferOfTheFactorysSize)
{
    LoopbackServer server;
    TestLink link(4096);
    ASSERT_EQ(S_OK, link.Connect(server.Port()));
    const std::string payload(4094, 'q');
    ASSERT_TRUE(server.Send(LoopbackServer::Frame(payload)));
    EXPECT_EQ(payload, link.WaitForPacket());
    EXPECT_EQ(0, link.events.Count(CLIENT_EVENT_CLOSED));
}

TEST(NetworkReceive, FramesKeepPassingASmallBufferWhileEarlierOnesAreTaken)
{
    // Frame buffers of 4096 bytes: once the first frame is taken, the rest of the second and the
    // whole third fit only where the taken frame was.
    LoopbackServer server;
    TestLink link(4096);
    ASSERT_EQ(S_OK, link.Connect(server.Port()));
    const std::string x(1998, 'x'), y(1998, 'y'), z(1998, 'z');
    const std::string second = LoopbackServer::Frame(y);
    // 3000 bytes now. Taking x frees 2000, so 1000 remain, and the 3000 of the next send make 4000
    // of 4096; they fit only because the freed space is used again.
    ASSERT_TRUE(server.Send(LoopbackServer::Frame(x) + second.substr(0, 1000)));
    EXPECT_EQ(x, link.WaitForPacket());
    ASSERT_TRUE(server.Send(second.substr(1000) + LoopbackServer::Frame(z)));
    EXPECT_EQ(y, link.WaitForPacket());
    EXPECT_EQ(z, link.WaitForPacket());
    EXPECT_EQ(0, link.events.Count(CLIENT_EVENT_CLOSED)) << link.CloseReason();
}
