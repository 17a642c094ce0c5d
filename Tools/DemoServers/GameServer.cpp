#include "Servers.h"

#include <algorithm>

namespace demo
{
namespace
{
// Client messages.
const unsigned kIdentificationId = 66;
const size_t kIdentificationSize = 49;   // id, the computer's text of 32 bytes, the ticket
const unsigned kEnteredId = 67;
const unsigned kWalkId = 75;             // 9 bytes: x, y
const unsigned kRunId = 76;              // 10 bytes: x, y, mode
const unsigned kAnswerId = 96;           // 9 bytes: answer number, kind
const unsigned kDialogRequestId = 103;   // 5 bytes: the NPC's server id
const unsigned kPingAnswerId = 107;      // 9 bytes: the server's value, the client's timer
const unsigned kLoadedId = 141;          // 5 bytes: a value
const unsigned kChannelId = 250;
const unsigned kChatId = 251;
const unsigned kJoinChannel = 8452, kReceiveChannel = 9220;
const unsigned kChannelChat = 0x21, kPrivateChat = 0x20;

// Server messages.
const unsigned kServerChangeId = 53;
const unsigned kFinishedId = 67;
const unsigned kPlayerDataId = 68;
const size_t kPlayerDataSize = 91;
const unsigned kSkillListId = 69;
const unsigned kEnterSubWorldId = 73;
const size_t kEnterSubWorldSize = 587;
const unsigned kAppearanceId = 75;
const size_t kAppearanceSize = 26;
const unsigned kSyncNpcId = 76;
const unsigned kPlaceLocalId = 78;
const size_t kPlaceLocalSize = 21;
const unsigned kRemoveNpcId = 83;
const unsigned kNpcWalkId = 84, kNpcRunId = 85;
const unsigned kScriptActionId = 116;
const unsigned kPingId = 124;
const unsigned kPingEchoId = 153;

// The regions of the generated maps: 16 x 32 cells of 32 x 32 pixels.
const int kRegionWidth = 16 * 32, kRegionHeight = 32 * 32;
const unsigned kNoWeather = 255;
const int kPlayerTemplateMale = -1, kPlayerTemplateFemale = -2;
const unsigned kPlayerKind = 1;
const std::uint64_t kWanderMs = 2500, kPingMs = 5000;
const size_t kItemDataSize = 512;

std::string Position(int x, int y)
{
    return "x=" + std::to_string(x) + " y=" + std::to_string(y);
}

// A variable message: the id, a 16-bit length that counts itself and what follows, the body.
Bytes Variable(unsigned id, const Bytes& body)
{
    Bytes message;
    PutU8(message, id);
    PutU16(message, static_cast<unsigned>(body.size() + 2));
    return message + body;
}
}

void GameServer::Receive(Link& link, const Bytes& message)
{
    const unsigned id = GetU8(message, 0);
    if (id == kIdentificationId)
    {
        Identification(link, message);
        return;
    }
    Player* player = FindPlayer(link);
    const std::string head = EventHead(link, "recv", id) + " ";
    const std::string size = " size=" + std::to_string(message.size());
    if (!player)
    {
        m_log(head + "before-identification" + size + " bytes=" + Hex(message));
        return;
    }
    switch (id)
    {
    case kEnteredId:
        player->entered = true;
        m_log(head + "entered" + size + " role=" + Quoted(player->role.name));
        return;
    case kLoadedId:
        m_log(head + "loading-finished" + size + " value=" + std::to_string(static_cast<int>(GetU32(message, 1))));
        return;
    case kWalkId:
    case kRunId:
        Walk(*player, message, id == kRunId);
        return;
    case kDialogRequestId:
        DialogRequest(*player, message);
        return;
    case kAnswerId:
        Answer(*player, message);
        return;
    case kPingAnswerId:
        PingAnswer(*player, message);
        return;
    case kChannelId:
        Channel(*player, message);
        return;
    case kChatId:
        Chat(*player, message);
        return;
    default:
        m_log(head + "message" + size + " bytes=" + Hex(message));
    }
}

void GameServer::Identification(Link& link, const Bytes& message)
{
    const std::string head = EventHead(link, "recv", kIdentificationId);
    if (message.size() != kIdentificationSize)
    {
        m_log(head + " malformed size=" + std::to_string(message.size()));
        return;
    }
    const std::string ticket = message.substr(33, 16);
    std::string account, roleName;
    const std::string known = m_world.TakeTicket(ticket, &account, &roleName);
    m_log(head + " identification size=49 name=" + Quoted(GetText(message, 1, 32)) +
          " name-field=" + FieldForm(message, 1, 32) + " ticket=" + Hex(ticket) + " ticket-known=" + known);
    const Role* role = m_world.FindRole(account, roleName);
    if (known != "yes" || !role || FindPlayer(link))
        return;
    // A role already in the world (a client that comes back before its old link ended) takes
    // over its place.
    if (Player* old = FindPlayer(roleName))
        Closed(*old->link);
    Player player;
    player.link = &link;
    player.serverId = m_nextPlayerId++;
    player.account = account;
    player.role = *role;
    const int others = static_cast<int>(m_players.size());
    player.x = m_world.entry.x + others * m_world.entry.step;
    player.y = m_world.entry.y;
    link.account = account;
    link.selectedRole = roleName;
    m_players.push_back(player);
    Enter(m_players.back());
}

void GameServer::Enter(Player& player)
{
    // The order the client needs: the map, its own NPC before the player data that finds it by
    // its server id, its place and looks, its skills, then the world around it, then the end.
    Send(player, EnterSubWorld(), "enter-sub-world map=" + std::to_string(m_world.entry.map));
    Send(player, SyncPlayerNpc(player), "npc-sync own id=" + std::to_string(player.serverId) + " " +
                                            Position(player.x, player.y));
    Send(player, PlayerData(player), "player-data id=" + std::to_string(player.serverId) +
                                         " level=" + std::to_string(player.role.level));
    Send(player, PlaceLocal(player), "place-local " + Position(player.x, player.y));
    Send(player, Appearance(player), "appearance own");
    Send(player, Variable(kSkillListId, Bytes()), "skill-list count=0");
    for (const WorldNpc& npc : m_world.npcs)
        Send(player, SyncNpc(npc), "npc-sync id=" + std::to_string(npc.serverId) + " name=" + Quoted(npc.name) +
                                       " " + Position(npc.x, npc.y));
    for (Player& other : m_players)
    {
        if (&other == &player)
            continue;
        Send(player, SyncPlayerNpc(other), "npc-sync player id=" + std::to_string(other.serverId) +
                                               " name=" + Quoted(other.role.name) + " " + Position(other.x, other.y));
        Send(player, Appearance(other), "appearance id=" + std::to_string(other.serverId));
        Send(other, SyncPlayerNpc(player), "npc-sync player id=" + std::to_string(player.serverId) +
                                               " name=" + Quoted(player.role.name) + " " +
                                               Position(player.x, player.y));
        Send(other, Appearance(player), "appearance id=" + std::to_string(player.serverId));
    }
    Bytes finished;
    PutU8(finished, kFinishedId);
    Send(player, finished, "entering-finished");
}

void GameServer::Walk(Player& player, const Bytes& message, bool run)
{
    const unsigned id = run ? kRunId : kWalkId;
    const size_t expected = run ? 10 : 9;
    if (message.size() != expected)
    {
        m_log(EventHead(*player.link, "recv", id) + " malformed size=" + std::to_string(message.size()));
        return;
    }
    const int x = static_cast<int>(GetU32(message, 1)), y = static_cast<int>(GetU32(message, 5));
    player.x = x;
    player.y = y;
    m_log(EventHead(*player.link, "recv", id) + (run ? " run " : " walk ") + Position(x, y) +
          (run ? " mode=" + std::to_string(GetU8(message, 9)) : "") + " role=" + Quoted(player.role.name));
    SendOthers(player, Move(run ? kNpcRunId : kNpcWalkId, player.serverId, x, y),
               std::string(run ? "npc-run" : "npc-walk") + " id=" + std::to_string(player.serverId) + " " +
                   Position(x, y));
}

void GameServer::DialogRequest(Player& player, const Bytes& message)
{
    const std::uint32_t npcId = GetU32(message, 1);
    const auto npc = std::find_if(m_world.npcs.begin(), m_world.npcs.end(),
                                  [&](const WorldNpc& n) { return n.serverId == npcId; });
    const bool found = npc != m_world.npcs.end();
    m_log(EventHead(*player.link, "recv", kDialogRequestId) + " dialog-request size=" +
          std::to_string(message.size()) + " npc=" + std::to_string(npcId) +
          " known=" + (found ? "yes" : "no"));
    if (!found || npc->dialog.empty())
        return;
    // The dialog as a script action: shown in the front end, literal text, answers go to the
    // server; the question and the answers are separated by "|".
    const size_t answers = static_cast<size_t>(std::count(npc->dialog.begin(), npc->dialog.end(), '|'));
    Bytes body;
    PutU8(body, 0);                               // show in the front end
    PutU8(body, 0);                               // a dialog
    PutU8(body, static_cast<unsigned>(answers));
    PutU8(body, 0);                               // literal text
    PutU8(body, 1);                               // answered by the server
    PutU32(body, 0);                              // no picture
    PutU32(body, npcId);                          // parameter
    PutU32(body, 0);
    PutU32(body, static_cast<std::uint32_t>(npc->dialog.size()));
    PutZeros(body, 260);                          // no link text
    body += npc->dialog;
    Send(player, Variable(kScriptActionId, body),
         "script-action dialog npc=" + std::to_string(npcId) + " answers=" + std::to_string(answers) + " remote=1");
}

void GameServer::Answer(Player& player, const Bytes& message)
{
    m_log(EventHead(*player.link, "recv", kAnswerId) + " answer size=" + std::to_string(message.size()) +
          " number=" + std::to_string(static_cast<int>(GetU32(message, 1))) +
          " kind=" + std::to_string(static_cast<int>(GetU32(message, 5))));
}

void GameServer::Channel(Player& player, const Bytes& message)
{
    const unsigned code = GetU16(message, 3);
    const std::string head = EventHead(*player.link, "recv", kChannelId);
    if (code == kJoinChannel && message.size() == 37)
    {
        const std::string name = GetText(message, 5, 32);
        auto found = m_channelIds.find(name);
        const std::uint32_t channel = found != m_channelIds.end()
                                          ? found->second
                                          : (m_channelIds[name] = 100 + static_cast<std::uint32_t>(m_channelIds.size()));
        m_log(head + " join-channel name=" + Quoted(name) + " channel=" + std::to_string(channel));
        Bytes body;
        PutU8(body, 4);
        PutU8(body, 34);
        PutText(body, name, 32);
        PutU32(body, channel);
        PutU8(body, 0);
        Send(player, Variable(kChannelId, body), "channel-joined name=" + Quoted(name) + " channel=" +
                                                     std::to_string(channel));
        return;
    }
    if (code == kReceiveChannel && message.size() == 13)
    {
        const std::uint32_t channel = GetU32(message, 5);
        const bool on = GetU32(message, 9) != 0;
        auto& list = player.channels;
        list.erase(std::remove(list.begin(), list.end(), channel), list.end());
        if (on)
            list.push_back(channel);
        m_log(head + " receive-channel channel=" + std::to_string(channel) + " on=" + (on ? "1" : "0"));
        return;
    }
    m_log(head + " channel-message code=" + std::to_string(code) + " size=" + std::to_string(message.size()) +
          " bytes=" + Hex(message));
}

void GameServer::Chat(Player& player, const Bytes& message)
{
    const unsigned kind = GetU8(message, 3);
    const std::string head = EventHead(*player.link, "recv", kChatId);
    const std::string item = message.size() >= 17 + kItemDataSize ? message.substr(17, kItemDataSize) : Bytes();
    if (kind == kChannelChat && message.size() >= 530 && message.size() == 530 + GetU8(message, 16))
    {
        const std::uint32_t channel = GetU32(message, 11);
        const unsigned parameter = GetU8(message, 15);
        const std::string text = message.substr(530);
        m_log(head + " channel-chat channel=" + std::to_string(channel) + " from=" + Quoted(player.role.name) +
              " text=" + Quoted(text));
        Bytes line;
        PutU8(line, 33);
        PutZeros(line, 6);
        PutText(line, player.role.name, 32);
        PutU32(line, channel);
        PutU8(line, static_cast<unsigned>(text.size()));
        line += message.substr(17, kItemDataSize);
        PutU8(line, parameter);
        line += text;
        for (Player& other : m_players)
            if (&other != &player &&
                std::find(other.channels.begin(), other.channels.end(), channel) != other.channels.end())
                Send(other, Variable(kChatId, line), "channel-line channel=" + std::to_string(channel) +
                                                         " from=" + Quoted(player.role.name) + " text=" + Quoted(text));
        Bytes own;
        PutU8(own, 34);
        PutZeros(own, 4);
        PutU8(own, 0);
        own += message.substr(17, kItemDataSize);
        PutU8(own, parameter);
        PutU32(own, channel);
        PutU8(own, static_cast<unsigned>(text.size()));
        own += text;
        Send(player, Variable(kChatId, own), "own-line channel=" + std::to_string(channel));
        return;
    }
    if (kind == kPrivateChat && message.size() >= 555 && message.size() == 555 + GetU8(message, 42))
    {
        const std::string receiver = GetText(message, 10, 32);
        const std::string text = message.substr(555);
        Player* to = FindPlayer(receiver);
        m_log(head + " private-chat from=" + Quoted(player.role.name) + " to=" + Quoted(receiver) +
              " online=" + (to ? "1" : "0") + " text=" + Quoted(text));
        const Bytes links = message.substr(43, kItemDataSize);
        if (to)
        {
            Bytes line;
            PutU8(line, 32);
            PutZeros(line, 6);
            PutText(line, player.role.name, 32);
            PutU8(line, static_cast<unsigned>(text.size()));
            line += links;
            line += text;
            Send(*to, Variable(kChatId, line), "private-line from=" + Quoted(player.role.name) + " text=" + Quoted(text));
        }
        Bytes own;
        PutU8(own, 34);
        PutZeros(own, 4);
        PutU8(own, to ? 0 : 1);
        own += links;
        PutU8(own, 0);
        PutU32(own, 0xFFFFFFFF);
        PutText(own, receiver, 32);
        PutU8(own, static_cast<unsigned>(text.size()));
        own += text;
        Send(player, Variable(kChatId, own), "own-line private to=" + Quoted(receiver));
        return;
    }
    m_log(head + " chat kind=" + std::to_string(kind) + " malformed size=" + std::to_string(message.size()));
}

void GameServer::PingAnswer(Player& player, const Bytes& message)
{
    const std::uint32_t value = GetU32(message, 1), timer = GetU32(message, 5);
    m_log(EventHead(*player.link, "recv", kPingAnswerId) + " ping-answer size=" + std::to_string(message.size()) +
          " value=" + std::to_string(value) + " timer=" + std::to_string(timer));
    Bytes echo;
    PutU8(echo, kPingEchoId);
    PutU32(echo, timer);
    Send(player, echo, "ping-echo timer=" + std::to_string(timer));
}

void GameServer::Closed(Link& link)
{
    auto found = std::find_if(m_players.begin(), m_players.end(), [&](const Player& p) { return p.link == &link; });
    if (found == m_players.end())
        return;
    const Player gone = *found;
    m_players.erase(found);
    m_log("game " + std::to_string(link.id) + " left role=" + Quoted(gone.role.name));
    Bytes remove;
    PutU8(remove, kRemoveNpcId);
    PutU32(remove, gone.serverId);
    PutU32(remove, 1);
    for (Player& other : m_players)
        Send(other, remove, "npc-remove id=" + std::to_string(gone.serverId));
}

void GameServer::Tick(std::uint64_t nowMs)
{
    if (nowMs >= m_nextWander)
    {
        m_nextWander = nowMs + kWanderMs;
        for (WorldNpc& npc : m_world.npcs)
        {
            if (npc.wander <= 0)
                continue;
            // xorshift: a walk to a point about the NPC's home, alternately walking and running.
            m_wanderSeed ^= m_wanderSeed << 13;
            m_wanderSeed ^= m_wanderSeed >> 17;
            m_wanderSeed ^= m_wanderSeed << 5;
            const int span = npc.wander * 2 + 1;
            npc.x = npc.homeX + static_cast<int>(m_wanderSeed % span) - npc.wander;
            npc.y = npc.homeY + static_cast<int>((m_wanderSeed >> 16) % span) - npc.wander;
            const bool run = (m_wanderSeed & 0x100) != 0;
            for (Player& player : m_players)
                if (player.entered)
                    Send(player, Move(run ? kNpcRunId : kNpcWalkId, npc.serverId, npc.x, npc.y),
                         std::string(run ? "npc-run" : "npc-walk") + " id=" + std::to_string(npc.serverId) + " " +
                             Position(npc.x, npc.y));
        }
    }
    if (nowMs >= m_nextPing)
    {
        m_nextPing = nowMs + kPingMs;
        ++m_pingValue;
        Bytes ping;
        PutU8(ping, kPingId);
        PutU32(ping, m_pingValue);
        for (Player& player : m_players)
            if (player.entered)
                Send(player, ping, "ping value=" + std::to_string(m_pingValue));
    }
}

void GameServer::ServerChange(Link& link, const unsigned char address[4], unsigned port)
{
    const std::string ticket = m_world.NewTicket(link.account, link.selectedRole);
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

void GameServer::Send(Player& player, const Bytes& message, const std::string& what)
{
    player.link->sendFrame(message);
    m_log(EventHead(*player.link, "sent", GetU8(message, 0)) + " " + what);
}

void GameServer::SendOthers(const Player& from, const Bytes& message, const std::string& what)
{
    for (Player& other : m_players)
        if (&other != &from)
            Send(other, message, what);
}

GameServer::Player* GameServer::FindPlayer(const Link& link)
{
    for (Player& player : m_players)
        if (player.link == &link)
            return &player;
    return nullptr;
}

GameServer::Player* GameServer::FindPlayer(const std::string& role)
{
    for (Player& player : m_players)
        if (player.role.name == role)
            return &player;
    return nullptr;
}

Bytes GameServer::EnterSubWorld() const
{
    const EntryPoint& entry = m_world.entry;
    Bytes message;
    PutU8(message, kEnterSubWorldId);
    PutU32(message, static_cast<std::uint32_t>(entry.map));
    PutU32(message, static_cast<std::uint32_t>((entry.y / kRegionHeight) << 16 | ((entry.x / kRegionWidth) & 0xFFFF)));
    PutU8(message, kNoWeather);
    PutU32(message, 0);                       // game loop
    for (int i = 0; i < 16; ++i)
        PutU32(message, 0);
    PutU32(message, 0);                       // second price level
    PutU32(message, 100);                     // price level in percent
    PutU8(message, 0);
    PutZeros(message, kEnterSubWorldSize - message.size());
    return message;
}

Bytes GameServer::SyncPlayerNpc(const Player& player) const
{
    WorldNpc npc;
    npc.serverId = player.serverId;
    npc.templateId = player.role.sex ? kPlayerTemplateFemale : kPlayerTemplateMale;
    npc.kind = kPlayerKind;
    npc.series = player.role.series;
    npc.level = player.role.level;
    npc.x = player.x;
    npc.y = player.y;
    npc.name = player.role.name;
    return SyncNpc(npc);
}

Bytes GameServer::SyncNpc(const WorldNpc& npc)
{
    Bytes body;
    PutU8(body, npc.camp);
    PutU8(body, npc.camp);
    PutU8(body, npc.series);
    PutU32(body, 100);                        // life
    PutU32(body, 100);                        // maximum life
    PutU8(body, 0);                           // no state of its own
    PutU8(body, 1);                           // command: stand
    PutU8(body, npc.kind);
    PutU8(body, 0);                           // name colour class
    PutU8(body, 0);                           // NPC value
    PutU8(body, 0);                           // direction
    PutU32(body, static_cast<std::uint32_t>(npc.x));
    PutU32(body, static_cast<std::uint32_t>(npc.y));
    PutU32(body, npc.serverId);
    PutU16(body, npc.level);
    PutU16(body, static_cast<unsigned>(npc.templateId) & 0xFFFF);
    body += npc.name.substr(0, 32);           // the rest of the message, not terminated
    return Variable(kSyncNpcId, body);
}

Bytes GameServer::PlayerData(const Player& player) const
{
    Bytes message;
    PutU8(message, kPlayerDataId);
    PutU32(message, player.serverId);
    PutU8(message, player.role.level);
    PutU8(message, player.role.sex);
    PutU8(message, 0);
    PutU8(message, player.role.series);
    PutU32(message, 100);                     // base maximum life
    PutU32(message, 100);                     // base maximum stamina
    PutU32(message, 100);                     // base maximum mana
    PutU32(message, 0);
    PutU16(message, 0);                       // free attribute points
    PutU16(message, 0);                       // free skill points
    for (int i = 0; i < 4; ++i)
        PutU16(message, 20);                  // strength, dexterity, vitality, energy
    PutU16(message, 0);                       // luck
    PutU32(message, 0);                       // experience
    PutU8(message, 0);                        // TransLife level
    PutU32(message, 0);                       // leadership experience
    PutU8(message, player.role.faction == 255 ? 0xFF : player.role.faction);
    PutU8(message, 0xFF);                     // first faction: none
    PutU32(message, 0);                       // factions joined
    PutU32(message, 0);
    PutU32(message, 0);                       // chat room
    PutU16(message, 0);
    PutU16(message, 0);
    PutU32(message, 0);
    PutU32(message, 1000);                    // carried money
    PutU32(message, 0);                       // storage money
    PutU32(message, 0);
    PutU8(message, 0);
    PutU32(message, 0);
    PutZeros(message, kPlayerDataSize - message.size());
    return message;
}

Bytes GameServer::PlaceLocal(const Player& player) const
{
    Bytes message;
    PutU8(message, kPlaceLocalId);
    PutU32(message, player.serverId);
    PutU32(message, static_cast<std::uint32_t>(player.x));
    PutU32(message, static_cast<std::uint32_t>(player.y));
    PutZeros(message, kPlaceLocalSize - message.size());
    return message;
}

Bytes GameServer::Appearance(const Player& player) const
{
    Bytes message;
    PutU8(message, kAppearanceId);
    PutU32(message, player.serverId);
    PutU16(message, 0xFFFF);                  // no team
    PutU8(message, 0);                        // horse
    PutU8(message, 255);
    PutU8(message, 0);                        // helm
    PutU8(message, 0);                        // armour
    PutU16(message, 0);                       // weapon
    PutU16(message, 0);                       // changed appearance
    PutU8(message, 0);
    PutU8(message, 0);
    PutU32(message, 0);
    PutU8(message, 0);                        // flags
    PutZeros(message, kAppearanceSize - message.size());
    return message;
}

Bytes GameServer::Move(unsigned id, std::uint32_t serverId, int x, int y)
{
    Bytes message;
    PutU8(message, id);
    PutU32(message, serverId);
    PutU32(message, static_cast<std::uint32_t>(x));
    PutU32(message, static_cast<std::uint32_t>(y));
    return message;
}
}
