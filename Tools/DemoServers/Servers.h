#pragma once

// The two servers' handling of what one connection sends. A link is one accepted connection; the
// servers answer through it and report every message, received or sent, as one log line.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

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
    // The link ended: its player leaves the others' view.
    void Closed(Link& link);
    // The world's clock, in milliseconds: NPCs wander, links are pinged.
    void Tick(std::uint64_t nowMs);
    // Message 53 to the link: the new server's address and port with a new ticket.
    void ServerChange(Link& link, const unsigned char address[4], unsigned port);
    // Whether the word names something an NPC's dialog answer can do (an "answer" line).
    static bool KnowsAnswer(const std::string& word);

private:
    struct Player
    {
        Link* link = nullptr;
        std::uint32_t serverId = 0;
        std::string account;
        Role role;
        int map = 1;
        int x = 0, y = 0;
        bool entered = false;              // the client answered "entering finished"
        std::vector<std::uint32_t> channels;   // channels it receives
        std::uint32_t dialogNpc = 0;       // whose dialog it was shown last
        std::uint32_t held = 0;            // the server id of the thing in its hand, 0 none
        bool fight = false;                // in fight mode, as its map wants
        std::vector<int> shopRows;         // the rows of the pages of the shop shown last
        std::string stallName;             // the stall it keeps; empty: none
        std::uint32_t viewedStall = 0;     // the server id of the keeper whose stall it views
        // The value of the ping that followed its last journey, until the client answers it: the
        // moves it sends before that are from the map it left.
        std::uint32_t arrivalPing = 0;
        // Its team: the captain's server id (its own as captain, 0 none); a captain keeps its
        // members in the order they joined. The invitation it has not answered: its captain.
        std::uint32_t teamCaptain = 0;
        std::vector<std::uint32_t> teamMembers;
        std::uint32_t teamInvitation = 0;
        // Its trade: ready for requests, the request it has not answered (its sender), the partner
        // of the trade it is in (0 none), its money offered, its lock and its confirmation.
        bool tradeReady = false;
        std::uint32_t tradeAsker = 0;
        std::uint32_t tradePartner = 0;
        std::uint32_t tradeMoney = 0;
        bool tradeLocked = false, tradeConfirmed = false;
    };
    typedef void (GameServer::*MessageHandler)(Player& player, const Bytes& message);
    struct MessageEntry
    {
        unsigned id;
        MessageHandler handler;
    };
    static const MessageEntry kMessages[];
    typedef void (GameServer::*AnswerHandler)(Player& player, const std::vector<std::string>& words);
    struct AnswerEntry
    {
        const char* word;
        AnswerHandler handler;
    };
    static const AnswerEntry kAnswers[];

    void Identification(Link& link, const Bytes& message);
    // The client's messages once it is identified.
    void Entered(Player& player, const Bytes& message);
    void Loaded(Player& player, const Bytes& message);
    void WalkTo(Player& player, const Bytes& message);
    void RunTo(Player& player, const Bytes& message);
    void DialogRequest(Player& player, const Bytes& message);
    void Answer(Player& player, const Bytes& message);
    void Channel(Player& player, const Bytes& message);
    void Chat(Player& player, const Bytes& message);
    // The friend list (252 kind 7): the list asked for, group changes and removals logged.
    void FriendList(Player& player, const Bytes& message);
    // The player's friends online told that it entered (state 1) or left (0).
    void TellFriends(const Player& player, unsigned state);
    void AddAttribute(Player& player, const Bytes& message);
    void PingAnswer(Player& player, const Bytes& message);
    void AddSkillLevel(Player& player, const Bytes& message);
    void MoveItem(Player& player, const Bytes& message);
    void SplitItem(Player& player, const Bytes& message);
    void UseItem(Player& player, const Bytes& message);
    void PickUp(Player& player, const Bytes& message);
    void Buy(Player& player, const Bytes& message);
    void MarketQuery(Player& player, const Bytes& message);
    void GeneralCommand(Player& player, const Bytes& message);
    // Dã Tẩu's quest chain: the accept and the completion of general command 11, the reward chosen.
    void DailyQuestRequest(Player& player, const int (&values)[3]);
    void RewardChoice(Player& player, const Bytes& message);
    // A task value of the role changed, and the client told.
    void SetTask(Player& player, unsigned number, const std::string& value);
    void ViewEquipment(Player& player, const Bytes& message);
    void ExchangeMoney(Player& player, const Bytes& message);
    void TrackerCode(Player& player, const Bytes& message);
    void GuildRequest(Player& player, const Bytes& message);
    // A player's stall: the prices of its things, its opening and closing, and the other players
    // who look into it and buy from it.
    void StallPrice(Player& player, const Bytes& message);
    void StallName(Player& player, const Bytes& message);
    void ViewStall(Player& player, const Bytes& message);
    void StallBuy(Player& player, const Bytes& message);
    void StallLeave(Player& player, const Bytes& message);
    // The team between players: a captain's team made, its invitations and their answers.
    void CreateTeam(Player& player, const Bytes& message);
    void InviteToTeam(Player& player, const Bytes& message);
    void AnswerTeamInvitation(Player& player, const Bytes& message);
    void LeaveTeamRequest(Player& player, const Bytes& message);
    // A player leaves its team (the others are told): a captain's team ends, a member's goes on
    // without it.
    void LeaveTeam(const Player& gone);
    // The trade between players: ready for requests or not, a request and its answer, the money
    // offered, the locks and confirmations, the end.
    void OpenForTrade(Player& player, const Bytes& message);
    void CloseForTrade(Player& player, const Bytes& message);
    void AskToTrade(Player& player, const Bytes& message);
    void AnswerPlayerRequest(Player& player, const Bytes& message);
    void OfferMoney(Player& player, const Bytes& message);
    void TradeDecision(Player& player, const Bytes& message);
    // Whether the player is ready for trade requests, to itself and the players of its map.
    void SendTradeReady(const Player& player);
    // Both sides see the locks and confirmations, each its own first.
    void SendTradeLocks(Player& one, Player& other);
    // The trade ends for the player and its partner, if still there; done: the offers change hands.
    void EndTrade(Player& player, bool done, const std::string& why);
    // The keeper's stall closes: the players of its map see it sit no longer, its viewers are told.
    void CloseStall(Player& keeper, const std::string& why);
    // Those who view the stall of that keeper see it gone.
    void StallGone(std::uint32_t keeperId);
    // Those who view the keeper's stall load it again.
    void RefreshStall(const Player& keeper);
    // The players of its map and the player itself see its looks.
    void SendAppearance(const Player& player);
    // A life-skill craft of the batch the value carries; false when the bag or the energy is short.
    bool LifeSkillCraft(Player& player, const CraftRule& craft, int value);

    void Enter(Player& player);
    // At the map's entry point, a step east of each player there before it.
    void PlaceAtEntry(Player& player, const MapEntry& entry);
    // The map around the player: its own state, the map's NPCs and players (who see it too).
    void EnterMap(Player& player);
    // The players of its map forget it, and it forgets them and the map's NPCs.
    void LeaveMap(Player& player);
    void Walk(Player& player, const Bytes& message, bool run);
    // To the map's entry point, as a journey: the old map forgets the player, the new one shows.
    void TravelTo(Player& player, const MapEntry& entry, const std::string& why);
    // A player entering a battle's map: the battle record and the battle's timed news.
    void EnterBattle(Player& player);
    // Every 3 s, to the players of a battle's map: a count line and the message on the battle channel.
    void BattleLines();
    // General commands 30 and 7 with their map, x and y.
    void TravelRequest(Player& player, unsigned command, const int (&values)[3]);
    // The NPCs close to players bite them.
    void Bite();
    // A new thing in the player's bag.
    void Give(Player& player, Item item, const std::string& why);

    // What dialog answers do: the action its first word names.
    void Carry(Player& player, const std::vector<std::string>& words);
    void Travel(Player& player, const std::vector<std::string>& words);
    void Shop(Player& player, const std::vector<std::string>& words);
    void Refine(Player& player, const std::vector<std::string>& words);
    void SuperShop(Player& player, const std::vector<std::string>& words);
    // Message 168 in a mode with a type a row; the rows become the player's shop pages.
    void SendSuperShop(Player& player, unsigned mode, const std::vector<std::string>& words);
    void Storage(Player& player, const std::vector<std::string>& words);
    void View(Player& player, const std::vector<std::string>& words);
    void TaskNote(Player& player, const std::vector<std::string>& words);
    void Craft(Player& player, const std::vector<std::string>& words);
    void GemBox(Player& player, const std::vector<std::string>& words);
    void Notice(Player& player, const std::vector<std::string>& words);
    // Message 151: the rankings of the strength ranking.
    void RankList(Player& player, const std::vector<std::string>& words);
    // Message 117, a ranking's request: its ten rows (150).
    void RankingRequest(Player& player, const Bytes& message);

    void Send(Player& player, const Bytes& message, const std::string& what);
    void SendView(Player& player, const ViewAnswer& view);
    // To the other players of its map.
    void SendOthers(const Player& from, const Bytes& message, const std::string& what);
    void ShowPlayer(Player& to, const Player& player);
    Player* FindPlayer(const Link& link);
    Player* FindPlayer(const std::string& role);
    Player* FindPlayer(std::uint32_t serverId);

    static std::string Cell(const Bytes& message, size_t at);
    static Bytes EnterSubWorld(const Player& player, const std::string& occupation);
    static Bytes SyncPlayerNpc(const Player& player);
    static Bytes PlayerData(const Player& player);
    static Bytes PlaceLocal(const Player& player);
    static Bytes Appearance(const Player& player);
    static Bytes ExtraData(const Player& player, const Guild* guild);
    // The guild relay's answers: the player's own guild, a shown player's guild, and a page of
    // the members from start (names gets "name:online" or "name:offline" of each).
    static Bytes OwnGuild(const Guild& guild, const std::string& role);
    static Bytes ShownGuild(const Guild& guild, std::uint32_t shownId);
    Bytes MemberPage(const Guild& guild, unsigned start, std::string& names);
    static Bytes VitalValues(const Role& role);
    // The money carried, kept in storage and offered in a trade (carried is what is not offered).
    static Bytes Money(const Role& role, std::uint32_t offered = 0);
    // The whole team as its members read it, captain first.
    Bytes TeamInfo(const Player& captain);
    static Bytes TeamMember(const Player& member);
    static Bytes TeamInvitation(const Player& captain);
    // Message 118: the trade answer (0 not ready, 1 ready, 2 trading) with the partner.
    static Bytes TradeAnswer(unsigned answer, std::uint32_t partner);
    static Bytes SpecialState(std::uint32_t serverId, unsigned state);
    // A thing the client makes anew, or one it has whose values change.
    static Bytes ItemData(const Item& item, bool isNew = true);
    static Bytes ItemRemoved(std::uint32_t serverId);
    static Bytes GroundObject(const GroundItem& thing);
    static Bytes RemoveObject(std::uint32_t objectId);
    static Bytes SkillList(const Role& role);
    static Bytes Skill(unsigned skill, unsigned level, unsigned points);
    static Bytes TaskValue(unsigned number, const std::string& value);
    // Message 132: a timed state on the client's own player, without records of what it does.
    static Bytes AddState(const TimedState& state);
    // Script action 116 of type 3; with the variant flag the client shows it as a task note.
    static Bytes QuestNoteAction(const QuestNote& note, bool variant);
    // Script action 116 of a news type (5 the news, 6 the timed news) and kind, with its count or
    // duration in seconds.
    static Bytes NewsAction(unsigned type, unsigned kind, const std::string& text, unsigned count);
    // Message 167: the battle record (the event's name, the time left in logic frames, the
    // player's figures) and the top ten, the player first.
    static Bytes BattleRecord(const Battle& battle, const std::string& role);
    // A line of a channel from nobody, as the relay sends another player's.
    static Bytes ChannelLine(std::uint32_t channel, const std::string& text);
    static Bytes ViewData(const ViewAnswer& view);
    // Message 181: a listing in a cell of the market's page 1 of 1.
    static Bytes MarketListing(const Listing& listing, unsigned cell);
    // Another player's worn things as the view of its equipment shows them, without its figures.
    static Bytes EquipmentView(const Player& viewed);
    // A thing of a stall as its viewer rebuilds it, with its price and its cell.
    static Bytes StallItem(const Item& item);
    // Message 155: the keeper's stall shown (open) or gone; 157: it changed.
    static Bytes StallState(unsigned id, std::uint32_t keeper, bool flag);
    // Message 163: a sub-code and its value.
    static Bytes ServerCommand(unsigned subCode, int value);
    // Message 163 of sub-code 22352: the tracker's reply about a transaction; status 0 (nothing
    // pending) for a request id of 0.
    static Bytes TransactionReply(const Transaction& transaction);
    static Bytes Ping(std::uint32_t value);
    static Bytes SyncNpc(const WorldNpc& npc, const Gauge& life);
    static Bytes NpcState(std::uint32_t serverId, int x, int y, unsigned camp, const Gauge& life);
    static Bytes Move(unsigned id, std::uint32_t serverId, int x, int y);
    static Bytes Remove(std::uint32_t serverId);

    World& m_world;
    EventSink m_log;
    std::vector<Player> m_players;
    std::uint32_t m_nextPlayerId = 1000;
    std::uint64_t m_nextWander = 0, m_nextPing = 0, m_nextBite = 0, m_nextBattle = 0;
    unsigned m_battleTick = 0;
    std::uint32_t m_pingValue = 0;
    std::uint32_t m_wanderSeed = 0x1234567;
    std::map<std::string, std::uint32_t> m_channelIds;
    std::vector<std::string> m_transactionsTold;   // the roles whose transaction went out
};
}
