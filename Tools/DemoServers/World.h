#pragma once

// What the servers know: the accounts with their roles and the answers the script chose for them,
// and the tickets handed out with permits and server changes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace demo
{
struct Role
{
    std::string name;
    unsigned sex = 0;
    unsigned series = 0;
    std::uint32_t faction = 255;   // 255: none
    unsigned level = 1;
};

// A world NPC of the game server: it stands, wanders about its home, or talks when clicked.
struct WorldNpc
{
    std::uint32_t serverId = 0;
    int templateId = 0;
    unsigned kind = 0;               // 0 fighting, 3 talks
    unsigned camp = 0;
    unsigned series = 0;
    unsigned level = 1;
    int homeX = 0, homeY = 0;
    int x = 0, y = 0;
    int wander = 0;                  // radius in map pixels; 0: stands
    std::string name;
    std::string dialog;              // "question|answer|answer"; empty: no dialog
};

// Where players enter: the map (sub-world id) and its first point; each further player of the
// world enters a step to the east of the one before.
struct EntryPoint
{
    int map = 1;
    int x = 52096, y = 206144;
    int step = 96;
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

// Words of a line; "quoted text" is one word, with \xNN escapes.
std::vector<std::string> SplitWords(const std::string& line);
// key=value words after the first `skip` words; false when one is not of that form.
bool ParseOptions(const std::vector<std::string>& words, size_t skip, std::map<std::string, std::string>& out);

class World
{
public:
    // "account ..." and "role ..." lines; an empty text on success, else what is wrong.
    std::string AddAccount(const std::vector<std::string>& words);
    std::string AddRole(const std::vector<std::string>& words);
    // "map ..." and "npc ..." lines.
    std::string SetEntry(const std::vector<std::string>& words);
    std::string AddNpc(const std::vector<std::string>& words);
    Account* Find(const std::string& name);
    const Role* FindRole(const std::string& account, const std::string& role);

    // A ticket for the account's role (a permit or a server change names them).
    std::string NewTicket(const std::string& account = "", const std::string& role = "");
    // "yes" for a ticket handed out and not used before (it is used now), "used", or "no"; the
    // account and role it was handed out for.
    std::string TakeTicket(const std::string& ticket, std::string* account = nullptr, std::string* role = nullptr);

    EntryPoint entry;
    std::vector<WorldNpc> npcs;

private:
    struct Ticket
    {
        bool used = false;
        std::string account, role;
    };
    std::map<std::string, Account> m_accounts;
    std::map<std::string, Ticket> m_tickets;
    std::uint32_t m_ticketSeed = 0x2545F491;
};

// The bytes of role i's appearance in a block of the given size: a pattern the tests recompute.
std::string AppearanceBytes(size_t role, size_t size);
// Bytes per role of an appearance block version; unknown versions are sent with 144 bytes.
size_t AppearanceSize(unsigned version);
}
