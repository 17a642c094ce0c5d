// The demo game server's stall between two players: the keeper prices a thing and opens the
// stall, the other player of the map views it and buys from it. Each player is a bare link of the
// test that identifies with a ticket of the servers' script and reads the messages it is sent.
#include <gtest/gtest.h>
#include <winsock2.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <string>

#include "MessageBuilder.h"
#include "ScriptedServers.h"

namespace
{
using tq::MessageBuilder;
using tq::ScriptedServers;

const unsigned kKeeperThing = 0;   // the keeper's only thing, in the bag's first cell

std::uint32_t U32(const std::string& message, size_t at)
{
    if (message.size() < at + 4)
        return 0xFFFFFFFF;
    std::uint32_t value = 0;
    std::memcpy(&value, message.data() + at, sizeof value);
    return value;
}

// One client's game link: the hello read, the identification sent, then the frames it is sent.
class GameLink
{
public:
    GameLink(unsigned short port, const std::string& ticket)
    {
        m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        const DWORD timeoutMs = 5000;
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs), sizeof timeoutMs);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::string hello;
        m_bReady = connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                   Read(34, hello) && Send(MessageBuilder(66).Text("test", 32).Raw(ticket).Bytes());
    }
    ~GameLink() { closesocket(m_socket); }
    GameLink(const GameLink&) = delete;
    GameLink& operator=(const GameLink&) = delete;

    bool Ready() const { return m_bReady; }
    bool Send(const std::string& message)
    {
        const std::uint16_t length = static_cast<std::uint16_t>(message.size() + 2);
        std::string frame(reinterpret_cast<const char*>(&length), 2);
        frame += message;
        return send(m_socket, frame.data(), static_cast<int>(frame.size()), 0) == static_cast<int>(frame.size());
    }
    // The first message of the id (that the check takes) sent so far or in time, keeping the
    // others for later calls; empty when none came.
    std::string Next(unsigned id, const std::function<bool(const std::string&)>& check = nullptr)
    {
        auto takes = [&](const std::string& m) {
            return !m.empty() && static_cast<unsigned char>(m[0]) == id && (!check || check(m));
        };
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
    // Forgets what was sent so far.
    void Drop() { m_kept.clear(); }

private:
    bool Read(size_t count, std::string& out)
    {
        out.assign(count, '\0');
        for (size_t got = 0; got < count;)
        {
            const int n = recv(m_socket, &out[got], static_cast<int>(count - got), 0);
            if (n <= 0)
                return false;
            got += static_cast<size_t>(n);
        }
        return true;
    }

    SOCKET m_socket;
    bool m_bReady = false;
    std::deque<std::string> m_kept;
};

class StallRelay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WSADATA data;
        ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
        ASSERT_TRUE(servers.Started()) << "the demo servers did not start";
        ASSERT_EQ("", servers.Run("account kim 0\nrole kim Kim money=100\n"
                                  "item Kim bag=0,0 genre=0 detail=0 particular=0 level=1\n"
                                  "account lan 0\nrole lan Lan money=5000"));
        keeper = Enter("kim", "Kim");
        const std::string thing = keeper->Next(111);
        ASSERT_EQ(195u, thing.size());
        thingId = U32(thing, 17);
        ASSERT_NE("", keeper->Next(67));
        keeper->Drop();
        buyer = Enter("lan", "Lan");
        // The buyer has seen the keeper as it entered: what follows is the stall's.
        ASSERT_NE("", buyer->Next(67));
        buyer->Drop();
        ASSERT_TRUE(servers.Saw("game 1 sent 76 npc-sync own"));
        for (const std::string& line : servers.Log())
            if (line.find("game 1 sent 76 npc-sync own") != std::string::npos)
                keeperId = static_cast<std::uint32_t>(std::stoul(ScriptedServers::Field(line, "id")));
    }
    void TearDown() override
    {
        delete buyer;
        delete keeper;
        WSACleanup();
    }

    GameLink* Enter(const std::string& account, const std::string& role)
    {
        EXPECT_EQ("", servers.Run("ticket " + account + " " + role));
        const std::string ticket = ScriptedServers::HexField(servers.WaitFor("ticket account=\"" + account), "ticket");
        GameLink* link = new GameLink(servers.GamePort(), ticket);
        EXPECT_TRUE(link->Ready());
        return link;
    }
    static std::string Price(std::uint32_t id, std::int32_t price) { return MessageBuilder(119).U32(id).I32(price).Bytes(); }
    static std::string Name(const std::string& name) { return MessageBuilder(120).Text(name, 32).Bytes(); }
    std::string View() const { return MessageBuilder(121).U32(keeperId).Bytes(); }
    std::string Buy(std::uint32_t id, unsigned x) const { return MessageBuilder(122).U32(id).U32(keeperId).U8(3).U8(x).U8(0).Bytes(); }
    // The keeper prices its thing and opens its stall; the buyer sees it keep one.
    void OpenStall()
    {
        ASSERT_TRUE(keeper->Send(Price(thingId, 3000)));
        const std::string priced = keeper->Next(111);
        ASSERT_EQ(195u, priced.size());
        EXPECT_EQ(0u, U32(priced, 1)) << "the keeper's own thing changes";
        EXPECT_EQ(3000u, U32(priced, 13));
        ASSERT_TRUE(keeper->Send(Name("Quan Kim")));
        const std::string looks = buyer->Next(75);
        ASSERT_EQ(26u, looks.size());
        EXPECT_EQ(keeperId, U32(looks, 1));
        EXPECT_EQ(4, looks[21] & 4) << "the stall flag";
    }

    ScriptedServers servers;
    GameLink* keeper = nullptr;
    GameLink* buyer = nullptr;
    std::uint32_t thingId = 0, keeperId = 0;
};

