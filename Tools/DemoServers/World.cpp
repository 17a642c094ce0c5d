/*
 * Builds the demo world from command lines split into words and answers lookups on it. An Add
 * method takes the command's words, fills a local entry and stores it only when every check has
 * passed; it returns an empty text on success, else a message saying what was expected. The order
 * of the lines matters: a role needs its account, tasks, items, friends and guilds need their
 * roles, answers need their NPC, and NPCs or ground items may land on the latest map. The Find and
 * Of lookups that return pointers point at the stored entries themselves, not at copies.
 */
#include "World.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "Tcvn3.h"

namespace demo
{
// Quotes may open and close inside a word and are dropped, so dialog="a b" becomes the single word
// dialog=a b, and "" alone gives an empty word. A quote left open runs to the end of the line.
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
                // Here i stands on the x and the condition above made sure that two more
                // characters follow, so \x41 becomes the byte 0x41 and the step of 3 passes the x
                // and both digits. A quote written as \x22 is plain text and does not end the
                // quoted part.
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

// The line must come without its line end, because the conversion refuses control characters other
// than a tab.
bool SplitTcvn3Words(const std::string& line, std::vector<std::string>& words)
{
    std::string tcvn3;
    if (!Tcvn3FromUtf8(line, tcvn3))
        return false;
    // Splitting comes after the conversion, so an \xNN escape is still plain ASCII while the text
    // is checked and can then put a byte into a word that the conversion itself would refuse.
    words = SplitWords(tcvn3);
    return true;
}

// The first `skip` words are the command and its fixed arguments. Each later word is cut at its
// first "=", so a=b=c gives the key a with the value b=c; an empty value is accepted, an empty key
// is not. A key given twice keeps its last value. Unknown keys pass here, and most callers simply
// don't look at them.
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
// A missing option counts as success and leaves `out` alone, so callers put the default there
// first.
bool Number(const std::map<std::string, std::string>& options, const char* key, unsigned long& out)
{
    auto found = options.find(key);
    if (found == options.end())
        return true;
    char* end = nullptr;
    // Base 0 accepts hexadecimal and octal forms as well: 0x10 is 16 and 010 is 8. The test below
    // needs the check for an empty text, since strtoul would stop at its end at once and look
    // successful.
    out = std::strtoul(found->second.c_str(), &end, 0);
    return !found->second.empty() && *end == 0;
}

// The options that are numbers, each into its field (which keeps its value when the option is
// not given); false when one is not a number.
template <class T>
bool NumberFields(const std::map<std::string, std::string>& options,
                  std::initializer_list<std::pair<const char*, T*>> fields)
{
    for (const auto& field : fields)
    {
        // The present value makes the round trip through unsigned long when the option is missing,
        // and the cast back restores it. Fields ahead of a bad one are already changed when this
        // returns false, which is harmless as long as callers fill a local object and drop it.
        unsigned long value = static_cast<unsigned long>(*field.second);
        if (!Number(options, field.first, value))
            return false;
        *field.second = static_cast<T>(value);
    }
    return true;
}

// Numbers separated by a character ("320/400", "2:1", "1,2,3"), as many as given, at most `most`.
bool Numbers(const std::string& text, char separator, size_t most, std::vector<unsigned long>& out)
{
    out.clear();
    std::istringstream parts(text);
    for (std::string part; std::getline(parts, part, separator);)
    {
        char* end = nullptr;
        // The number is stored before it is checked, so with `most` at 2 the third part of "1/2/3"
        // brings the size to 3 and the text is refused. An empty part, as in "1,,2", has to be
        // caught by its own test, because strtoul alone reports no bad character for it.
        out.push_back(std::strtoul(part.c_str(), &end, 0));
        if (part.empty() || *end != 0 || out.size() > most)
            return false;
    }
    // An empty text has no parts at all and is refused here.
    return !out.empty();
}

// "now/most" or "most" (full).
bool ParseGauge(const std::map<std::string, std::string>& options, const char* key, Gauge& gauge)
{
    auto found = options.find(key);
    std::vector<unsigned long> values;
    if (found == options.end())
        return true;
    if (!Numbers(found->second, '/', 2, values))
        return false;
    // With a single number the front and the back are the same element: "400" gives 400 of 400,
    // while "320/400" gives 320 of 400. More than the maximum is refused below, and a missing
    // option leaves the gauge as it was.
    gauge.most = static_cast<unsigned>(values.back());
    gauge.now = static_cast<unsigned>(values.front());
    return gauge.now <= gauge.most && gauge.most <= 0xFFFF;
}

// The row of the generated item tables an item comes from, and its stack.
bool ParseItemKind(const std::map<std::string, std::string>& options, Item& item)
{
    // Two calls are needed because one NumberFields call takes pointers to a single type.
    return NumberFields<unsigned>(options, {{"nature", &item.nature}, {"genre", &item.genre}, {"level", &item.level},
                                            {"series", &item.series}}) &&
           NumberFields<int>(options, {{"detail", &item.detail}, {"particular", &item.particular},
                                       {"stack", &item.stack}});
}

// "id:level,id:level".
bool ParseSkills(const std::string& text, std::vector<std::pair<unsigned, unsigned>>& skills)
{
    // An empty text yields no entries and succeeds, which is how AddRole gets an empty list when
    // the option is missing. "12:3,40:1" gives two pairs; an entry without exactly two numbers
    // fails.
    std::istringstream list(text);
    for (std::string entry; std::getline(list, entry, ',');)
    {
        std::vector<unsigned long> pair;
        if (!Numbers(entry, ':', 2, pair) || pair.size() != 2)
            return false;
        skills.emplace_back(static_cast<unsigned>(pair[0]), static_cast<unsigned>(pair[1]));
    }
    return true;
}

// Like ParseSkills, this accepts an empty text as no states. Entries before a bad one have already
// been added when it fails, so the caller must discard the list together with its role.
bool ParseStates(const std::string& text, std::vector<TimedState>& states)
{
    std::istringstream list(text);
    for (std::string entry; std::getline(list, entry, ',');)
    {
        std::vector<unsigned long> values;
        // "12:3:600" is skill 12 at level 3 for 600 seconds. Zero is refused for the skill and the
        // level but allowed for the seconds.
        if (!Numbers(entry, ':', 3, values) || values.size() != 3 || values[0] == 0 || values[0] > 1999 ||
            values[1] == 0 || values[2] > 86400)
            return false;
        states.push_back({static_cast<unsigned>(values[0]), static_cast<unsigned>(values[1]),
                          static_cast<unsigned>(values[2])});
    }
    return true;
}

// What message 165 has room for.
std::string CheckViewText(const std::string& name, const std::string& data)
{
    // AddView and AddAnswer both go through this check, so a view keeps the same limits whichever
    // command supplies it.
    if (name.empty() || name.size() >= 80 || data.size() >= 1024)
        return "a view's name is 1 to 79 bytes, its data below 1024";
    return "";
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
    // These are the values an account gets when the options are left out: code and permit-granted
    // are 1, the others 0.
    unsigned long code = 1, value = 0, appearance = 0, granted = 1, port = 0;
    // A port of 0 that was given must stay distinct from no port at all, which is stored as -1
    // below.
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
    // Looking up a missing key with [] adds an empty text, so the comparisons come out false and
    // the plain texts stay empty.
    account.silent = options["answer"] == "silent";
    account.echo = options["echo"];
    account.rolesSilent = options["roles"] == "silent";
    account.permitSilent = options["permit"] == "silent";
    account.permitRole = options["permit-role"];
    account.refuseNewRole = options["new-role"] == "refuse";
    account.newRoleSilent = options["new-role"] == "silent";
    // A second line with the same name replaces the whole account, including the roles added to it
    // so far.
    m_accounts[account.name] = account;
    return "";
}

std::string World::AddRole(const std::vector<std::string>& words)
{
    std::map<std::string, std::string> options;
    if (words.size() < 3 || !ParseOptions(words, 3, options))
        return "role ACCOUNT NAME [sex=N] [series=N] [faction=N] [level=N] [life=N/MAX] [mana=N/MAX] "
               "[stamina=N/MAX] [money=N] [storage=N] [attribute-points=N] [skills=ID:LEVEL,...] [skill-points=N] "
               "[states=SKILL:LEVEL:SECONDS,...]";
    Account* account = Find(words[1]);
    if (!account)
        return "no account " + words[1];
    // Options that are left out keep the initial values of Role, because the parsers below write
    // only what was given.
    Role role;
    role.name = words[2];
    if (!NumberFields<unsigned>(options, {{"sex", &role.sex}, {"series", &role.series}, {"level", &role.level},
                                          {"attribute-points", &role.attributePoints},
                                          {"skill-points", &role.skillPoints}}) ||
        !NumberFields<std::uint32_t>(options,
                                     {{"faction", &role.faction}, {"money", &role.money}, {"storage", &role.storage}}))
        return "a number is expected";
    if (!ParseGauge(options, "life", role.life) || !ParseGauge(options, "mana", role.mana) ||
        !ParseGauge(options, "stamina", role.stamina))
        return "life, mana and stamina are NOW/MAX or MAX, at most 65535";
    // The result goes straight into the local role; an error here or below returns before the role
    // reaches its account.
    if (!ParseSkills(options["skills"], role.skills))
        return "skills are ID:LEVEL,ID:LEVEL";
    if (!ParseStates(options["states"], role.states))
        return "states are SKILL:LEVEL:SECONDS,... (a skill 1 to 1999, a level from 1, at most a day)";
    account->roles.push_back(role);
    return "";
}

// Reads a note from the words starting at `at`: the key, the text, then options. AddTarget and
// AddAnswer share it with different offsets.
std::string ParseQuestNote(const std::vector<std::string>& words, size_t at, QuestNote& note)
{
    std::map<std::string, std::string> options;
    if (words.size() < at + 2 || !ParseOptions(words, at + 2, options))
        return "a note is KEY TEXT [kind=N]";
    unsigned long kind = 0;
    if (!Number(options, "kind", kind))
        return "a number is expected";
    // The note is filled before its limits are checked, so a caller may use it only when the
    // returned text is empty.
    note.key = words[at];
    note.text = words[at + 1];
    note.kind = static_cast<std::uint32_t>(kind);
    if (note.key.empty() || note.key.size() > 31 || note.key.find('|') != std::string::npos)
        return "a note's key is 1 to 31 bytes without a \"|\"";
    // One byte beside the key and five after the text are counted in, which leaves 2050 for the
    // two together: a key of 31 bytes allows a text of 2019, as 31 + 1 + 2019 + 5 = 2056.
    if (note.key.size() + 1 + note.text.size() + 5 > 2056)
        return "a note's key and text take at most 2050 bytes";
    return "";
}

std::string World::AddTask(const std::vector<std::string>& words)
{
    if (words.size() != 4)
        return "task ROLE NUMBER VALUE";
    Role* role = FindRoleNamed(words[1]);
    if (!role)
        return "no role " + words[1];
    char* end = nullptr;
    // Task numbers are read in base 10, unlike the options, so 010 means 10 here and not 8.
    const unsigned long number = std::strtoul(words[2].c_str(), &end, 10);
    if (words[2].empty() || *end != 0 || number >= 512)
        return "a task number is 0 to 511";
    if (words[3].size() >= 16)
        return "a task value is a text of at most 15 characters";
    // A number given twice is not merged; both entries stay in the list in the order of the lines.
    role->tasks.emplace_back(static_cast<unsigned>(number), words[3]);
    return "";
}

std::string World::AddFriend(const std::vector<std::string>& words)
{
    // A role can't be its own friend; FriendsOf can therefore match a pair on one side only.
    if (words.size() != 3 || words[1] == words[2])
        return "friend ROLE ROLE";
    for (size_t i = 1; i < 3; ++i)
        if (!FindRoleNamed(words[i]))
            return "no role " + words[i];
    // One pair stands for the friendship in both directions, so the reverse line is not needed and
    // would list each friend twice.
    friends.emplace_back(words[1], words[2]);
    return "";
}

// Looks for the role on either side of each pair and returns the other side, in the order the
// pairs were added.
std::vector<std::string> World::FriendsOf(const std::string& role) const
{
    std::vector<std::string> names;
    for (const auto& pair : friends)
        if (pair.first == role)
            names.push_back(pair.second);
        else if (pair.second == role)
            names.push_back(pair.first);
    return names;
}

std::string World::AddTarget(const std::vector<std::string>& words)
{
    if (words.size() < 4)
        return "target ROLE KEY TEXT [kind=N]";
    Role* role = FindRoleNamed(words[1]);
    if (!role)
        return "no role " + words[1];
    QuestNote note;
    // The words at 2 and 3 are the key and the text, and options follow from 4.
    const std::string error = ParseQuestNote(words, 2, note);
    if (error.empty())
        role->targets.push_back(note);
    return error;
}

std::string World::AddItem(const std::vector<std::string>& words)
{
    std::map<std::string, std::string> options;
    const char* usage = "item ROLE worn=PLACE|bag=X,Y genre=N detail=N particular=N level=N [nature=N] [series=N] "
                        "[stack=N] [seed=N] [durability=N] [magic=LEVEL,...]";
    // Equal counts mean that both places or neither were given; exactly one of them is required.
    if (words.size() < 3 || !ParseOptions(words, 2, options) || options.count("worn") == options.count("bag"))
        return usage;
    Role* role = FindRoleNamed(words[1]);
    if (!role)
        return "no role " + words[1];
    Item item;
    std::vector<unsigned long> place, magic;
    if (!ParseItemKind(options, item) || !NumberFields<int>(options, {{"durability", &item.durability}}) ||
        !NumberFields<std::uint32_t>(options, {{"seed", &item.seed}}))
        return "a number is expected";
    const bool worn = options.count("worn") != 0;
    // A worn item takes one number and a bag item two. Numbers only caps the count, so the size is
    // compared as well to refuse a bag with a single coordinate.
    if (!Numbers(options[worn ? "worn" : "bag"], ',', worn ? 1 : 2, place) || place.size() != (worn ? 1u : 2u))
        return usage;
    // The limit of 8 also bounds the loop that copies the levels into the item; levels not given
    // keep their initial value.
    if (options.count("magic") && !Numbers(options["magic"], ',', 8, magic))
        return "magic levels are at most 8 numbers";
    // The id is taken after the last check, so a refused line uses none up. Items on the ground
    // draw from the same counter.
    item.serverId = m_nextItemId++;
    for (size_t i = 0; i < magic.size(); ++i)
        item.magicLevels[i] = static_cast<int>(magic[i]);
    // worn=5 is stored as place 2 with x 5 and y 0, and bag=3,1 as place 3 with x 3 and y 1.
    item.place = worn ? 2 : 3;
    item.x = static_cast<unsigned>(place[0]);
    item.y = worn ? 0 : static_cast<unsigned>(place[1]);
    role->items.push_back(item);
    return "";
}

Account* World::Find(const std::string& name)
{
    auto found = m_accounts.find(name);
    return found == m_accounts.end() ? nullptr : &found->second;
}

std::string World::NewTicket(const std::string& account, const std::string& role)
{
    // The clock is mixed in before the first ticket only, so that separate runs start from
    // different seeds. TakeTicket marks tickets instead of erasing them, so the map doesn't become
    // empty again through use.
    if (m_tickets.empty())
        m_ticketSeed ^= static_cast<std::uint32_t>(std::time(nullptr));
    std::string ticket;
    for (int i = 0; i < 16; ++i)
    {
        // xorshift: tickets only need to differ from each other.
        m_ticketSeed ^= m_ticketSeed << 13;
        m_ticketSeed ^= m_ticketSeed >> 17;
        m_ticketSeed ^= m_ticketSeed << 5;
        // A ticket is 16 raw bytes and may contain zeros, so it has to be handled by its length
        // and not as a C string.
        ticket.push_back(static_cast<char>(m_ticketSeed & 0xFF));
    }
    Ticket& entry = m_tickets[ticket];
    entry.account = account;
    entry.role = role;
    return ticket;
}

// Answers "no" for an unknown ticket, "yes" on its first use and "used" after that. Both pointers
// may be null when the caller doesn't want the values.
std::string World::TakeTicket(const std::string& ticket, std::string* account, std::string* role)
{
    auto found = m_tickets.find(ticket);
    if (found == m_tickets.end())
        return "no";
    if (account)
        *account = found->second.account;
    if (role)
        *role = found->second.role;
    // The account and role are handed out before this test, so a caller that gets "used" still
    // learns whose ticket it was.
    if (found->second.used)
        return "used";
    // The entry stays in the map; without it a repeated ticket would look unknown rather than
    // used.
    found->second.used = true;
    return "yes";
}

// Searches the roles of all accounts and returns the first match, so a name that occurs in two
// accounts always leads to the same one. FindRole is the lookup bound to one account.
Role* World::FindRoleNamed(const std::string& role)
{
    for (auto& account : m_accounts)
        for (Role& r : account.second.roles)
            if (r.name == role)
                return &r;
    return nullptr;
}

WorldNpc* World::FindNpcNamed(const std::string& name)
{
    // The search runs from the back, so among NPCs of the same name the one added last is found.
    // An answer line thus belongs to the nearest such NPC above it.
    for (auto it = npcs.rbegin(); it != npcs.rend(); ++it)
        if (it->name == name)
            return &*it;
    return nullptr;
}

const MapEntry* World::FindMap(int map) const
{
    // The default map exists only while no map has been added. After the first map line it can't
    // be found any more unless it is listed itself.
    if (maps.empty())
        return map == m_defaultMap.map ? &m_defaultMap : nullptr;
    for (const MapEntry& entry : maps)
        if (entry.map == map)
            return &entry;
    return nullptr;
}

std::string World::AddView(const std::vector<std::string>& words)
{
    if (words.size() != 5)
        return "view COMMAND A,B,C NAME DATA";
    ViewAnswer view;
    char* end = nullptr;
    view.command = static_cast<unsigned>(std::strtoul(words[1].c_str(), &end, 10));
    if (words[1].empty() || *end != 0 || view.command > 0xFFFF)
        return "a command is 0 to 65535";
    std::string values = words[2];
    // Cuts the three values at their commas. For "5,*,7" start goes 0, 2, 4 and the values are 5,
    // anything and 7.
    for (int i = 0, start = 0; i < 3; ++i)
    {
        const size_t comma = values.find(',', size_t(start));
        const std::string value = values.substr(size_t(start), comma == std::string::npos ? comma : comma - size_t(start));
        char* end = nullptr;
        view.anyValue[i] = value == "*";
        view.values[i] = static_cast<int>(std::strtol(value.c_str(), &end, 10));
        // The first two values must end at a comma and the third must not, so both "1,2" and
        // "1,2,3,4" are refused. A "*" skips the number test, since strtol can't read it.
        if ((i < 2) != (comma != std::string::npos) || (!view.anyValue[i] && (value.empty() || *end != 0)))
            return "the command's values are A,B,C, each a number or *";
        start = int(comma + 1);
    }
    const std::string error = CheckViewText(words[3], words[4]);
    if (!error.empty())
        return error;
    view.name = words[3];
    view.data = words[4];
    // Views with the same command and values may be added several times; ViewsOf returns all of
    // them.
    views.push_back(view);
    return "";
}

std::string World::AddTransaction(const std::vector<std::string>& words)
{
    std::map<std::string, std::string> options;
    if (words.size() < 5 || !ParseOptions(words, 2, options) || !options.count("request") || !options.count("status") ||
        !options.count("id") || !options.count("kind"))
        return "transaction ROLE request=N status=S id=TEXT kind=K [a=N] [b=N]";
    Role* role = FindRoleNamed(words[1]);
    if (!role)
        return "no role " + words[1];
    Transaction transaction;
    transaction.id = options["id"];
    // The short circuit keeps the range tests from looking at a number that sscanf failed to read.
    // The optional a and b are read from the text "0" when they are missing.
    if (std::sscanf(options["request"].c_str(), "%d", &transaction.requestId) != 1 || transaction.requestId < 1 ||
        std::sscanf(options["status"].c_str(), "%u", &transaction.status) != 1 || transaction.status < 1 ||
        transaction.status > 3 || std::sscanf(options["kind"].c_str(), "%d", &transaction.kind) != 1 ||
        std::sscanf(options.count("a") ? options["a"].c_str() : "0", "%d", &transaction.valueA) != 1 ||
        std::sscanf(options.count("b") ? options["b"].c_str() : "0", "%d", &transaction.valueB) != 1 ||
        transaction.id.empty() || transaction.id.size() > 15)
        return "a request id above 0, a status of 1 to 3 and an id of 1 to 15 bytes";
    // A role has room for one transaction, so a later line replaces the earlier one.
    role->transaction = transaction;
    return "";
}

std::string World::AddCraft(const std::vector<std::string>& words)
{
    std::map<std::string, std::string> options;
    // Six words leave room for three options, and the size of 3 with the three names present rules
    // out a repeated or unknown key.
    if (words.size() != 6 || !ParseOptions(words, 3, options) || options.size() != 3 || !options.count("material") ||
        !options.count("energy") || !options.count("skill"))
        return "craft RECIPE LEVEL material=GENRE,DETAIL,COUNT energy=TASK,COST skill=TASK,EXPERIENCE";
    CraftRule craft;
    if (std::sscanf(words[1].c_str(), "%d", &craft.recipe) != 1 || std::sscanf(words[2].c_str(), "%d", &craft.level) != 1 ||
        craft.recipe < 0 || craft.recipe > 69 || craft.level < 1 || craft.level > 9)
        return "a recipe index is 0 to 69, a level 1 to 9";
    // All three parts are required: material=1,4,2 means genre 1, detail 4 and a count of 2.
    if (std::sscanf(options["material"].c_str(), "%u,%d,%d", &craft.materialGenre, &craft.materialDetail,
                    &craft.materialCount) != 3 ||
        craft.materialCount < 1)
        return "material=GENRE,DETAIL,COUNT with a count of 1 or more";
    if (std::sscanf(options["energy"].c_str(), "%u,%d", &craft.energyTask, &craft.cost) != 2 ||
        std::sscanf(options["skill"].c_str(), "%u,%d", &craft.skillTask, &craft.experience) != 2 ||
        craft.energyTask >= 512 || craft.skillTask >= 512 || craft.cost < 0 || craft.experience < 0)
        return "energy=TASK,COST and skill=TASK,EXPERIENCE: task numbers 0 to 511, no negative amounts";
    // Nothing stops a second rule for the same recipe and level, but CraftOf returns the first, so
    // the later one has no effect there.
    crafts.push_back(craft);
    return "";
}

std::string World::AddQuest(const std::vector<std::string>& words)
{
    std::map<std::string, std::string> options;
    unsigned held = 0, goal = 0;
    // The width in %9u stops after nine characters and the lower bound demands nine digits, so
    // held lies between 100000000 and 999999999.
    if (words.size() != 3 || !ParseOptions(words, 1, options) || !options.count("held") || !options.count("goal") ||
        std::sscanf(options["held"].c_str(), "%9u", &held) != 1 || std::sscanf(options["goal"].c_str(), "%u", &goal) != 1 ||
        held < 100000000)
        return "quest held=VALUE goal=N: a held quest's nine digits start with 1";
    dailyQuest.set = true;
    // Both values are kept as text rebuilt from the numbers, which drops leading zeros: goal=007
    // is stored as "7". A second quest line replaces the first.
    dailyQuest.held = std::to_string(held);
    dailyQuest.goal = std::to_string(goal);
    return "";
}

std::string World::AddGuild(const std::vector<std::string>& words)
{
    std::map<std::string, std::string> options;
    if (words.size() < 4 || !ParseOptions(words, 2, options) || !options.count("id") || !options.count("master"))
        return "guild NAME id=ID master=ROLE [camp=1..3] [level=N] [treasury=N] [members=ROLE,ROLE...]";
    Guild guild;
    guild.name = words[1];
    if (guild.name.empty() || guild.name.size() > 15)
        return "a guild's name is 1 to 15 bytes";
    char* end = nullptr;
    guild.id = static_cast<std::uint32_t>(std::strtoul(options["id"].c_str(), &end, 10));
    if (guild.id == 0 || *end != 0)
        return "a guild's id is a number above 0";
    if (options.count("camp") && (std::sscanf(options["camp"].c_str(), "%u", &guild.camp) != 1 || guild.camp < 1 ||
                                  guild.camp > 3))
        return "a camp is 1 to 3";
    if ((options.count("level") && std::sscanf(options["level"].c_str(), "%u", &guild.level) != 1) ||
        (options.count("treasury") && std::sscanf(options["treasury"].c_str(), "%u", &guild.treasury) != 1))
        return "a level and a treasury are numbers";
    guild.master = options["master"];
    std::string members = options["members"];
    // std::min turns a missing comma into the end of the text, and the step past it ends the loop.
    // For "A,B" the cuts are at 1 and 3, and `at` goes 0, 2, 4.
    for (size_t at = 0; at < members.size();)
    {
        const size_t comma = std::min(members.find(',', at), members.size());
        guild.members.push_back(members.substr(at, comma - at));
        at = comma + 1;
    }
    // The master joins the list for the checks only, so that the same loop covers him and the
    // members.
    std::vector<std::string> roles = guild.members;
    roles.insert(roles.begin(), guild.master);
    // The count catches a name listed twice, including a master who is also given as a member. An
    // empty name, as from "A,,B", is refused too. GuildOf sees only stored guilds, so this has to
    // run before the new one is added.
    for (const std::string& role : roles)
        if (role.empty() || !FindRoleNamed(role) || GuildOf(role) || std::count(roles.begin(), roles.end(), role) > 1)
            return "'" + role + "' is no role, or in a guild already";
    guilds.push_back(guild);
    return "";
}

// AddGuild lets a role into one guild only, so the first match is the only one.
const Guild* World::GuildOf(const std::string& role) const
{
    for (const Guild& guild : guilds)
        if (guild.master == role || std::find(guild.members.begin(), guild.members.end(), role) != guild.members.end())
            return &guild;
    return nullptr;
}

const CraftRule* World::CraftOf(int recipe, int level) const
{
    for (const CraftRule& craft : crafts)
        if (craft.recipe == recipe && craft.level == level)
            return &craft;
    return nullptr;
}

// Returns every matching view in the order they were added, not just the first. A stored "*"
// matches any number in its position, so a general view and a specific one can both answer the
// same command.
std::vector<const ViewAnswer*> World::ViewsOf(unsigned command, const int (&values)[3]) const
{
    std::vector<const ViewAnswer*> found;
    for (const ViewAnswer& view : views)
    {
        bool same = view.command == command;
        for (int i = 0; i < 3; ++i)
            same = same && (view.anyValue[i] || view.values[i] == values[i]);
        if (same)
            found.push_back(&view);
    }
    return found;
}

// Several answer lines for one NPC and number add up: all their actions are returned, in the order
// of the lines.
std::vector<const AnswerAction*> World::ActionsOf(std::uint32_t npc, int number) const
{
    std::vector<const AnswerAction*> found;
    for (const AnswerAction& action : answers)
        if (action.npc == npc && action.number == number)
            found.push_back(&action);
    return found;
}

// The role must belong to this account; the same name under another account gives null, as does an
// unknown account.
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

std::string World::AddMap(const std::vector<std::string>& words)
{
    std::map<std::string, std::string> options;
    unsigned long x = 0, y = 0, step = 0;
    if (words.size() < 2 || !ParseOptions(words, 2, options))
        return "map ID [x=X] [y=Y] [step=N] [fight=1] [occupation=TEXT]";
    unsigned long fight = 0;
    if (!Number(options, "x", x) || !Number(options, "y", y) || !Number(options, "step", step) ||
        !Number(options, "fight", fight))
        return "a number is expected";
    MapEntry entry;
    entry.map = std::atoi(words[1].c_str());
    // A repeated map is refused because FindMap would never reach the second entry.
    for (const MapEntry& other : maps)
        if (other.map == entry.map)
            return "map " + words[1] + " is given twice";
    // Only the options that were given overwrite the entry, so the others keep the initial values
    // of MapEntry and not the zeros used for parsing.
    if (options.count("x"))
        entry.x = static_cast<int>(x);
    if (options.count("y"))
        entry.y = static_cast<int>(y);
    if (options.count("step"))
        entry.step = static_cast<int>(step);
    entry.fight = fight != 0;
    entry.occupation = options["occupation"];
    maps.push_back(entry);
    return "";
}

std::string World::AddNpc(const std::vector<std::string>& words)
{
    std::map<std::string, std::string> options;
    if (words.size() < 5 || !ParseOptions(words, 5, options))
        return "npc TEMPLATE X Y NAME [map=ID] [kind=N] [camp=N] [series=N] [level=N] [wander=R] [bite=LIFE] "
               "[dialog=TEXT]";
    unsigned long kind = 0, camp = 0, series = 0, level = 1, wander = 0, bite = 0, map = 0;
    if (!Number(options, "kind", kind) || !Number(options, "camp", camp) || !Number(options, "series", series) ||
        !Number(options, "level", level) || !Number(options, "wander", wander) || !Number(options, "bite", bite) ||
        !Number(options, "map", map))
        return "a number is expected";
    // An explicit map must already have been added, or be the default one while there are no maps.
    if (options.count("map") && !FindMap(static_cast<int>(map)))
        return "no map " + options["map"];
    WorldNpc npc;
    // Server ids of NPCs start at 5000; players get theirs from 1000.
    npc.serverId = 5000 + static_cast<std::uint32_t>(npcs.size());
    // Without a map option the NPC goes to the map added last, so its line belongs below that
    // map's line. With no maps yet it goes to the default one.
    npc.map = options.count("map") ? static_cast<int>(map) : maps.empty() ? m_defaultMap.map : maps.back().map;
    npc.templateId = std::atoi(words[1].c_str());
    // The home and the current position start out equal.
    npc.homeX = npc.x = std::atoi(words[2].c_str());
    npc.homeY = npc.y = std::atoi(words[3].c_str());
    npc.name = words[4];
    npc.kind = static_cast<unsigned>(kind);
    npc.camp = static_cast<unsigned>(camp);
    npc.series = static_cast<unsigned>(series);
    npc.level = static_cast<unsigned>(level);
    npc.wander = static_cast<int>(wander);
    npc.bite = static_cast<unsigned>(bite);
    npc.dialog = options["dialog"];
    npcs.push_back(npc);
    return "";
}

std::string World::AddNews(const std::vector<std::string>& words)
{
    std::map<std::string, std::string> options;
    if (words.size() < 2 || !ParseOptions(words, 2, options))
        return "news TEXT [count=N]";
    // A line without a count gets 1.
    unsigned long count = 1;
    if (!Number(options, "count", count))
        return "a number is expected";
    NewsLine line;
    line.text = words[1];
    line.count = static_cast<unsigned>(count);
    news.push_back(line);
    return "";
}

std::string World::AddBattle(const std::vector<std::string>& words)
{
    std::map<std::string, std::string> options;
    if (words.size() < 3 || !ParseOptions(words, 3, options))
        return "battle MAP NAME [seconds=N] [countdown=TEXT] [message=TEXT] [scoreboard=1] [streak=N]";
    unsigned long seconds = 0, scoreboard = 0, streak = 0;
    if (!Number(options, "seconds", seconds) || !Number(options, "scoreboard", scoreboard) ||
        !Number(options, "streak", streak))
        return "a number is expected";
    Battle battle;
    battle.map = std::atoi(words[1].c_str());
    // A map carries at most one battle, so BattleOf can stop at its first match. The map has to be
    // known first; the default one will do while no maps are listed.
    if (!FindMap(battle.map) || BattleOf(battle.map))
        return "no map " + words[1] + ", or its battle is given twice";
    battle.name = words[2];
    battle.seconds = static_cast<unsigned>(seconds);
    battle.countdown = options["countdown"];
    battle.message = options["message"];
    battle.scoreboard = scoreboard != 0;
    battle.streak = static_cast<unsigned>(streak);
    battles.push_back(battle);
    return "";
}

const Battle* World::BattleOf(int map) const
{
    for (const Battle& battle : battles)
        if (battle.map == map)
            return &battle;
    return nullptr;
}

std::string World::AddAnswer(const std::vector<std::string>& words)
{
    if (words.size() < 4)
        return "answer NPC NUMBER WHAT [ARGUMENTS...]";
    // The NPC must have been added before its answers, since the action keeps its server id and
    // not its name.
    const WorldNpc* npc = FindNpcNamed(words[1]);
    if (!npc)
        return "no NPC " + words[1];
    // This note only serves to check the words and is then dropped; the action below keeps the
    // words themselves.
    QuestNote note;
    if (words[3] == "note")
    {
        const std::string error = ParseQuestNote(words, 4, note);
        if (!error.empty())
            return error;
    }
    if (words[3] == "view")
    {
        if (words.size() != 6)
            return "answer NPC NUMBER view NAME DATA";
        const std::string error = CheckViewText(words[4], words[5]);
        if (!error.empty())
            return error;
    }
    AnswerAction action;
    action.npc = npc->serverId;
    action.number = std::atoi(words[2].c_str());
    // The stored words start with WHAT, so the arguments move from index 4 of the line to index 1
    // of the action. Code that parses a stored note again has to use that offset.
    action.words.assign(words.begin() + 3, words.end());
    answers.push_back(action);
    return "";
}

std::string World::AddGround(const std::vector<std::string>& words)
{
    std::map<std::string, std::string> options;
    GroundItem thing;
    if (words.size() < 4 || !ParseOptions(words, 4, options))
        return "ground X Y NAME genre=N detail=N level=N [particular=N] [stack=N]";
    if (!ParseItemKind(options, thing.item))
        return "a number is expected";
    // Object ids start at 9000, clear of the players' and the NPCs'.
    thing.objectId = 9000 + static_cast<std::uint32_t>(ground.size());
    // There is no map option here: the thing lies on the map added last, or on the default one
    // when none has been added.
    thing.map = maps.empty() ? m_defaultMap.map : maps.back().map;
    thing.x = std::atoi(words[1].c_str());
    thing.y = std::atoi(words[2].c_str());
    thing.name = words[3];
    // The counter is shared with AddItem, so items on the ground and items of roles get different
    // ids.
    thing.item.serverId = m_nextItemId++;
    ground.push_back(thing);
    return "";
}

std::string World::AddGoods(const std::vector<std::string>& words)
{
    std::map<std::string, std::string> options;
    Goods entry;
    unsigned long price = 0;
    if (words.size() < 3 || !ParseOptions(words, 3, options))
        return "goods ROW COLUMN genre=N detail=N level=N price=N [particular=N]";
    if (!ParseItemKind(options, entry.item) || !Number(options, "price", price))
        return "a number is expected";
    entry.row = std::atoi(words[1].c_str());
    entry.column = std::atoi(words[2].c_str());
    entry.price = static_cast<std::uint32_t>(price);
    // Two entries may name the same row and column; FindGoods returns the one added first.
    goods.push_back(entry);
    return "";
}

std::string World::AddListing(const std::vector<std::string>& words)
{
    std::map<std::string, std::string> options;
    Listing entry;
    if (words.size() < 3 || !ParseOptions(words, 3, options))
        return "listing SELLER PRICE genre=N detail=N level=N [particular=N] [series=N] [stack=N]";
    if (!ParseItemKind(options, entry.item))
        return "a number is expected";
    entry.seller = words[1];
    entry.price = std::atoi(words[2].c_str());
    // The id is taken only once the line has been accepted, so listings are numbered without gaps.
    entry.id = m_nextListingId++;
    listings.push_back(entry);
    return "";
}

const Goods* World::FindGoods(int row, int column) const
{
    for (const Goods& entry : goods)
        if (entry.row == row && entry.column == column)
            return &entry;
    return nullptr;
}

// Makes a counting pattern that starts 64 higher for each role: role 0 begins 1, 2, 3 and role 1
// begins 65, 66, 67. Only the low byte is kept, so role 4 gives the same bytes as role 0.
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
    // Every version other than 1 and 2 gets this size, 0 included.
    default:
        return 144;
    }
}
}
