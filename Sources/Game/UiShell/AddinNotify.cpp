/*
 * Turns each change to a unit, group or member into one line of script and sends it to the
 * registered event windows. The public methods only choose the function name and the order and
 * number of arguments; SendLine checks, quotes, joins, limits and sends them, and its result is
 * passed back unchanged.
 */
#include "AddinNotify.h"

#include <string>

#include "BlackList.h"
#include "KUiSession.h"

namespace
{
const size_t kLineSize = 256;
}

AddinNotify g_AddinNotify;

int AddinNotify::SendLine(const char* pszFunction, const char* pszUnit, const char* pszSecond, const char* pszThird,
                          int nArgs)
{
    const char* args[3] = {pszUnit, pszSecond, pszThird};
    // Only the first nArgs entries are checked and sent, so nArgs must be 1 to 3.
    for (int n = 0; n < nArgs; ++n)
        if (!args[n])
            return 1;
    // Must follow the null check, because it reads the first character.
    if (!pszUnit[0])
        return 1;
    std::string line = std::string(pszFunction) + "(";
    for (int n = 0; n < nArgs; ++n)
        line += (n ? ", " : "") + g_ScriptString(args[n]);
    line += ")";
    // A line of 300 characters is cut to 255, which leaves one byte of the 256 for the terminator.
    if (line.size() >= kLineSize)
        line.resize(kLineSize - 1);
    return g_UiSession.SendToEventWindows(line.c_str());
}

int AddinNotify::CreateUnit(const char* pszUnit)
{
    return SendLine("CreateUnit", pszUnit);
}

int AddinNotify::DeleteUnit(const char* pszUnit)
{
    return SendLine("DeleteUnit", pszUnit);
}

int AddinNotify::CreateUnitGroup(const char* pszUnit, const char* pszGroup)
{
    // The count of 2 keeps the null third argument out of the check; with 3 nothing would be sent.
    return SendLine("CreateUnitGroup", pszUnit, pszGroup, nullptr, 2);
}

int AddinNotify::RenameUnitGroup(const char* pszUnit, const char* pszGroup, const char* pszNewName,
                                 const KFriendMemberList&)
{
    // The member list is not passed on: the line carries only the three names.
    return SendLine("RenameUnitGroup", pszUnit, pszGroup, pszNewName, 3);
}

int AddinNotify::DeleteUnitGroup(const char* pszUnit, const char* pszGroup, const KFriendMemberList&)
{
    return SendLine("DeleteUnitGroup", pszUnit, pszGroup, nullptr, 2);
}

int AddinNotify::MoveUnitGroup(const char* pszUnit, const char* pszGroup, const char* pszTarget,
                               const KFriendMemberList&)
{
    return SendLine("MoveUnitGroup", pszUnit, pszGroup, pszTarget, 3);
}

int AddinNotify::CreateUnitMember(const char* pszUnit, const char* pszMember, const char* pszGroup)
{
    return SendLine("CreateUnitMember", pszUnit, pszMember, pszGroup, 3);
}

int AddinNotify::DeleteUnitMember(const char* pszUnit, const char* pszMember)
{
    return SendLine("DeleteUnitMember", pszUnit, pszMember, nullptr, 2);
}

int AddinNotify::MoveUnitMember(const char* pszUnit, const char* pszMember, const char* pszGroup)
{
    return SendLine("MoveUnitMember", pszUnit, pszMember, pszGroup, 3);
}

int AddinNotify::SetUnitMemberStatus(const char* pszUnit, const char* pszMember, const char* pszStatus)
{
    return SendLine("SetUnitMemberStatus", pszUnit, pszMember, pszStatus, 3);
}
