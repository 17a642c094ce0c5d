#pragma once

// The notifier of the friend-list unit "Sổ đen", which mirrors the black list: it sends the add-in
// lines as every add-in unit does, and keeps the black list's names and notes in step with the
// unit's members and groups. Its five own operations return 0.
#include "AddinNotify.h"

class BlacklistNotify : public AddinNotify
{
public:
    int RenameUnitGroup(const char* pszUnit, const char* pszGroup, const char* pszNewName,
                        const KFriendMemberList& members) override;
    int DeleteUnitGroup(const char* pszUnit, const char* pszGroup, const KFriendMemberList& members) override;
    int MoveUnitGroup(const char* pszUnit, const char* pszGroup, const char* pszTarget,
                      const KFriendMemberList& members) override;
    int DeleteUnitMember(const char* pszUnit, const char* pszMember) override;
    int MoveUnitMember(const char* pszUnit, const char* pszMember, const char* pszGroup) override;
};

extern BlacklistNotify g_BlacklistNotify;

// The friend-list unit of the black list (TCVN3).
extern const char* const g_pszBlackListUnit;
