/*
 * Keeps the list of conversion rules and picks one by file name. Rule objects add their own
 * address to the list when constructed, so they must outlive its use.
 */
#include "GameDataRules.h"

#include <cctype>

namespace
{
// The list is a local static, built on first call, because rules in other files register during
// static initialisation, whose order across files is not fixed.
std::vector<const GameDataRule*>& Rules()
{
    static std::vector<const GameDataRule*> rules;
    return rules;
}

bool EndsWith(const std::string& name, const char* suffix)
{
    std::string end = suffix;
    if (end.size() > name.size())
        return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - end.size() + i])) !=
            std::tolower(static_cast<unsigned char>(end[i])))
            return false;
    return true;
}
}

GameDataRule::GameDataRule(const char* suffix, const char* what, GameDataConverter convert)
    : m_suffix(suffix), m_what(what), m_convert(convert)
{
    Rules().push_back(this);
}

GameDataRule::GameDataRule(const char* suffix, const char* what, GameDataFilesConverter convert)
    : m_suffix(suffix), m_what(what), m_convertFiles(convert)
{
    Rules().push_back(this);
}

const GameDataRule* GameDataRule::For(const std::string& name)
{
    const GameDataRule* best = nullptr;
    // With ".txt" and ".map.txt" registered, "a.map.txt" takes the latter; equal lengths keep the
    // earlier registration.
    for (const GameDataRule* rule : Rules())
        if (EndsWith(name, rule->m_suffix) && (!best || std::string(rule->m_suffix).size() > std::string(best->m_suffix).size()))
            best = rule;
    return best;
}

const std::vector<const GameDataRule*>& GameDataRule::All()
{
    return Rules();
}
