// The demo world's servers: a gateway and a game server on 127.0.0.1, one process, one thread.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Servers.h"

namespace
{
// A raw string, so the quotes and "\xNN" print as written. A closing parenthesis directly followed
// by a double quote would end the literal early and must not appear in the text.
const char kHelp[] = R"(Usage: DemoServers [options]

The demo world's gateway and game server on 127.0.0.1.

Options:
  --gateway-port N    the gateway's port (default 6622; 0: any free port)
  --game-port N       the game server's port (default 6623; 0: any free port)
  --script FILE       script lines to run at the start
  --control HOST:PORT connect there, take script lines from it and send every log line to it;
                      each line is answered "ok" or "error <what>"; the program ends when that
                      connection ends
  --log FILE          also append every log line to this file
  -h, --help          this text

Script lines ('#' starts a comment; "quoted text" is one word, with \xNN escapes; the lines are
UTF-8, and their texts go out in TCVN3):
  account NAME PASSWORD_MD5 [key=value ...]
      an account; PASSWORD_MD5 is the MD5 hex text the client sends. Keys:
      code=N            the account response's code for the right password (default 1: accepted);
                        an unknown account or a wrong password is answered with code 2
      value=N           the account value of the response (default 0)
      answer=silent     no account response at all
      echo=other-account|other-password   the response names another account or password
      roles=silent      no role list after an accepted account
      appearance=V      the role list carries an appearance block of version V (1: 80 bytes per
                        role, 2: 140, 3: 144, other versions: 144); byte k of role i's block is
                        (64 i + k + 1) mod 256
      permit=silent     no permit after a role is selected or created
      permit-role=NAME  the permit names this role instead of the selected one
      permit-granted=0  the permit is not granted (a role the account lacks is never granted)
      permit-port=N     the permit names this game-server port instead of the game server's
      new-role=refuse   new roles are refused; new-role=silent: not answered
  role ACCOUNT NAME [sex=N] [series=N] [faction=N] [level=N] [life=N/MAX] [mana=N/MAX]
       [stamina=N/MAX] [money=N] [storage=N] [attribute-points=N] [skills=ID:LEVEL,...]
       [skill-points=N] [states=SKILL:LEVEL:SECONDS,...]
      one more role of the account, in list order (faction 255: none; life, mana and stamina
      default to 100/100, a single number is full; the free points are the role's to spend; the
      timed states of skills 1 to 1999, at most a day long, go to the client once it has entered)
  item ROLE worn=PLACE|bag=X,Y genre=N detail=N particular=N level=N [nature=N] [series=N]
       [stack=N] [seed=N] [durability=N] [magic=LEVEL,...]
      one of the role's things: the kind of a row of the item tables, worn in an equipment place
      or lying in a cell of the bag; the client rebuilds it from the seed and the magic levels
  task ROLE NUMBER VALUE
      a task value of the role (0 to 511, a text of at most 15 characters), sent on entering
  target ROLE KEY TEXT [kind=N]
      a quest note (script action 116 of type 3) sent to the role once it has entered: the key
      (1 to 31 bytes) names the activity, the kind is the action's parameter
  map ID [x=X] [y=Y] [step=N] [fight=1] [occupation=TEXT]
      a map (sub-world id) and its entry point; players enter the first map given, each further
      player N map pixels east of the one before (without a map line: map 1 at 52096, 206144,
      step 96); fight=1: players there are in fight mode; occupation="GUILDS;PLACES" is the
      guild occupation text that entering the map carries
  npc TEMPLATE X Y NAME [map=ID] [kind=N] [camp=N] [series=N] [level=N] [wander=R] [bite=LIFE] [dialog=TEXT]
      an NPC of the map ID (given before), else of the map of the map line before it (server ids
      from 5000 in line order); wander=R
      walks it to a point within R map pixels of its home every 2.5 s; bite=LIFE takes that much
      life every 2 s from each player within 300 map pixels, down to 1; dialog="question|answer|
      answer" is the dialog its click opens, answered to the server
  answer NPC NUMBER WHAT [ARGUMENTS...]
      what answer NUMBER (from 0) of the dialog of the NPC named so (the latest of that name) does:
      travel MAP     the player goes to the map's entry point
      shop ROW       the shop of that row of buysell.txt opens (message 129)
      refine ROW...  the refining-stone shop opens (message 168, mode 1) with a type a row
      supershop ROW... the premium shop opens (message 168, mode 0) with a type a row; its
                     purchases (message 94) are the goods of the row of the type bought from
      note KEY TEXT [kind=N]   a quest note (script action 116 of type 3) with the flag that
                     makes the client show it as a task note
      storage KIND   the storage window (message 134): the main chest (0, with the money) or
                     the extra bag (1)
      view NAME DATA the view data (message 165) of that name and data
      notice NUMBER VALUE  the numbered notice (message 131) with its value
      ranklist ID... the strength ranking's rankings (message 151); the ranking the client then
                     asks for (message 117) is answered with ten rows (message 150)
  ground X Y NAME genre=N detail=N level=N [particular=N] [stack=N]
      a thing lying in the map of the map line before it (object ids from 9000 in line order), of
      the item template of ObjData.txt; whoever picks it up (message 91) gets it in the bag
  goods ROW COLUMN genre=N detail=N level=N price=N [particular=N]
      what column COLUMN of shop row ROW sells, at PRICE each: a purchase (message 94) from the
      shop shown last brings the goods into the first free bag cell and the money left
  news TEXT [count=N]
      a news line (script action 116 of type 5, kind 0) that every player gets on entering the
      game, shown N times (default 1)
  battle MAP NAME [seconds=N] [countdown=TEXT] [message=TEXT] [scoreboard=1] [streak=N]
      the battle of map MAP (given before): a player entering it gets the battle record (message
      167: NAME, N seconds left, its own figures and a top ten with it first) and the timed news
      COUNTDOWN (type 6, kind 1, 60 s, with its "%d"); every 3 s the players there get a count
      line ("; SIDE COUNT", the sides in turn) and MESSAGE on channel -2 (message 251 kind 33).
      With scoreboard=1 the entering player's scoreboard opens (message 163, sub-code 8) and every
      3 s a camp score ("; CAMP SCORE") comes on channel -3; with streak=N every 3 s the kill
      streak N (message 163, sub-code 12)
  listing SELLER PRICE genre=N detail=N level=N [particular=N] [series=N] [stack=N]
      a listing of the player market (ids from 7001 in line order), in van above 0 and in Xu
      below: the market's request (message 144) for page 1 is answered with a message 181 for
      each, a purchase (general command 18) is only logged
  view COMMAND A,B,C NAME DATA
      the view data (message 165: the view's name and its data) that the game server answers the
      general command COMMAND with the values A, B and C with; a value * matches any, and {C} in
      DATA stands for the command's third value
  guild NAME id=ID master=ROLE [camp=1..3] [level=N] [treasury=N] [members=ROLE,ROLE...]
      a guild of those roles: they enter in it, and the game server answers the guild window's
      requests (message 253) with the shown player's guild and pages of its members
  friend ROLE ROLE
      the two roles are friends: the friend-list request (252, kind 7, operation 4) is answered
      with the friends and their states, and a friend's entering or leaving is told (sub-kind 6)
  quest held=VALUE goal=N
      Dã Tẩu's daily quest: general command 11's accept (1, 1) sets task values 18 (the held
      quest's nine digits) and 17 (the goal), the completion (1, 2) offers the reward choice (176),
      and the choice (137) clears 18 and counts one more done today in 31
  gateway send HEX | game send HEX
      one frame with these payload bytes to the latest gateway or game connection
  gateway close | game close
      ends the latest gateway or game connection
  game change [A.B.C.D PORT]
      message 53 to the latest game connection, with a new ticket, naming the given server or
      this game server
  ticket ACCOUNT ROLE
      a ticket for the role, as a permit hands one out: the log line "ticket account=ACCOUNT
      role=ROLE ticket=HEX" tells it, and the game server takes it once

The game server takes a client with a ticket of a permit: it sends the map, the player's own NPC,
player data, place, looks and extra data, vital values, money, things and skills, its own state,
the map's NPCs and the other players there, and "entering finished"; it shows each player's walks
to the others of its map, answers dialog requests of NPCs with a dialog and carries out what their
answers do, joins channels, relays channel and private chat lines, and pings every client every 5 s.
A used potion (message 90) gives back 100 life or mana a level and takes one from its stack, which
leaves the bag when it runs out; a travel to a place (message 126, command 30) leads to the entry
point of its map, or of the first map when the world lacks it, while one that names no place (the
map windows') is only logged; a journey (command 7) leads to the entry point of the map it names.
A player prices a thing of its bag for its stall (message 119, answered with the thing's message 111
that carries the price) and opens the stall with a name (120; without a priced thing message 158
refuses it); the players of its map see it keep a stall (its looks, message 75), and the name sent
again, a journey or its leaving closes it. Another player of the map views the stall (121: message
156 for each priced thing, then 155), buys from it (122: the thing goes into the cell it names and
the price to the keeper, whose bag loses it; whoever views the stall gets 157) and leaves it (123);
a stall that closes, or one asked for that is not kept, is answered with 155 and 0. A player
outside a team makes one (79, answered with 96) and, as its captain, invites a player outside a
team (104: the invited gets 122); the invitation accepted (106) makes it a member: the others hear
of it (100), the member reads the whole team (94); a member who leaves (83) or is gone is told to
the team (101, the one who leaves reads its own id), a captain who leaves or is gone ends the team
(each member reads its own id in 101). A player opens for trade (98:
118 with 1 to it, its special state 2 in 119 to its map; 99 closes); another player of the map asks
it (100: 137), the request accepted (113) opens the trade on both sides (118 with 2 and the
partner); the money offered up to what is carried (101) goes to the partner (120) and back as the
money left (114); locks and, once both sides are locked, confirmations (102 with 2 and 1) reach
both sides (123); both confirmed, a cancel (102 with 0), a journey or a partner gone ends the trade
(121: done, the offers change hands, or failed) with the money (114). Every journey
ends with a ping; the moves a client sends before it answers that ping, from the map
it left, are dropped.

Log lines, one per event: "listening gateway|game 127.0.0.1 PORT", "KIND N connected", "KIND N
closed", "KIND N recv ID <what> <fields>" for every message received and "KIND N sent ID <what>
<fields>" for every message built, where KIND is gateway or game and N counts its connections.
The password block of an account request is never shown: its bytes appear as ** and the line
says whether it matched.
)";

// Set by the signal handler and by ReadControl when the control connection ends. Run reads it once
// a turn, so a stop takes effect after the current turn is finished.
volatile sig_atomic_t g_stop = 0;

// The time handed to the game server's Tick. It comes from the steady clock, so setting the
// system's clock cannot move it backwards; its origin is arbitrary and only differences mean
// something.
std::uint64_t NowMs()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// One accepted client: its socket, the link the servers know it by, and the reader that joins
// received bytes into frames. Each one lives behind a unique_ptr, so the link keeps its address
// while the list of connections grows and shrinks.
struct Connection
{
    // -1 marks a closed connection that is still in the list; Run erases it at the end of the
    // turn.
    int fd = -1;
    demo::Link link;
    demo::FrameReader reader;
};

// Owns the sockets, the world and both servers, and drives them from the loop in Run. Client bytes
// go through a connection's reader to m_gateway or m_game, and link.sendFrame is the way back;
// script lines from the file or the control connection go through Execute into the world.
// Everything runs on one thread, so a handler that blocks holds up all clients, and no state needs
// a lock.
class Program
{
public:
    // Members are initialised in the order of their declaration, whatever the order here. The
    // world, the port and what Log uses must therefore stay declared above the two servers.
    Program() : m_gateway(m_world, [this](const std::string& line) { Log(line); }, m_gamePort),
                m_game(m_world, [this](const std::string& line) { Log(line); }) {}

    int Run(int argc, char** argv);

private:
    bool ParseArguments(int argc, char** argv);
    int Listen(unsigned short port, unsigned short& bound);
    bool ConnectControl();
    void Log(const std::string& line);
    std::string Execute(const std::string& line);
    std::string ConnectionCommand(const std::vector<std::string>& words);
    std::string Ticket(const std::vector<std::string>& words);
    void Accept(int listener, const char* kind);
    void ReadConnection(Connection& connection);
    void ReadControl();
    void Close(Connection& connection);
    Connection* Latest(const std::string& kind);
    void SendAll(int fd, const std::string& bytes);

    demo::World m_world;
    // The ports asked for; Run replaces them with the ones really bound, which differ when 0 was
    // given.
    unsigned short m_gatewayPort = 6622;
    unsigned short m_gamePort = 6623;
    std::string m_script, m_control, m_logFile;
    std::ofstream m_log;
    int m_controlFd = -1;
    // Control bytes that do not yet make a whole line, kept until the newline arrives.
    std::string m_controlInput;
    int m_gatewayListener = -1, m_gameListener = -1;
    // Connections accepted so far for each kind. The counts only go up, so a number in the log is
    // not used again for a later connection of that kind.
    std::map<std::string, int> m_counts;
    // In the order of acceptance, which Latest relies on to find the newest.
    std::vector<std::unique_ptr<Connection>> m_connections;
    demo::Gateway m_gateway;
    demo::GameServer m_game;
};

// Reads the options into the members; a later option of the same name wins. Port numbers go
// through atoi and a cast to 16 bits: text that is no number gives 0, which means any free port,
// and 70000 would become 4464.
bool Program::ParseArguments(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // An option that needs a value but stands last fails this test and ends up in the
        // unknown-argument branch.
        const bool hasValue = i + 1 < argc;
        if (arg == "-h" || arg == "--help")
        {
            std::fputs(kHelp, stdout);
            std::exit(0);
        }
        else if (arg == "--gateway-port" && hasValue)
            m_gatewayPort = static_cast<unsigned short>(std::atoi(argv[++i]));
        else if (arg == "--game-port" && hasValue)
            m_gamePort = static_cast<unsigned short>(std::atoi(argv[++i]));
        else if (arg == "--script" && hasValue)
            m_script = argv[++i];
        else if (arg == "--control" && hasValue)
            m_control = argv[++i];
        else if (arg == "--log" && hasValue)
            m_logFile = argv[++i];
        else
        {
            std::fprintf(stderr, "DemoServers: unknown argument '%s' (see --help)\n", arg.c_str());
            return false;
        }
    }
    return true;
}

// Opens a listening socket on the loopback address and stores the port it got in bound. port is
// taken by value, so Run can pass the same member for both. A failure ends the process with status
// 1.
int Program::Listen(unsigned short port, unsigned short& bound)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    // Lets a restarted server bind its port again while connections of the previous run are still
    // in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The result of socket() is checked only here; on a bad descriptor the setsockopt above merely
    // fails. getsockname is needed because with port 0 the system picks the port during bind.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    {
        std::fprintf(stderr, "DemoServers: cannot listen on 127.0.0.1:%u: %s\n", port, std::strerror(errno));
        std::exit(1);
    }
    bound = ntohs(address.sin_port);
    return fd;
}

