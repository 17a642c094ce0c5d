/*
 * Keeps three things in step: the map from member name to group name, the map of states, and the
 * group slots with their counts. Members refer to their group by name and not by slot number, so
 * slots can move while a rename has to rewrite the members. Changes of membership pass through
 * LowerCount and RaiseCount, then the notifier is told if one is bound. States live apart from
 * membership, so a name can have a state without being a member. Bind comes first, since the
 * unit's name also names its ini section.
 */
#include "KFriendUnit.h"

#include <cstdio>

#include "FriendNotify.h"
#include "KIniFile.h"

namespace
{
bool HasText(const char* psz)
{
    return psz && psz[0];
}
}

void KFriendUnit::Clear()
{
    m_Members.clear();
    m_Status.clear();
    // A fresh KFriendGroup has an empty name and a zero count, which is what marks slots 1 to 9 as
    // free.
    for (KFriendGroup& group : m_Groups)
        group = KFriendGroup();
    m_nCurrentGroup = 0;
}

void KFriendUnit::Bind(const char* pszName, FriendNotify* pNotify)
{
    Clear();
    m_Name = pszName ? pszName : "";
    m_pNotify = pNotify;
}

int KFriendUnit::FindNamedGroup(const char* pszGroup) const
{
    // The search ends at the first empty name, so the named slots have to stay without gaps: with
    // slot 3 empty, a name in slot 4 is not found.
    for (int n = 1; n < GROUP_COUNT && !m_Groups[n].Name.empty(); ++n)
        if (m_Groups[n].Name == pszGroup)
            return n;
    return -1;
}

int KFriendUnit::FindGroup(const char* pszGroup) const
{
    // Null is no group at all, while the empty string is a valid name, that of slot 0.
    if (!pszGroup)
        return -1;
    return pszGroup[0] ? FindNamedGroup(pszGroup) : 0;
}

int KFriendUnit::FirstFreeSlot() const
{
    // Starts at 1 because slot 0 also has an empty name but is never free.
    for (int n = 1; n < GROUP_COUNT; ++n)
        if (m_Groups[n].Name.empty())
            return n;
    return -1;
}

void KFriendUnit::LowerCount(int nSlot)
{
    // Accepts the -1 of a failed FindGroup, and stops at 0 because the unsigned byte would wrap to
    // 255.
    if (nSlot >= 0 && m_Groups[nSlot].byMemberCount > 0)
        --m_Groups[nSlot].byMemberCount;
}

void KFriendUnit::RaiseCount(int nSlot)
{
    // Stops at 255: one more would wrap the byte to 0, and GetGroupRows would then show the group
    // as empty.
    if (nSlot >= 0 && m_Groups[nSlot].byMemberCount < 255)
        ++m_Groups[nSlot].byMemberCount;
}

bool KFriendUnit::HasMember(const char* pszMember) const
{
    return pszMember && m_Members.count(pszMember) != 0;
}

const char* KFriendUnit::GetMemberGroup(const char* pszMember) const
{
    if (!pszMember)
        return nullptr;
    const auto it = m_Members.find(pszMember);
    return it == m_Members.end() ? nullptr : it->second.c_str();
}

bool KFriendUnit::IsOnline(const std::string& member) const
{
    const auto it = m_Status.find(member);
    return it != m_Status.end() && it->second == STATUS_ONLINE;
}

int KFriendUnit::GetStatus(const char* pszMember) const
{
    // Null is looked up as the empty name, which SetMemberStatus refuses to store, so the result
    // is 0.
    const auto it = m_Status.find(pszMember ? pszMember : "");
    return it == m_Status.end() ? 0 : it->second;
}

