#pragma once

// The two servers' handling of what one connection sends. A link is one accepted connection; the
// servers answer through it and report every message, received or sent, as one log line.
#include <functional>
#include <string>

#include "Wire.h"
#include "World.h"

namespace demo
{
struct Link
{
    int id = 0;
    std::string kind;                               // "gateway" or "game"
    std::function<void(const Bytes&)> sendFrame;    // one frame with this payload
    std::string account;                            // the gateway link's accepted account
    std::string selectedRole;
};

using EventSink = std::function<void(const std::string&)>;

// "gateway 3 recv ..." for link 3 of the gateway.
std::string EventHead(const Link& link, const char* direction, unsigned id);

class Gateway
{
public:
    Gateway(World& world, EventSink log, const unsigned short& gamePort)
        : m_world(world), m_log(std::move(log)), m_gamePort(gamePort) {}
    void Receive(Link& link, const Bytes& message);

private:
    void AccountRequest(Link& link, const Bytes& message);
    void AccountResponse(Link& link, const Account& account, unsigned code, const Bytes& request);
    void RoleList(Link& link, const Account& account);
    void SelectRole(Link& link, const Bytes& message);
    void NewRole(Link& link, const Bytes& message);
    void Permit(Link& link, const Account& account, const std::string& role);

    World& m_world;
    EventSink m_log;
    const unsigned short& m_gamePort;
};

class GameServer
{
public:
    GameServer(World& world, EventSink log) : m_world(world), m_log(std::move(log)) {}
    void Receive(Link& link, const Bytes& message);
    // Message 53 to the link: the new server's address and port with a new ticket.
    void ServerChange(Link& link, const unsigned char address[4], unsigned port);

private:
    World& m_world;
    EventSink m_log;
};
}