// Splits HOST:PORT at the last colon and connects. inet_pton takes dotted IPv4 addresses only, so
// a name such as "localhost" is refused.
bool Program::ConnectControl()
{
    const size_t colon = m_control.rfind(':');
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    // Without a colon, npos + 1 wraps to 0 and atoi reads the text from its start; the result does
    // not matter, since the test below then returns false.
    address.sin_port = htons(static_cast<unsigned short>(std::atoi(m_control.c_str() + colon + 1)));
    if (colon == std::string::npos || inet_pton(AF_INET, m_control.substr(0, colon).c_str(), &address.sin_addr) != 1)
        return false;
    m_controlFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return m_controlFd >= 0 && connect(m_controlFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// Writes one line to the control connection or, without one, to standard output, and to the log
// file as well when that is open.
void Program::Log(const std::string& line)
{
    if (m_controlFd >= 0)
        SendAll(m_controlFd, line + "\n");
    else
    {
        std::fputs((line + "\n").c_str(), stdout);
        // When standard output is a pipe or a file it is fully buffered, so without the flush a
        // reader would wait long for the "listening" lines.
        std::fflush(stdout);
    }
    if (m_log.is_open())
        m_log << line << std::endl;
}

// Runs one script line and returns an empty string on success, else the error text. Run and
// ReadControl both rely on this: the first stops at an error, the second sends it back.
std::string Program::Execute(const std::string& line)
{
    typedef std::string (demo::World::*WorldLine)(const std::vector<std::string>& words);
    // Script words that only change the world, each mapped to the World method that takes all the
    // words, the command itself included. A new line of this sort needs just an entry here and its
    // method.
    static const std::map<std::string, WorldLine> kWorldLines = {
        {"account", &demo::World::AddAccount}, {"role", &demo::World::AddRole},     {"item", &demo::World::AddItem},
        {"task", &demo::World::AddTask},       {"target", &demo::World::AddTarget}, {"map", &demo::World::AddMap},
        {"npc", &demo::World::AddNpc},         {"answer", &demo::World::AddAnswer}, {"view", &demo::World::AddView},
        {"ground", &demo::World::AddGround},   {"goods", &demo::World::AddGoods},
        {"craft", &demo::World::AddCraft},     {"news", &demo::World::AddNews},     {"battle", &demo::World::AddBattle},
        {"guild", &demo::World::AddGuild},     {"transaction", &demo::World::AddTransaction},
        {"listing", &demo::World::AddListing},
        {"friend", &demo::World::AddFriend},   {"quest", &demo::World::AddQuest},
    };
    std::vector<std::string> words;
    // The comment is cut off before the words are split, so a '#' inside quotes ends the line too.
    // Without a '#', find gives npos and substr keeps the whole line.
    if (!demo::SplitTcvn3Words(line.substr(0, line.find('#')), words))
        return "a character without a TCVN3 byte, or not UTF-8";
    // Blank lines and pure comments succeed without doing anything.
    if (words.empty())
        return "";
    // The world stores an answer but the game server carries it out, so the server is asked first
    // whether it knows the action. In "answer NPC 0 shop 3" words[3] is "shop"; a shorter line
    // goes on to AddAnswer.
    if (words[0] == "answer" && words.size() > 3 && !demo::GameServer::KnowsAnswer(words[3]))
        return "an answer cannot do '" + words[3] + "'";
    auto found = kWorldLines.find(words[0]);
    if (found != kWorldLines.end())
        return (m_world.*found->second)(words);
    if (words[0] == "gateway" || words[0] == "game")
        return ConnectionCommand(words);
    if (words[0] == "ticket")
        return Ticket(words);
    return "unknown line '" + words[0] + "'";
}

// Carries out the "gateway" and "game" lines on the newest open connection of that kind. In the
// start script they fail with "no ... connection", because the script runs before the first client
// can be accepted.
std::string Program::ConnectionCommand(const std::vector<std::string>& words)
{
    Connection* connection = Latest(words[0]);
    const std::string what = words.size() > 1 ? words[1] : "";
    if (!connection)
        return "no " + words[0] + " connection";
    if (what == "close" && words.size() == 2)
    {
        // Close leaves the object in the list, so the reference stays valid until Run erases it.
        Close(*connection);
        return "";
    }
    if (what == "send" && words.size() >= 3)
    {
        // The remaining words are joined before parsing, so the bytes may be written with spaces:
        // "game send 01 02" sends the two-byte payload 0102.
        std::string hex;
        for (size_t i = 2; i < words.size(); ++i)
            hex += words[i];
        demo::Bytes payload;
        if (!demo::ParseHex(hex, payload) || payload.empty())
            return "bad hex";
        // The payload bypasses both servers and goes out as given, wrapped only in a frame. That
        // lets a script send messages the servers would not build themselves.
        connection->link.sendFrame(payload);
        Log(connection->link.kind + " " + std::to_string(connection->link.id) + " sent frame size=" +
            std::to_string(payload.size()) + " bytes=" + demo::Hex(payload));
        return "";
    }
    if (what == "change" && words[0] == "game" && (words.size() == 2 || words.size() == 4))
    {
        // Without an address the client is sent back to this game server, at the port it really
        // listens on.
        unsigned char address[4] = {127, 0, 0, 1};
        unsigned port = m_gamePort;
        if (words.size() == 4)
        {
            in_addr parsed;
            if (inet_pton(AF_INET, words[2].c_str(), &parsed) != 1)
                return "bad address";
            // inet_pton stores the address in network byte order, so its four bytes are already A,
            // B, C, D in turn and need no swapping.
            std::memcpy(address, &parsed, 4);
            port = static_cast<unsigned>(std::atoi(words[3].c_str()));
        }
        m_game.ServerChange(connection->link, address, port);
        return "";
    }
    return "gateway|game send HEX, gateway|game close, game change [A.B.C.D PORT]";
}

// A ticket without a login, for a test that plays several clients on links of its own.
std::string Program::Ticket(const std::vector<std::string>& words)
{
    if (words.size() != 3)
        return "ticket ACCOUNT ROLE";
    // The pair is checked first, so that no ticket is made for a role the account lacks.
    if (!m_world.FindRole(words[1], words[2]))
        return "no role '" + words[2] + "' of account '" + words[1] + "'";
    // The ticket is told only by this log line. On the control connection the line comes before
    // the "ok", since ReadControl answers after Execute has returned.
    Log("ticket account=" + demo::Quoted(words[1]) + " role=" + demo::Quoted(words[2]) +
        " ticket=" + demo::Hex(m_world.NewTicket(words[1], words[2])));
    return "";
}

// Takes one waiting client from a listener, gives it a link and a number, greets it and adds it to
// the list. Further waiting clients are taken in the following turns of Run's loop.
void Program::Accept(int listener, const char* kind)
{
    const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    // The client may have gone between poll and this call; the loop then simply carries on.
    if (fd < 0)
        return;
    const int on = 1;
    // Sends small frames at once; with Nagle's algorithm they could wait for the acknowledgement
    // of earlier data.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    connection->link.kind = kind;
    // A kind not seen before starts at 0 in the map, so the first connection of each kind gets
    // number 1.
    connection->link.id = ++m_counts[kind];
    // Gives the servers a way to send a payload without knowing about sockets: the payload is
    // framed here and written to this client's descriptor.
    connection->link.sendFrame = [this, fd](const demo::Bytes& payload) { SendAll(fd, demo::Frame(payload)); };
    Log(std::string(kind) + " " + std::to_string(connection->link.id) + " connected");
    // The greeting goes out as Hello built it, without the Frame step that payloads get, and
    // before anything from the client is read.
    SendAll(fd, demo::Hello());
    m_connections.push_back(std::move(connection));
}

// Reads what has arrived, at most 4096 bytes a call, and passes each complete frame to the server
// of the connection's kind. What is left in the socket makes poll report it again in the next
// turn.
void Program::ReadConnection(Connection& connection)
{
    char buffer[4096];
    const ssize_t count = recv(connection.fd, buffer, sizeof buffer, 0);
    // 0 means that the client has ended the connection, a negative count that reading failed; both
    // close it.
    if (count <= 0)
    {
        Close(connection);
        return;
    }
    connection.reader.Append(buffer, static_cast<size_t>(count));
    demo::Bytes payload;
    int result;
    // TCP keeps no message borders: one read may bring several frames or only a piece of one. The
    // loop takes frames while Next returns a positive value; at 0 the rest waits in the reader for
    // more bytes.
    while ((result = connection.reader.Next(payload)) > 0)
    {
        if (connection.link.kind == "gateway")
            m_gateway.Receive(connection.link, payload);
        else
            m_game.Receive(connection.link, payload);
    }
    // After a broken frame the start of the next one is unknown, so the connection is given up.
    if (result < 0)
    {
        Log(connection.link.kind + " " + std::to_string(connection.link.id) + " broken-frame");
        Close(connection);
    }
}

// Collects bytes from the control connection and runs each complete line, answering them in order.
// After reading "map 1\nnpc" it runs "map 1" and keeps "npc" for the next call.
void Program::ReadControl()
{
    char buffer[4096];
    const ssize_t count = recv(m_controlFd, buffer, sizeof buffer, 0);
    if (count <= 0)
    {
        // The process that holds the control connection decides how long the program lives: when
        // it goes, Run's loop ends.
        g_stop = 1;
        return;
    }
    m_controlInput.append(buffer, static_cast<size_t>(count));
    size_t end;
    while ((end = m_controlInput.find('\n')) != std::string::npos)
    {
        const std::string line = m_controlInput.substr(0, end);
        m_controlInput.erase(0, end + 1);
        const std::string error = Execute(line);
        // One answer for each line, also for a blank one, so the sender can count them. Log lines
        // share this connection and may come before the answer.
        SendAll(m_controlFd, error.empty() ? "ok\n" : "error " + error + "\n");
    }
}

// Ends a connection but leaves its object in the list, because callers still hold a reference to
// it and Run's loop goes through the list by index.
void Program::Close(Connection& connection)
{
    // Makes a second call harmless: it neither closes a descriptor twice nor logs "closed" again.
    if (connection.fd < 0)
        return;
    close(connection.fd);
    // Must be reset, since the system may give the same descriptor number to the next client.
    connection.fd = -1;
    // Only the game server is told, so that it can let go of the player on this link; the gateway
    // gets no such call.
    if (connection.link.kind == "game")
        m_game.Closed(connection.link);
    Log(connection.link.kind + " " + std::to_string(connection.link.id) + " closed");
}

// Searches from the newest to the oldest and passes over connections closed in this turn but not
// yet erased. Returns null when none of the kind is open.
Connection* Program::Latest(const std::string& kind)
{
    for (auto it = m_connections.rbegin(); it != m_connections.rend(); ++it)
        if ((*it)->fd >= 0 && (*it)->link.kind == kind)
            return it->get();
    return nullptr;
}

// Writes all the bytes to a blocking socket. It repeats the call because send may take only a
// part, and it waits while the receiver's buffer is full.
void Program::SendAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size())
    {
        // MSG_NOSIGNAL turns a write to a connection the other side has closed into an error
        // instead of a SIGPIPE.
        const ssize_t count = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        // The rest is dropped and the descriptor stays open; closing is left to the reading side,
        // where recv reports the end.
        if (count <= 0)
            return;
        sent += static_cast<size_t>(count);
    }
}

