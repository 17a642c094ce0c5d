/*
 * Hands each event to AddinNotify first and then, if the unit is the black list's own, carries the
 * change over to the black list. A group's name serves as the note of its members, so operations
 * on groups rewrite notes, while deleting a member takes the name off the list.
 */
#include "BlacklistNotify.h"

#include <cstring>

#include "BlackList.h"
#include "Tcvn3Text.h"

namespace
{
constexpr KTcvn3Text kBlackListUnit(u8"Sổ đen");

bool IsBlackListUnit(const char* pszUnit)
{
    return pszUnit && std::strcmp(pszUnit, g_pszBlackListUnit) == 0;
}

void NoteMembers(const KFriendMemberList& members, const char* pszNote)
{
    // Adding a listed name replaces its note; a member not yet listed becomes listed.
    for (const std::string& member : members)
        g_AddBlackList(member.c_str(), pszNote);
}
}

// Taken from kBlackListUnit, which has static storage and so outlasts every user of the pointer.
extern const char* const g_pszBlackListUnit = kBlackListUnit.c_str();

BlacklistNotify g_BlacklistNotify;

int BlacklistNotify::RenameUnitGroup(const char* pszUnit, const char* pszGroup, const char* pszNewName,
                                     const KFriendMemberList& members)
{
    AddinNotify::RenameUnitGroup(pszUnit, pszGroup, pszNewName, members);
    if (IsBlackListUnit(pszUnit) && pszNewName && pszNewName[0])
        NoteMembers(members, pszNewName);
    return 0;
}

int BlacklistNotify::DeleteUnitGroup(const char* pszUnit, const char* pszGroup, const KFriendMemberList& members)
{
    AddinNotify::DeleteUnitGroup(pszUnit, pszGroup, members);
    // The members stay listed without a group. Their note becomes the empty text, as
    // g_AddBlackList would ignore a null one.
    if (IsBlackListUnit(pszUnit) && pszGroup && pszGroup[0] && !members.empty())
        NoteMembers(members, "");
    return 0;
}

int BlacklistNotify::MoveUnitGroup(const char* pszUnit, const char* pszGroup, const char* pszTarget,
                                   const KFriendMemberList& members)
{
    AddinNotify::MoveUnitGroup(pszUnit, pszGroup, pszTarget, members);
    if (IsBlackListUnit(pszUnit) && pszTarget && pszTarget[0])
        NoteMembers(members, pszTarget);
    return 0;
}

int BlacklistNotify::DeleteUnitMember(const char* pszUnit, const char* pszMember)
{
    AddinNotify::DeleteUnitMember(pszUnit, pszMember);
    // No check of the member is needed: g_RemoveBlackList ignores null, empty and unlisted names.
    if (IsBlackListUnit(pszUnit))
        g_RemoveBlackList(pszMember);
    return 0;
}

int BlacklistNotify::MoveUnitMember(const char* pszUnit, const char* pszMember, const char* pszGroup)
{
    AddinNotify::MoveUnitMember(pszUnit, pszMember, pszGroup);
    // An empty group is accepted and gives an empty note; a null one leaves the old note.
    if (IsBlackListUnit(pszUnit) && pszMember && pszMember[0] && pszGroup)
        g_AddBlackList(pszMember, pszGroup);
    return 0;
}
