#pragma once

// The notifier of the units that outside add-in programs create: every change becomes one UI
// script line, sent by WM_COPYDATA to the windows of the event register in name order. The names in
// a line are script string literals, so that a name from another player cannot break out of its
// argument. Results: 1 when an argument is missing or the unit name empty (nothing sent), -1 when
// no window was sent to, 0 as soon as a window answers 0, else the last answer.
#include "FriendNotify.h"

class AddinNotify : public FriendNotify
{
public:
    int CreateUnit(const char* pszUnit) override;
    int DeleteUnit(const char* pszUnit) override;
    int CreateUnitGroup(const char* pszUnit, const char* pszGroup) override;
    int RenameUnitGroup(const char* pszUnit, const char* pszGroup, const char* pszNewName,
                        const KFriendMemberList& members) override;
    int DeleteUnitGroup(const char* pszUnit, const char* pszGroup, const KFriendMemberList& members) override;
    int MoveUnitGroup(const char* pszUnit, const char* pszGroup, const char* pszTarget,
                      const KFriendMemberList& members) override;
    int CreateUnitMember(const char* pszUnit, const char* pszMember, const char* pszGroup) override;
    int DeleteUnitMember(const char* pszUnit, const char* pszMember) override;
    int MoveUnitMember(const char* pszUnit, const char* pszMember, const char* pszGroup) override;
    int SetUnitMemberStatus(const char* pszUnit, const char* pszMember, const char* pszStatus) override;

protected:
    // The call "pszFunction(args...)" for the unit and up to two more names.
    static int SendLine(const char* pszFunction, const char* pszUnit, const char* pszSecond = "",
                        const char* pszThird = nullptr, int nArgs = 1);
};

extern AddinNotify g_AddinNotify;