TEST_F(StallRelay, AStallWithoutPricesIsRefused)
{
    ASSERT_TRUE(keeper->Send(Name("Quan Kim")));
    EXPECT_EQ(1u, keeper->Next(158).size());
    ASSERT_TRUE(buyer->Send(View()));
    const std::string gone = buyer->Next(155);
    ASSERT_EQ(9u, gone.size());
    EXPECT_EQ(keeperId, U32(gone, 1));
    EXPECT_EQ(0u, U32(gone, 5));
}

TEST_F(StallRelay, TheOtherPlayerViewsTheStallAndBuysFromIt)
{
    OpenStall();
    ASSERT_TRUE(buyer->Send(View()));
    const std::string item = buyer->Next(156);
    ASSERT_EQ(118u, item.size());
    EXPECT_EQ(thingId, U32(item, 1));
    EXPECT_EQ(thingId, U32(item, 88)) << "the kept value";
    EXPECT_EQ(3000u, U32(item, 92));
    EXPECT_EQ(kKeeperThing, U32(item, 96));
    EXPECT_EQ(kKeeperThing, U32(item, 100));
    const std::string shown = buyer->Next(155);
    ASSERT_EQ(9u, shown.size());
    EXPECT_EQ(keeperId, U32(shown, 1));
    EXPECT_EQ(1u, U32(shown, 5));

    ASSERT_TRUE(buyer->Send(Buy(thingId, 2)));
    const std::string bought = buyer->Next(111);
    ASSERT_EQ(195u, bought.size());
    EXPECT_EQ(1u, U32(bought, 1)) << "a new thing";
    EXPECT_EQ(thingId, U32(bought, 17));
    EXPECT_EQ(0u, U32(bought, 13)) << "no price in the buyer's bag";
    EXPECT_EQ(std::string("\x03\x02\x00", 3), bought.substr(33, 3)) << "the cell it named";
    EXPECT_EQ(2000u, U32(buyer->Next(114), 1));
    EXPECT_EQ(9u, buyer->Next(157).size()) << "the viewer loads the stall again";
    EXPECT_EQ(thingId, U32(keeper->Next(113), 1));
    EXPECT_EQ(3100u, U32(keeper->Next(114), 1));

    // Sold once: a second purchase finds nothing, and the buyer is still answered.
    ASSERT_TRUE(buyer->Send(Buy(thingId, 3)));
    EXPECT_EQ(2000u, U32(buyer->Next(114), 1));
    EXPECT_TRUE(servers.Saw("stall-buy item=" + std::to_string(thingId) + " keeper=" + std::to_string(keeperId) +
                            " cell=3,0 known=no sold=no role=\"Lan\""));
    ASSERT_TRUE(buyer->Send(MessageBuilder(123).Bytes()));
    EXPECT_TRUE(servers.Saw("stall-leave id=" + std::to_string(keeperId) + " role=\"Lan\""));
}

TEST_F(StallRelay, WhatTheBuyerCannotPayOrHoldIsNotSold)
{
    OpenStall();
    ASSERT_TRUE(buyer->Send(Price(0, 0)));   // the buyer has no thing of that id
    ASSERT_TRUE(servers.Saw("stall-price item=0 price=0 taken=no role=\"Lan\""));
    ASSERT_TRUE(keeper->Send(Price(thingId, 6000)));
    ASSERT_TRUE(keeper->Send(Price(thingId, -1)));
    EXPECT_TRUE(servers.Saw("price=-1 taken=no"));
    for (const std::string& purchase : {Buy(thingId, 1), Buy(thingId, 7), MessageBuilder(122).U32(thingId).U32(keeperId).U8(3).U8(1).Bytes()})
        ASSERT_TRUE(buyer->Send(purchase));
    EXPECT_TRUE(servers.Saw("cell=1,0 known=yes sold=no"));                      // 6000 of 5000
    EXPECT_TRUE(servers.Saw("cell=7,0 known=yes sold=no"));                      // outside the bag
    EXPECT_TRUE(servers.Saw("game 2 recv 122 malformed size=11"));
    EXPECT_EQ(0, servers.Count("sold=yes"));
    EXPECT_EQ(0, servers.Count("item-removed"));
}

TEST_F(StallRelay, ClosingOrLeavingTellsTheViewer)
{
    OpenStall();
    ASSERT_TRUE(buyer->Send(View()));
    ASSERT_EQ(1u, U32(buyer->Next(155), 5));
    ASSERT_TRUE(keeper->Send(Name("Quan Kim")));   // sent again: closed
    const std::string gone = buyer->Next(155);
    ASSERT_EQ(9u, gone.size());
    EXPECT_EQ(0u, U32(gone, 5));
    const std::string looks = buyer->Next(75);
    ASSERT_EQ(26u, looks.size());
    EXPECT_EQ(0, looks[21] & 4);

    ASSERT_TRUE(keeper->Send(Name("Quan Kim")));   // open again, viewed, then the keeper leaves
    ASSERT_TRUE(buyer->Send(View()));
    ASSERT_EQ(1u, U32(buyer->Next(155), 5));
    delete keeper;
    keeper = nullptr;
    EXPECT_EQ(0u, U32(buyer->Next(155), 5));
}
}
