#pragma once

// What the friend list tells the notifier of a unit after each change. Names are TCVN3 texts; a
// member list holds the member names of the group concerned. Slot order is fixed.
#include <string>
#include <vector>

typedef std::vector<std::string> KFriendMemberList;

class FriendNotify
{
public:
    virtual int CreateUnit(const char* pszUnit) = 0;                                                  // 0
    virtual int DeleteUnit(const char* pszUnit) = 0;                                                  // 1
    virtual int CreateUnitGroup(const char* pszUnit, const char* pszGroup) = 0;                       // 2
    virtual int RenameUnitGroup(const char* pszUnit, const char* pszGroup, const char* pszNewName,
                                const KFriendMemberList& members) = 0;                                // 3
    virtual int DeleteUnitGroup(const char* pszUnit, const char* pszGroup, const KFriendMemberList& members) = 0;   // 4
    virtual int MoveUnitGroup(const char* pszUnit, const char* pszGroup, const char* pszTarget,
                              const KFriendMemberList& members) = 0;                                  // 5
    virtual int CreateUnitMember(const char* pszUnit, const char* pszMember, const char* pszGroup) = 0;   // 6
    virtual int DeleteUnitMember(const char* pszUnit, const char* pszMember) = 0;                     // 7
    virtual int MoveUnitMember(const char* pszUnit, const char* pszMember, const char* pszGroup) = 0;     // 8
    // The status text is "online" or "offline".
    virtual int SetUnitMemberStatus(const char* pszUnit, const char* pszMember, const char* pszStatus) = 0;   // 9

protected:
    // The notifiers are static objects that nobody deletes.
    ~FriendNotify() {}
};
