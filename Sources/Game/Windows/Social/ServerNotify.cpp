/*
 * Passes each change of a friend or enemy unit to the base notifier first and then sends the
 * server what it needs to know of it. Changes of groups and members' moves run through
 * SendGroupChange, which holds the conditions for sending. Removals and list requests go out on
 * their own and test their conditions themselves. The base class's result is returned whether or
 * not something was sent.
 */
#include "ServerNotify.h"

#include "Chat/ChatPackets.h"
#include "AppShells.h"

ServerNotify g_ServerNotify;
int g_FriendListRequestTurn = 0;

namespace
{
bool HasText(const char* psz)
{
    return psz && psz[0];
}
}

// Sends nothing without bound units, a unit name or members. A null group is sent as "", the
// default group.
void ServerNotify::SendGroupChange(const char* pszUnit, const char* pszGroup, const KFriendMemberList& members) const
{
    if (m_nBoundUnits > 0 && HasText(pszUnit) && !members.empty())
        g_SendFriendGroupChange(pszUnit, pszGroup ? pszGroup : "", members);
}

int ServerNotify::CreateUnit(const char* pszUnit)
{
    const int nResult = AddinNotify::CreateUnit(pszUnit);
    // The test also keeps the modulo below from dividing by zero. With two bound units the turn
    // runs 0, 1, 0, so the first and third calls ask and the second does not. The turn advances
    // even when no core shell exists to ask through.
    if (m_nBoundUnits >= 1)
    {
        if (g_pCoreShell && g_FriendListRequestTurn == 0)
            g_SendFriendListRequest();
        g_FriendListRequestTurn = (g_FriendListRequestTurn + 1) % m_nBoundUnits;
    }
    return nResult;
}

int ServerNotify::RenameUnitGroup(const char* pszUnit, const char* pszGroup, const char* pszNewName,
                                  const KFriendMemberList& members)
{
    const int nResult = AddinNotify::RenameUnitGroup(pszUnit, pszGroup, pszNewName, members);
    // The server is told of a rename as a move of the members into the new name. An empty name is
    // held back, since it would put them into the default group.
    if (HasText(pszNewName))
        SendGroupChange(pszUnit, pszNewName, members);
    return nResult;
}

int ServerNotify::MoveUnitGroup(const char* pszUnit, const char* pszGroup, const char* pszTarget,
                                const KFriendMemberList& members)
{
    const int nResult = AddinNotify::MoveUnitGroup(pszUnit, pszGroup, pszTarget, members);
    if (HasText(pszTarget))
        SendGroupChange(pszUnit, pszTarget, members);
    return nResult;
}

int ServerNotify::DeleteUnitGroup(const char* pszUnit, const char* pszGroup, const KFriendMemberList& members)
{
    const int nResult = AddinNotify::DeleteUnitGroup(pszUnit, pszGroup, members);
    // The members go back to the default group.
    if (HasText(pszGroup))
        SendGroupChange(pszUnit, "", members);
    return nResult;
}

int ServerNotify::DeleteUnitMember(const char* pszUnit, const char* pszMember)
{
    const int nResult = AddinNotify::DeleteUnitMember(pszUnit, pszMember);
    // The message carries the member's name alone, without the unit.
    if (m_nBoundUnits > 0 && HasText(pszUnit) && HasText(pszMember))
        g_SendFriendRemoval(pszMember);
    return nResult;
}

int ServerNotify::MoveUnitMember(const char* pszUnit, const char* pszMember, const char* pszGroup)
{
    const int nResult = AddinNotify::MoveUnitMember(pszUnit, pszMember, pszGroup);
    // The single name travels as a list of one.
    if (HasText(pszGroup) && HasText(pszMember))
        SendGroupChange(pszUnit, pszGroup, KFriendMemberList(1, pszMember));
    return nResult;
}