// Sets everything up, then serves until g_stop is set. Returns 0 after a normal stop, 1 when the
// control connection or the script file cannot be opened, and 2 for bad arguments or a bad script
// line.
int Program::Run(int argc, char** argv)
{
    if (!ParseArguments(argc, argv))
        return 2;
    if (!m_logFile.empty())
        m_log.open(m_logFile, std::ios::app);
    // Comes before the script, so that log lines the script causes, such as those of "ticket",
    // already reach the control connection.
    if (!m_control.empty() && !ConnectControl())
    {
        std::fprintf(stderr, "DemoServers: cannot reach the control connection %s\n", m_control.c_str());
        return 1;
    }
    // The script runs before the ports are opened, so the first client finds the whole world in
    // place. Its first bad line stops the start, while a bad line on the control connection only
    // gets an error answer.
    if (!m_script.empty())
    {
        std::ifstream script(m_script);
        if (!script)
        {
            std::fprintf(stderr, "DemoServers: cannot read %s\n", m_script.c_str());
            return 1;
        }
        std::string line;
        for (int number = 1; std::getline(script, line); ++number)
        {
            const std::string error = Execute(line);
            if (!error.empty())
            {
                std::fprintf(stderr, "DemoServers: %s:%d: %s\n", m_script.c_str(), number, error.c_str());
                return 2;
            }
        }
    }
    m_gatewayListener = Listen(m_gatewayPort, m_gatewayPort);
    m_gameListener = Listen(m_gamePort, m_gamePort);
    // Logged once both listeners are open, with the real ports: whoever waits for these lines can
    // connect at once, also when port 0 was asked for.
    Log("listening gateway 127.0.0.1 " + std::to_string(m_gatewayPort));
    Log("listening game 127.0.0.1 " + std::to_string(m_gamePort));

    while (!g_stop)
    {
        // Built anew each turn, because connections come and go. The order is fixed: gateway
        // listener, game listener, the control connection if there is one, then the clients in
        // list order.
        std::vector<pollfd> waits = {{m_gatewayListener, POLLIN, 0}, {m_gameListener, POLLIN, 0}};
        if (m_controlFd >= 0)
            waits.push_back({m_controlFd, POLLIN, 0});
        // Index of the first client in waits: 3 with a control connection, else 2.
        const size_t first = waits.size();
        for (const auto& connection : m_connections)
            waits.push_back({connection->fd, POLLIN, 0});
        // Waits at most 100 ms, so that Tick below and the test of g_stop also get their turn when
        // no client sends anything.
        const int ready = poll(waits.data(), waits.size(), 100);
        m_game.Tick(NowMs());
        // poll fails with EINTR when a signal arrives; its results are then not usable, and the
        // loop tests g_stop again.
        if (ready < 0)
            continue;
        if (waits[0].revents & POLLIN)
            Accept(m_gatewayListener, "gateway");
        if (waits[1].revents & POLLIN)
            Accept(m_gameListener, "game");
        // Tests for any event rather than POLLIN alone: a hang-up or an error must reach recv too,
        // which then reports the end.
        if (m_controlFd >= 0 && waits[2].revents)
            ReadControl();
        const size_t count = m_connections.size();
        // Accept may have added clients that were not polled, and a control line may have closed
        // one. With first 3, two polled clients and one new, count is 3 but waits has 5 entries,
        // so i stops after 4. Comparing the descriptors skips a closed client, whose fd is now -1.
        for (size_t i = first; i < first + count && i < waits.size(); ++i)
            if (waits[i].revents && m_connections[i - first]->fd == waits[i].fd)
                ReadConnection(*m_connections[i - first]);
        // Closed connections are erased only here, when no reference or index into the list is in
        // use any more.
        for (auto it = m_connections.begin(); it != m_connections.end();)
            it = (*it)->fd < 0 ? m_connections.erase(it) : it + 1;
    }
    // Clients still connected at the stop are closed in the usual way, so the game server hears of
    // each and the log gets its "closed" line.
    for (auto& connection : m_connections)
        Close(*connection);
    return 0;
}

// Only sets the flag: closing sockets or logging is not allowed inside a signal handler, so Run
// does that after its loop.
void Stop(int)
{
    g_stop = 1;
}
}

int main(int argc, char** argv)
{
    // Installed before Run, so that a signal during the start is kept in the flag and ends the
    // loop before its first turn.
    signal(SIGINT, Stop);
    signal(SIGTERM, Stop);
    // send already suppresses SIGPIPE by itself; this covers standard output, where a reader that
    // has gone would otherwise kill the program at the next log line.
    signal(SIGPIPE, SIG_IGN);
    Program program;
    return program.Run(argc, argv);
}
