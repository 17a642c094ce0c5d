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
    Account* Find(const std::string& name);

    std::string NewTicket();
    // "yes" for a ticket handed out and not used before (it is used now), "used", or "no".
    std::string TakeTicket(const std::string& ticket);

private:
    std::map<std::string, Account> m_accounts;
    std::map<std::string, bool> m_tickets;   // ticket -> used
    std::uint32_t m_ticketSeed = 0x2545F491;
};

// The bytes of role i's appearance in a block of the given size: a pattern the tests recompute.
std::string AppearanceBytes(size_t role, size_t size);
// Bytes per role of an appearance block version; unknown versions are sent with 144 bytes.
size_t AppearanceSize(unsigned version);
}
