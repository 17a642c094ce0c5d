#pragma once

// The notifier of the friend and enemy units, which the server keeps: it tells the add-in windows
// as every notifier does, then mirrors the change to the server with the 252 messages. Each unit
// announced asks for the server's list, but only once for every round of the bound units, so that
// re-announcing both units at game entry asks once.
#include "AddinNotify.h"

class ServerNotify : public AddinNotify
{
public:
    int CreateUnit(const char* pszUnit) override;
    int RenameUnitGroup(const char* pszUnit, const char* pszGroup, const char* pszNewName,
                        const KFriendMemberList& members) override;
    int DeleteUnitGroup(const char* pszUnit, const char* pszGroup, const KFriendMemberList& members) override;
    int MoveUnitGroup(const char* pszUnit, const char* pszGroup, const char* pszTarget,
                      const KFriendMemberList& members) override;
    int DeleteUnitMember(const char* pszUnit, const char* pszMember) override;
    int MoveUnitMember(const char* pszUnit, const char* pszMember, const char* pszGroup) override;

    // The number of units served; nothing is mirrored while it is 0.
    void SetBoundUnitCount(int nCount) { m_nBoundUnits = nCount > 0 ? nCount : 0; }
    int  GetBoundUnitCount() const { return m_nBoundUnits; }

private:
    void SendGroupChange(const char* pszUnit, const char* pszGroup, const KFriendMemberList& members) const;

    int m_nBoundUnits = 0;
};

extern ServerNotify g_ServerNotify;

// Which announcement of a bound unit asks for the list next (0: this one); process-wide.
extern int g_FriendListRequestTurn;
