#include "Servers.h"

namespace demo
{
namespace
{
const unsigned kIdentificationId = 66;
const size_t kIdentificationSize = 49;   // id, the computer's text of 32 bytes, the ticket
const unsigned kServerChangeId = 53;
}

void GameServer::Receive(Link& link, const Bytes& message)
{
    const unsigned id = GetU8(message, 0);
    if (id != kIdentificationId)
    {
        m_log(EventHead(link, "recv", id) + " message size=" + std::to_string(message.size()) + " bytes=" + Hex(message));
        return;
    }
    if (message.size() != kIdentificationSize)
    {
        m_log(EventHead(link, "recv", id) + " malformed size=" + std::to_string(message.size()));
        return;
    }
    const std::string ticket = message.substr(33, 16);
    m_log(EventHead(link, "recv", id) + " identification size=49 name=" + Quoted(GetText(message, 1, 32)) +
          " name-field=" + FieldForm(message, 1, 32) + " ticket=" + Hex(ticket) +
          " ticket-known=" + m_world.TakeTicket(ticket));
}

void GameServer::ServerChange(Link& link, const unsigned char address[4], unsigned port)
{
    const std::string ticket = m_world.NewTicket();
    Bytes message;
    PutU8(message, kServerChangeId);
    message += ticket;
    for (int i = 0; i < 4; ++i)
        PutU8(message, address[i]);
    PutU16(message, port);
    link.sendFrame(message);
    m_log(EventHead(link, "sent", kServerChangeId) + " server-change address=" + std::to_string(address[0]) + "." +
          std::to_string(address[1]) + "." + std::to_string(address[2]) + "." + std::to_string(address[3]) +
          " port=" + std::to_string(port) + " ticket=" + Hex(ticket));
}
}
