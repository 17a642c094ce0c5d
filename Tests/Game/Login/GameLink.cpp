/*
 * Plays a game client over a blocking loopback socket. Messages travel in frames led by a two-byte
 * little-endian length that counts itself: Send adds it, Next takes it off. Next and the
 * constructor both draw on Read, which fills an exact number of bytes or fails. What Next reads
 * but does not want goes into m_kept, so a test may ask for messages in another order than they
 * came. The fixture starts Winsock before a test makes its links.
 */
#include "GameLink.h"

#include <cstring>

#include "MessageBuilder.h"

namespace tq
{
std::uint32_t U32At(const std::string& message, size_t at)
{
    if (message.size() < at + 4)
        return 0xFFFFFFFF;
    std::uint32_t value = 0;
    std::memcpy(&value, message.data() + at, sizeof value);
    return value;
}

GameLink::GameLink(unsigned short port, const std::string& ticket)
{
    m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Read's recv gives up after five silent seconds, so Next comes back empty instead of hanging
    // the test.
    const DWORD timeoutMs = 5000;
    setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs), sizeof timeoutMs);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string hello;
    // Each step runs only when the one before worked. The hello is 34 raw bytes, read without
    // looking at a length; the identification is 1 id byte, 32 of text and the ticket, 49 bytes
    // with a ticket of 16.
    m_bReady = connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && Read(34, hello) &&
               Send(MessageBuilder(66).Text("test", 32).Raw(ticket).Bytes());
}

GameLink::~GameLink()
{
    closesocket(m_socket);
}

bool GameLink::Send(const std::string& message)
{
    const std::uint16_t length = static_cast<std::uint16_t>(message.size() + 2);
    std::string frame(reinterpret_cast<const char*>(&length), 2);
    frame += message;
    return send(m_socket, frame.data(), static_cast<int>(frame.size()), 0) == static_cast<int>(frame.size());
}

std::string GameLink::Next(unsigned id, const std::function<bool(const std::string&)>& check)
{
    auto takes = [&](const std::string& m) {
        return !m.empty() && static_cast<unsigned char>(m[0]) == id && (!check || check(m));
    };
    // Kept messages are searched first, oldest first, so messages of one id keep their order of
    // arrival.
    for (auto kept = m_kept.begin(); kept != m_kept.end(); ++kept)
        if (takes(*kept))
        {
            const std::string message = *kept;
            m_kept.erase(kept);
            return message;
        }
    std::string length, message;
    while (Read(2, length) &&
           Read(static_cast<unsigned char>(length[0]) + 256u * static_cast<unsigned char>(length[1]) - 2, message))
    {
        if (takes(message))
            return message;
        m_kept.push_back(message);
    }
    return "";
}

bool GameLink::Read(size_t count, std::string& out)
{
    out.assign(count, '\0');
    // TCP may hand over a message in pieces, so recv goes on until count bytes are in; 0 is a
    // closed connection, a negative result an error or the timeout.
    for (size_t got = 0; got < count;)
    {
        const int n = recv(m_socket, &out[got], static_cast<int>(count - got), 0);
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

void GameLinksTest::SetUp()
{
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
    ASSERT_TRUE(servers.Started()) << "the demo servers did not start";
}

void GameLinksTest::TearDown()
{
    WSACleanup();
}

GameLink* GameLinksTest::Enter(const std::string& account, const std::string& role)
{
    EXPECT_EQ("", servers.Run("ticket " + account + " " + role));
    // The ticket is known only from the servers' log, so its line is awaited before it is parsed.
    const std::string ticket = ScriptedServers::HexField(servers.WaitFor("ticket account=\"" + account), "ticket");
    GameLink* link = new GameLink(servers.GamePort(), ticket);
    EXPECT_TRUE(link->Ready());
    return link;
}

std::uint32_t GameLinksTest::PlayerServerId(int link)
{
    const std::string own = "game " + std::to_string(link) + " sent 76 npc-sync own";
    EXPECT_TRUE(servers.Saw(own));
    for (const std::string& line : servers.Log())
        if (line.find(own) != std::string::npos)
            return static_cast<std::uint32_t>(std::stoul(ScriptedServers::Field(line, "id")));
    return 0;
}
}
