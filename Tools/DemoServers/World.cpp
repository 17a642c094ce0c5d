#include "World.h"

#include <cstdlib>
#include <ctime>

namespace demo
{
std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size())
    {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')
        {
            ++i;
            continue;
        }
        std::string word;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t' && line[i] != '\r')))
        {
            const char c = line[i++];
            if (c == '"')
                quoted = !quoted;
            else if (c == '\\' && quoted && i + 2 < line.size() && line[i] == 'x')
            {
                word.push_back(static_cast<char>(std::strtoul(line.substr(i + 1, 2).c_str(), nullptr, 16)));
                i += 3;
            }
            else
                word.push_back(c);
        }
        words.push_back(word);
    }
    return words;
}

bool ParseOptions(const std::vector<std::string>& words, size_t skip, std::map<std::string, std::string>& out)
{
    for (size_t i = skip; i < words.size(); ++i)
    {
        const size_t equals = words[i].find('=');
        if (equals == std::string::npos || equals == 0)
            return false;
        out[words[i].substr(0, equals)] = words[i].substr(equals + 1);
    }
    return true;
}

namespace
{
bool Number(const std::map<std::string, std::string>& options, const char* key, unsigned long& out)
{
    auto found = options.find(key);
    if (found == options.end())
        return true;
    char* end = nullptr;
    out = std::strtoul(found->second.c_str(), &end, 0);
    return !found->second.empty() && *end == 0;
}
}

std::string World::AddAccount(const std::vector<std::string>& words)
{
    std::map<std::string, std::string> options;
    if (words.size() < 3 || !ParseOptions(words, 3, options))
        return "account NAME PASSWORD_MD5 [key=value ...]";
    Account account;
    account.name = words[1];
    account.password = words[2];
    unsigned long code = 1, value = 0, appearance = 0, granted = 1, port = 0;
    const bool portGiven = options.count("permit-port") != 0;
    if (!Number(options, "code", code) || !Number(options, "value", value) ||
        !Number(options, "appearance", appearance) || !Number(options, "permit-granted", granted) ||
        !Number(options, "permit-port", port))
        return "a number is expected";
    account.code = static_cast<unsigned>(code);
    account.value = static_cast<std::uint32_t>(value);
    account.appearance = static_cast<unsigned>(appearance);
    account.permitGranted = static_cast<unsigned>(granted);
    account.permitPort = portGiven ? static_cast<int>(port) : -1;
    account.silent = options["answer"] == "silent";
    account.echo = options["echo"];
    account.rolesSilent = options["roles"] == "silent";
    account.permitSilent = options["permit"] == "silent";
    account.permitRole = options["permit-role"];
    account.refuseNewRole = options["new-role"] == "refuse";
    account.newRoleSilent = options["new-role"] == "silent";
    m_accounts[account.name] = account;
    return "";
}

std::string World::AddRole(const std::vector<std::string>& words)
{
    std::map<std::string, std::string> options;
    if (words.size() < 3 || !ParseOptions(words, 3, options))
        return "role ACCOUNT NAME [sex=N] [series=N] [faction=N] [level=N]";
    Account* account = Find(words[1]);
    if (!account)
        return "no account " + words[1];
    Role role;
    role.name = words[2];
    unsigned long sex = 0, series = 0, faction = 255, level = 1;
    if (!Number(options, "sex", sex) || !Number(options, "series", series) || !Number(options, "faction", faction) ||
        !Number(options, "level", level))
        return "a number is expected";
    role.sex = static_cast<unsigned>(sex);
    role.series = static_cast<unsigned>(series);
    role.faction = static_cast<std::uint32_t>(faction);
    role.level = static_cast<unsigned>(level);
    account->roles.push_back(role);
    return "";
}

Account* World::Find(const std::string& name)
{
    auto found = m_accounts.find(name);
    return found == m_accounts.end() ? nullptr : &found->second;
}

std::string World::NewTicket(const std::string& account, const std::string& role)
{
    if (m_tickets.empty())
        m_ticketSeed ^= static_cast<std::uint32_t>(std::time(nullptr));
    std::string ticket;
    for (int i = 0; i < 16; ++i)
    {
        // xorshift: tickets only need to differ from each other.
        m_ticketSeed ^= m_ticketSeed << 13;
        m_ticketSeed ^= m_ticketSeed >> 17;
        m_ticketSeed ^= m_ticketSeed << 5;
        ticket.push_back(static_cast<char>(m_ticketSeed & 0xFF));
    }
    Ticket& entry = m_tickets[ticket];
    entry.account = account;
    entry.role = role;
    return ticket;
}

std::string World::TakeTicket(const std::string& ticket, std::string* account, std::string* role)
{
    auto found = m_tickets.find(ticket);
    if (found == m_tickets.end())
        return "no";
    if (account)
        *account = found->second.account;
    if (role)
        *role = found->second.role;
    if (found->second.used)
        return "used";
    found->second.used = true;
    return "yes";
}

const Role* World::FindRole(const std::string& account, const std::string& role)
{
    const Account* owner = Find(account);
    if (!owner)
        return nullptr;
    for (const Role& r : owner->roles)
        if (r.name == role)
            return &r;
    return nullptr;
}

std::string World::SetEntry(const std::vector<std::string>& words)
{
    std::map<std::string, std::string> options;
    unsigned long x = 0, y = 0, step = 0;
    if (words.size() < 2 || !ParseOptions(words, 2, options))
        return "map ID [x=X] [y=Y] [step=N]";
    if (!Number(options, "x", x) || !Number(options, "y", y) || !Number(options, "step", step))
        return "a number is expected";
    entry.map = std::atoi(words[1].c_str());
    if (options.count("x"))
        entry.x = static_cast<int>(x);
    if (options.count("y"))
        entry.y = static_cast<int>(y);
    if (options.count("step"))
        entry.step = static_cast<int>(step);
    return "";
}

std::string World::AddNpc(const std::vector<std::string>& words)
{
    std::map<std::string, std::string> options;
    if (words.size() < 5 || !ParseOptions(words, 5, options))
        return "npc TEMPLATE X Y NAME [kind=N] [camp=N] [series=N] [level=N] [wander=R] [dialog=TEXT]";
    unsigned long kind = 0, camp = 0, series = 0, level = 1, wander = 0;
    if (!Number(options, "kind", kind) || !Number(options, "camp", camp) || !Number(options, "series", series) ||
        !Number(options, "level", level) || !Number(options, "wander", wander))
        return "a number is expected";
    WorldNpc npc;
    // Server ids of NPCs start at 5000; players get theirs from 1000.
    npc.serverId = 5000 + static_cast<std::uint32_t>(npcs.size());
    npc.templateId = std::atoi(words[1].c_str());
    npc.homeX = npc.x = std::atoi(words[2].c_str());
    npc.homeY = npc.y = std::atoi(words[3].c_str());
    npc.name = words[4];
    npc.kind = static_cast<unsigned>(kind);
    npc.camp = static_cast<unsigned>(camp);
    npc.series = static_cast<unsigned>(series);
    npc.level = static_cast<unsigned>(level);
    npc.wander = static_cast<int>(wander);
    npc.dialog = options["dialog"];
    npcs.push_back(npc);
    return "";
}

std::string AppearanceBytes(size_t role, size_t size)
{
    std::string bytes;
    for (size_t k = 0; k < size; ++k)
        bytes.push_back(static_cast<char>((role * 64 + k + 1) & 0xFF));
    return bytes;
}

size_t AppearanceSize(unsigned version)
{
    switch (version)
    {
    case 1:
        return 80;
    case 2:
        return 140;
    default:
        return 144;
    }
}
}
