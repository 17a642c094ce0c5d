#pragma once

// One client's bare game link to the demo servers: it identifies with a ticket of the servers'
// script and reads the messages it is sent, so that a test plays two players without a client.
#include <gtest/gtest.h>
#include <winsock2.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "ScriptedServers.h"

namespace tq
{
// The 32-bit value at the offset, all ones when the message is shorter.
std::uint32_t U32At(const std::string& message, size_t at);

class GameLink
{
public:
    // The hello read, the identification sent.
    GameLink(unsigned short port, const std::string& ticket);
    ~GameLink();
    GameLink(const GameLink&) = delete;
    GameLink& operator=(const GameLink&) = delete;

    bool Ready() const { return m_bReady; }
    bool Send(const std::string& message);
    // The first message of the id (that the check takes) sent so far or in time, keeping the
    // others for later calls; empty when none came.
    std::string Next(unsigned id, const std::function<bool(const std::string&)>& check = nullptr);
    // Forgets what was sent so far.
    void Drop() { m_kept.clear(); }

private:
    bool Read(size_t count, std::string& out);

    SOCKET m_socket;
    bool m_bReady = false;
    std::deque<std::string> m_kept;
};

// Demo servers of the test's own with the sockets started, for tests that play game links.
class GameLinksTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A link of the role that the servers' script hands a ticket (the caller deletes it).
    GameLink* Enter(const std::string& account, const std::string& role);
    // The server id that the servers gave the player of the game link numbered so (1 the first).
    std::uint32_t PlayerServerId(int link);

    ScriptedServers servers;
};
}
