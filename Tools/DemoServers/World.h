#pragma once

// What the servers know: the accounts with their roles, the roles' things and the answers the
// script chose for them; the maps with their NPCs and what the NPCs' dialog answers do; the tickets
// handed out with permits and server changes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace demo
{
// One of a role's things as the client's item generator rebuilds it: the kind that picks the row of
// the generated item tables, the generation values and the random seed; worn in an equipment place
// or lying in the bag.
struct Item
{
    std::uint32_t serverId = 0;
    unsigned nature = 0, genre = 0;
    int detail = 0, particular = 0;
    unsigned level = 1, series = 0;
    int magicLevels[8] = {};
    std::uint32_t seed = 0;
    int durability = 0;
    int stack = 1;
    unsigned place = 3;              // 2 worn, 3 the bag
    unsigned x = 0, y = 0;           // worn: the equipment place; the bag: its cell
    std::uint32_t stallPrice = 0;    // what the role's stall sells it for; 0: not for sale
};

// A timed state the game server puts on a role as it enters: the skill whose state it is, its level
// and how long it lasts.
struct TimedState
{
    unsigned skill = 0, level = 1, seconds = 0;
};

// A value of the role with its maximum, such as life 320 of 400.
struct Gauge
{
    unsigned now = 100, most = 100;
};

// A note of the game server about a quest or an activity (script action 116 of type 3): its key,
// which names the activity, its text and kind.
struct QuestNote
{
    std::string key;
    std::string text;
    std::uint32_t kind = 0;
};

// A purchase made outside the game that the game server reports to the role's first probe of the
// web-transaction tracker (message 163 of sub-code 22352); a request id of 0: none.
struct Transaction
{
    std::int32_t requestId = 0;
    unsigned status = 2;             // 1 processing, 2 succeeded, 3 refused
    std::string id;                  // the transaction's id, at most 15 bytes
    std::int32_t kind = 30;
    std::int32_t valueA = 0, valueB = 0;
};

struct Role
{
    std::string name;
    unsigned sex = 0;
    unsigned series = 0;
    std::uint32_t faction = 255;   // 255: none
    unsigned level = 1;
    Gauge life, mana, stamina;
    std::uint32_t money = 0, storage = 0;
    unsigned attributePoints = 0;                         // free attribute points
    unsigned attributes[4] = {20, 20, 20, 20};            // strength, dexterity, vitality, energy
    std::vector<std::pair<unsigned, unsigned>> skills;   // skill id and level
    unsigned skillPoints = 0;                            // free skill points
    std::vector<TimedState> states;                      // sent once the role has entered
    std::vector<Item> items;
    std::vector<std::pair<unsigned, std::string>> tasks;   // task number and its value's text
    std::vector<QuestNote> targets;                        // the quest notes sent on entering
    Transaction transaction;
};

// A world NPC of the game server: it stands, wanders about its home, or talks when clicked.
struct WorldNpc
{
    std::uint32_t serverId = 0;
    int map = 1;
    int templateId = 0;
    unsigned kind = 0;               // 0 fighting, 3 talks
    unsigned camp = 0;
    unsigned series = 0;
    unsigned level = 1;
    int homeX = 0, homeY = 0;
    int x = 0, y = 0;
    int wander = 0;                  // radius in map pixels; 0: stands
    unsigned bite = 0;               // life it takes now and then from a player close by; 0: none
    Gauge life;
    std::string name;
    std::string dialog;              // "question|answer|answer"; empty: no dialog
};

// A map of the world (sub-world id) with the point where players enter it; each further player
// there enters a step to the east of the one before.
struct MapEntry
{
    int map = 1;
    int x = 52096, y = 206144;
    int step = 96;
    bool fight = false;              // players there are in fight mode
    // The guild occupation the enter-map message carries (TCVN3): groups of guild index, name,
    // tax and price, a ";", then pairs of place and guild index.
    std::string occupation;
};

// A thing lying on the ground of a map, shown as an object of the item template; whoever picks it
// up gets the item.
struct GroundItem
{
    std::uint32_t objectId = 0;
    int map = 1;
    int x = 0, y = 0;
    std::string name;
    Item item;
};

// What a column of a shop page (a row of the generated buysell.txt) sells, at a price each.
struct Goods
{
    int row = 0, column = 0;
    Item item;
    std::uint32_t price = 0;
};

// A player's listing of the market: the seller, the price (in vạn above 0, in Xu below) and the
// thing, with the id a purchase names it by.
struct Listing
{
    std::string seller;
    int price = 0;
    Item item;
    std::uint32_t id = 0;
};

// What the server does when a player picks an answer of an NPC's dialog: a word of the game
// server's table of answers and its arguments.
struct AnswerAction
{
    std::uint32_t npc = 0;
    int number = 0;
    std::vector<std::string> words;
};

// A news line the game server sends every player on entering the game, shown count times by the
// client's first news ticker.
struct NewsLine
{
    std::string text;
    unsigned count = 1;
};

// The battle of a map: its record (name, time left, the player's figures and the top ten) and the
// timed news with its "%d" that a player entering the map gets, then every 3 s a count line and
// the message on the battle channel. With a scoreboard the entering player's scoreboard opens and
// a camp score comes on its channel every 3 s; with a streak the player's kill streak comes too.
struct Battle
{
    int map = 0;
    std::string name;
    unsigned seconds = 0;
    std::string countdown;
    std::string message;
    bool scoreboard = false;
    unsigned streak = 0;
};

// What the game server answers a general command of these values with: a view's named data.
struct ViewAnswer
{
    unsigned command = 0;
    int values[3] = {};
    bool anyValue[3] = {};   // "*": the command's value does not matter
    std::string name, data;  // "{C}" in the data stands for the command's third value
};

// What a life-skill craft (general command 23 with 28, the recipe index and element x 100 + level
// + batch x 1000) of a recipe index at a level does: each craft of the batch takes materialCount of
// the material, lowers the energy task value by the cost and raises the skill's task value by the
// experience.
struct CraftRule
{
    int recipe = 0, level = 1;
    unsigned materialGenre = 0;
    int materialDetail = 0, materialCount = 1;
    unsigned energyTask = 0;
    int cost = 0;
    unsigned skillTask = 0;
    int experience = 0;
};

// Dã Tẩu's daily quest chain (general command 11): what the accept writes into the held quest
// (task value 18) and the goal (17); the completion offers the reward choice, and the choice ends
// the quest, one more done today (task value 31).
struct DailyQuest
{
    bool set = false;
    std::string held, goal;
};

// A guild of the world: its master and members (role names) with what the guild window shows of it.
struct Guild
{
    std::string name;                // TCVN3, at most 15 bytes
    std::uint32_t id = 0;            // not 0
    unsigned camp = 1;               // 1 to 3
    std::uint32_t level = 1, treasury = 0;
    std::string master;
    std::vector<std::string> members;
};

struct Account
{
    std::string name;
    std::string password;            // the MD5 hex text, as the protocol carries it
    std::vector<Role> roles;
    // The account response: the code for the right password, the value it carries, and what it
    // echoes; an account marked silent is not answered at all.
    unsigned code = 1;
    std::uint32_t value = 0;
    bool silent = false;
    std::string echo;                // "", "other-account" or "other-password"
    bool rolesSilent = false;        // no role list after an accepted account
    unsigned appearance = 0;         // version of the role list's appearance block; 0: none
    bool permitSilent = false;
    std::string permitRole;          // the role the permit names; empty: the selected one
    unsigned permitGranted = 1;
    int permitPort = -1;             // -1: the game server's port
    bool refuseNewRole = false;
    bool newRoleSilent = false;       // new-role requests get no answer
};

// Words of a line; "quoted text" is one word, with \xNN escapes. The script's lines are UTF-8
// and their words TCVN3: false when a character has no TCVN3 byte.
bool SplitTcvn3Words(const std::string& line, std::vector<std::string>& words);
// The words of a line as they are.
std::vector<std::string> SplitWords(const std::string& line);
// key=value words after the first `skip` words; false when one is not of that form.
bool ParseOptions(const std::vector<std::string>& words, size_t skip, std::map<std::string, std::string>& out);

// A note from the words KEY TEXT [kind=N] from words[at] on: an empty text, else what is wrong.
// The key is 1 to 31 bytes; key, "|", text and the value behind them fit the action's 2056 bytes.
std::string ParseQuestNote(const std::vector<std::string>& words, size_t at, QuestNote& note);

class World
{
public:
    // "account ...", "role ..." and "item ..." lines; an empty text on success, else what is wrong.
    std::string AddAccount(const std::vector<std::string>& words);
    std::string AddRole(const std::vector<std::string>& words);
    std::string AddItem(const std::vector<std::string>& words);
    // "task ..." and "target ...": what the game server tells a role on entering.
    std::string AddTask(const std::vector<std::string>& words);
    std::string AddTarget(const std::vector<std::string>& words);
    // "map ...", "npc ..." and "answer ..." lines: NPCs belong to the map their line names, or to the
    // map of the map line before them.
    std::string AddMap(const std::vector<std::string>& words);
    std::string AddNpc(const std::vector<std::string>& words);
    std::string AddAnswer(const std::vector<std::string>& words);
    // "ground ..." lines lay things in the map of the map line before them; "goods ..." lines say
    // what the shops sell.
    std::string AddGround(const std::vector<std::string>& words);
    std::string AddGoods(const std::vector<std::string>& words);
    // "listing ..." lines: what players offer in the market.
    std::string AddListing(const std::vector<std::string>& words);
    // "view ..." lines: the view data a general command is answered with.
    std::string AddView(const std::vector<std::string>& words);
    // "craft ..." lines: what a life-skill craft does.
    std::string AddCraft(const std::vector<std::string>& words);
    // "news ..." lines: what every player is told on entering; "battle ..." lines: a map's battle.
    std::string AddNews(const std::vector<std::string>& words);
    std::string AddBattle(const std::vector<std::string>& words);
    // "guild ..." lines: a guild with its master and members.
    std::string AddGuild(const std::vector<std::string>& words);
    std::string AddQuest(const std::vector<std::string>& words);
    // The guild the role leads or belongs to, or null.
    const Guild* GuildOf(const std::string& role) const;
    // "transaction ..." lines: the purchase a role's first probe is told of.
    std::string AddTransaction(const std::vector<std::string>& words);
    // "friend ROLE ROLE": the two are on each other's friend list.
    std::string AddFriend(const std::vector<std::string>& words);
    // The friends of a role, in script order.
    std::vector<std::string> FriendsOf(const std::string& role) const;
    Account* Find(const std::string& name);
    const Role* FindRole(const std::string& account, const std::string& role);
    // The map players enter first, and a map by its id (null when the world has none).
    const MapEntry& FirstMap() const { return maps.empty() ? m_defaultMap : maps.front(); }
    const MapEntry* FindMap(int map) const;
    // The actions of an NPC's answer, in script order.
    std::vector<const AnswerAction*> ActionsOf(std::uint32_t npc, int number) const;
    const Goods* FindGoods(int row, int column) const;
    // A server id for an item the world hands out.
    std::uint32_t NewItemId() { return m_nextItemId++; }
    // The view data of every view line of the command and its three values, in the file's order.
    std::vector<const ViewAnswer*> ViewsOf(unsigned command, const int (&values)[3]) const;
    // The craft line of a recipe index and level, or null.
    const CraftRule* CraftOf(int recipe, int level) const;
    // The battle of a map, or null.
    const Battle* BattleOf(int map) const;

    // A ticket for the account's role (a permit or a server change names them).
    std::string NewTicket(const std::string& account = "", const std::string& role = "");
    // "yes" for a ticket handed out and not used before (it is used now), "used", or "no"; the
    // account and role it was handed out for.
    std::string TakeTicket(const std::string& ticket, std::string* account = nullptr, std::string* role = nullptr);

    std::vector<MapEntry> maps;
    std::vector<WorldNpc> npcs;
    std::vector<AnswerAction> answers;
    std::vector<GroundItem> ground;
    std::vector<Goods> goods;
    std::vector<Listing> listings;
    std::vector<ViewAnswer> views;
    std::vector<CraftRule> crafts;
    std::vector<NewsLine> news;
    std::vector<Battle> battles;
    std::vector<Guild> guilds;
    DailyQuest dailyQuest;
    std::vector<std::pair<std::string, std::string>> friends;

private:
    Role* FindRoleNamed(const std::string& role);
    WorldNpc* FindNpcNamed(const std::string& name);

    struct Ticket
    {
        bool used = false;
        std::string account, role;
    };
    std::map<std::string, Account> m_accounts;
    std::map<std::string, Ticket> m_tickets;
    std::uint32_t m_ticketSeed = 0x2545F491;
    MapEntry m_defaultMap;
    std::uint32_t m_nextItemId = 20000;
    std::uint32_t m_nextListingId = 7001;
};

// The bytes of role i's appearance in a block of the given size: a pattern the tests recompute.
std::string AppearanceBytes(size_t role, size_t size);
// Bytes per role of an appearance block version; unknown versions are sent with 144 bytes.
size_t AppearanceSize(unsigned version);
}