bool KFriendUnit::AddMember(const char* pszMember, const char* pszGroup, GROUP_ADD* peGroupAdd)
{
    if (!HasText(pszMember) || !pszGroup)
        return false;
    if (HasMember(pszMember))
    {
        // Re-adding a member only moves it; a missing group is made first.
        if (FindGroup(pszGroup) < 0)
        {
            const GROUP_ADD eAdd = AddGroup(pszGroup);
            if (peGroupAdd)
                *peGroupAdd = eAdd;
        }
        MoveMember(pszMember, pszGroup);
        return true;
    }
    int nSlot = FindGroup(pszGroup);
    if (nSlot < 0)
    {
        nSlot = FirstFreeSlot();
        if (nSlot > 0)
            m_Groups[nSlot].Name = pszGroup;
        else
            nSlot = 0;
    }
    RaiseCount(nSlot);
    // Stores the slot's name and not pszGroup: a member that fell back to slot 0 gets the empty
    // name, so later lookups by name still find its group.
    m_Members[pszMember] = m_Groups[nSlot].Name;
    if (m_pNotify)
        m_pNotify->CreateUnitMember(m_Name.c_str(), pszMember, pszGroup);
    return true;
}

int KFriendUnit::DeleteMember(const char* pszMember, bool bNotify)
{
    if (!pszMember)
        return -1;
    const auto it = m_Members.find(pszMember);
    if (it == m_Members.end())
        return -1;
    // The slot has to be found before the erase, which destroys the group name that the iterator
    // refers to.
    const int nSlot = FindGroup(it->second.c_str());
    LowerCount(nSlot);
    m_Members.erase(it);
    if (bNotify && m_pNotify)
        m_pNotify->DeleteUnitMember(m_Name.c_str(), pszMember);
    return nSlot;
}

bool KFriendUnit::MoveMember(const char* pszMember, const char* pszGroup, int* pnOld, int* pnNew)
{
    const int nTarget = FindGroup(pszGroup);
    if (nTarget < 0 || !pszMember)
        return false;
    const auto it = m_Members.find(pszMember);
    if (it == m_Members.end())
        return false;
    // This may be -1 when LoadGroups has replaced the name the member still carries; LowerCount
    // then does nothing and the caller receives -1 as the old slot.
    const int nOld = FindGroup(it->second.c_str());
    LowerCount(nOld);
    it->second = m_Groups[nTarget].Name;
    RaiseCount(nTarget);
    if (m_pNotify)
        m_pNotify->MoveUnitMember(m_Name.c_str(), pszMember, pszGroup);
    if (pnOld)
        *pnOld = nOld;
    if (pnNew)
        *pnNew = nTarget;
    return true;
}

int KFriendUnit::SetMemberStatus(const char* pszMember, unsigned char byStatus)
{
    if (!HasText(pszMember))
        return -1;
    // Stored before membership is looked at, so the state of a name that joins later is already
    // known to IsOnline.
    m_Status[pszMember] = byStatus;
    if (m_pNotify)
        m_pNotify->SetUnitMemberStatus(m_Name.c_str(), pszMember, byStatus == STATUS_ONLINE ? "online" : "offline");
    const char* pszGroup = GetMemberGroup(pszMember);
    return pszGroup ? FindGroup(pszGroup) : -1;
}

KFriendUnit::GROUP_ADD KFriendUnit::AddGroup(const char* pszGroup)
{
    // An empty name is found as slot 0, so it ends here as GA_EXISTS, as null does.
    if (!pszGroup || FindGroup(pszGroup) >= 0)
        return GA_EXISTS;
    const int nSlot = FirstFreeSlot();
    if (nSlot < 0)
        return GA_FULL;
    m_Groups[nSlot].Name = pszGroup;
    if (m_pNotify)
        m_pNotify->CreateUnitGroup(m_Name.c_str(), pszGroup);
    return GA_ADDED;
}

