#pragma once

// One unit of the friend list: its members by name with their group names (the default group has
// the empty name), their online states, and ten group slots: slot 0 is the default group, slots 1
// to 9 the named groups, the first empty name a free slot. Every change is told to the unit's
// notifier. A group name is found in slot 0 when empty, else in slots 1 to 9 up to the first free
// slot. Names are TCVN3 texts compared byte by byte.
#include <map>
#include <string>
#include <vector>

class FriendNotify;
class KIniFile;

struct KFriendGroup
{
    std::string Name;
    unsigned char byMemberCount = 0;
};

class KFriendUnit
{
public:
    enum { GROUP_COUNT = 10, STATUS_ONLINE = 1 };
    // What adding a named group came to: the window shows a box for the last two.
    enum GROUP_ADD { GA_ADDED, GA_EXISTS, GA_FULL };

    typedef std::map<std::string, std::string> MemberMap;
    typedef std::map<std::string, unsigned char> StatusMap;

    // Empties the members, the states and the groups and shows the default group; keeps the name
    // and the notifier.
    void Clear();
    void Bind(const char* pszName, FriendNotify* pNotify);

    const std::string& GetName() const { return m_Name; }
    FriendNotify* GetNotify() const { return m_pNotify; }
    // The slot of a group name, -1 when not found.
    int  FindGroup(const char* pszGroup) const;
    const KFriendGroup& GetGroup(int nSlot) const { return m_Groups[nSlot]; }
    int  GetCurrentGroup() const { return m_nCurrentGroup; }
    void SetCurrentGroup(int nSlot) { m_nCurrentGroup = nSlot; }
    bool HasMember(const char* pszMember) const;
    // The member's group name, null for a member not in the unit.
    const char* GetMemberGroup(const char* pszMember) const;
    const MemberMap& GetMembers() const { return m_Members; }
    bool IsOnline(const std::string& member) const;
    // The stored status byte, 0 when none is stored.
    int  GetStatus(const char* pszMember) const;

    // A new member goes to the named group, which takes the first free slot when missing, or to
    // the default group when all nine are named; a present member moves to the group, created
    // first when missing (GA_FULL when it cannot be). False for an empty member name.
    bool AddMember(const char* pszMember, const char* pszGroup, GROUP_ADD* peGroupAdd = nullptr);
    // The member's group, -1 when the member is not in the unit (its state stays known).
    int  DeleteMember(const char* pszMember, bool bNotify);
    // The old and the new slot of the member into *pnOld and *pnNew; false when the member or the
    // group is unknown.
    bool MoveMember(const char* pszMember, const char* pszGroup, int* pnOld = nullptr, int* pnNew = nullptr);
    // The member's group slot (-1 for a name that is only known by its state).
    int  SetMemberStatus(const char* pszMember, unsigned char byStatus);
    GROUP_ADD AddGroup(const char* pszGroup);
    // False when the new name is taken, the names are equal or the old one is not a named group.
    bool RenameGroup(const char* pszGroup, const char* pszNewName);
    // Moves every member of the group to the target; with bDeleteGroup a named source slot is
    // removed and the slots above it move down. The target's slot afterwards, -1 when nothing
    // happened (either name unknown, or the same group).
    int  MoveGroupMembers(const char* pszGroup, const char* pszTarget, bool bDeleteGroup);
    // The group's members, the online ones (their number into *pnOnline) before the others, each
    // part in name order, at most as many as the group's count.
    std::vector<std::string> GetGroupRows(int nSlot, int* pnOnline) const;
    // The names of slots 1 to 9 from the keys "group1" to "group9" of the section named after
    // the unit (missing keys free their slots; the counts stay); written back from "group1" up to
    // the first free slot.
    void LoadGroups(KIniFile& ini);
    void SaveGroups(KIniFile& ini) const;

private:
    // The slot of a name among slots 1 to 9 met before the first free slot; -1.
    int  FindNamedGroup(const char* pszGroup) const;
    int  FirstFreeSlot() const;
    void LowerCount(int nSlot);
    void RaiseCount(int nSlot);

    std::string m_Name;
    MemberMap m_Members;
    StatusMap m_Status;
    KFriendGroup m_Groups[GROUP_COUNT];
    int m_nCurrentGroup = 0;
    FriendNotify* m_pNotify = nullptr;
};