bool KFriendUnit::RenameGroup(const char* pszGroup, const char* pszNewName)
{
    // The null and empty tests must come first, since a std::string cannot be built from null.
    // They also keep the default group from being renamed.
    if (!HasText(pszGroup) || !HasText(pszNewName) || std::string(pszGroup) == pszNewName ||
        FindNamedGroup(pszNewName) >= 0)
        return false;
    const int nSlot = FindNamedGroup(pszGroup);
    if (nSlot < 0)
        return false;
    KFriendMemberList members;
    // Members carry the group's name, so without this pass they would no longer match their slot.
    // The slot and its count stay as they are.
    for (auto& member : m_Members)
        if (member.second == pszGroup)
        {
            member.second = pszNewName;
            members.push_back(member.first);
        }
    // The old name is kept for the notifier before the slot takes the new one.
    const std::string oldName = m_Groups[nSlot].Name;
    m_Groups[nSlot].Name = pszNewName;
    if (m_pNotify)
        m_pNotify->RenameUnitGroup(m_Name.c_str(), oldName.c_str(), pszNewName, members);
    return true;
}

int KFriendUnit::MoveGroupMembers(const char* pszGroup, const char* pszTarget, bool bDeleteGroup)
{
    const int nSource = FindGroup(pszGroup);
    int nTarget = FindGroup(pszTarget);
    if (nSource < 0 || nTarget < 0 || nSource == nTarget)
        return -1;
    const std::string source = m_Groups[nSource].Name;
    KFriendMemberList members;
    for (auto& member : m_Members)
        if (member.second == source)
        {
            // The counts move along with each member, and the names are collected for the
            // notifier.
            LowerCount(nSource);
            member.second = m_Groups[nTarget].Name;
            RaiseCount(nTarget);
            members.push_back(member.first);
        }
    if (m_pNotify)
    {
        if (bDeleteGroup)
            m_pNotify->DeleteUnitGroup(m_Name.c_str(), source.c_str(), members);
        else
            m_pNotify->MoveUnitGroup(m_Name.c_str(), source.c_str(), pszTarget, members);
    }
    if (bDeleteGroup && nSource > 0)
    {
        // Closes the gap so that FindNamedGroup still reaches the later groups. Removing slot 2
        // copies slots 3 to 9 into 2 to 8 and empties slot 9; a target in slot 5 is then returned
        // as 4.
        for (int n = nSource; n + 1 < GROUP_COUNT; ++n)
            m_Groups[n] = m_Groups[n + 1];
        m_Groups[GROUP_COUNT - 1] = KFriendGroup();
        if (nTarget > nSource)
            --nTarget;
    }
    return nTarget;
}

std::vector<std::string> KFriendUnit::GetGroupRows(int nSlot, int* pnOnline) const
{
    std::vector<std::string> online, offline;
    if (nSlot >= 0 && nSlot < GROUP_COUNT && m_Groups[nSlot].byMemberCount > 0)
        for (const auto& member : m_Members)
            if (member.second == m_Groups[nSlot].Name)
                (IsOnline(member.first) ? online : offline).push_back(member.first);
    // The count byte caps the rows. With a count of 3, two online and four offline members give
    // three rows, the last one offline, and *pnOnline is 2.
    const size_t nMax = nSlot >= 0 && nSlot < GROUP_COUNT ? m_Groups[nSlot].byMemberCount : 0;
    if (online.size() > nMax)
        online.resize(nMax);
    if (pnOnline)
        *pnOnline = static_cast<int>(online.size());
    online.insert(online.end(), offline.begin(), offline.end());
    if (online.size() > nMax)
        online.resize(nMax);
    return online;
}

void KFriendUnit::LoadGroups(KIniFile& ini)
{
    for (int n = 1; n < GROUP_COUNT; ++n)
    {
        char szKey[16], szName[64];
        std::snprintf(szKey, sizeof szKey, "group%d", n);
        // A missing key yields the empty default, which frees the slot.
        ini.GetString(m_Name.c_str(), szKey, "", szName, sizeof szName);
        m_Groups[n].Name = szName;
    }
}

void KFriendUnit::SaveGroups(KIniFile& ini) const
{
    for (int n = 1; n < GROUP_COUNT && !m_Groups[n].Name.empty(); ++n)
    {
        char szKey[16];
        std::snprintf(szKey, sizeof szKey, "group%d", n);
        ini.WriteString(m_Name.c_str(), szKey, m_Groups[n].Name.c_str());
    }
}
