/*
 * Checks one friend unit on its own: its ten group slots, member moves, online ordering, and
 * saving to and loading from an ini. A recording listener bound in SetUp turns each call the unit
 * makes into a line of text, so the tests can compare the resulting state as well as what was told
 * and in which order. Tests clear the log after their preparation where only the later calls
 * matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FriendNotify.h"
#include "KIniFile.h"
#include "Social/KFriendUnit.h"
#include "TextBytes.h"

namespace
{
using Names = std::vector<std::string>;

// Each call as one line "Operation unit,first,second[,members...]".
class RecordingNotify : public FriendNotify
{
public:
    int CreateUnit(const char* u) override { return Log("CreateUnit", u); }
    int DeleteUnit(const char* u) override { return Log("DeleteUnit", u); }
    int CreateUnitGroup(const char* u, const char* g) override { return Log("CreateUnitGroup", u, g); }
    int RenameUnitGroup(const char* u, const char* g, const char* n, const KFriendMemberList& m) override
    {
        return Log("RenameUnitGroup", u, g, n, &m);
    }
    int DeleteUnitGroup(const char* u, const char* g, const KFriendMemberList& m) override
    {
        return Log("DeleteUnitGroup", u, g, nullptr, &m);
    }
    int MoveUnitGroup(const char* u, const char* g, const char* t, const KFriendMemberList& m) override
    {
        return Log("MoveUnitGroup", u, g, t, &m);
    }
    int CreateUnitMember(const char* u, const char* m, const char* g) override { return Log("CreateUnitMember", u, m, g); }
    int DeleteUnitMember(const char* u, const char* m) override { return Log("DeleteUnitMember", u, m); }
    int MoveUnitMember(const char* u, const char* m, const char* g) override { return Log("MoveUnitMember", u, m, g); }
    int SetUnitMemberStatus(const char* u, const char* m, const char* s) override
    {
        return Log("SetUnitMemberStatus", u, m, s);
    }

    Names calls;

private:
    // A null argument is left out, but an empty one still writes its comma, so "MoveUnitMember
    // U,m," is a move to the default group. Members follow the arguments, as in "DeleteUnitGroup
    // U,C,mC,nC".
    int Log(const char* op, const char* a, const char* b = nullptr, const char* c = nullptr,
            const KFriendMemberList* members = nullptr)
    {
        std::string line = std::string(op) + " " + a;
        for (const char* p : {b, c})
            if (p)
                line += std::string(",") + p;
        if (members)
            for (const auto& m : *members)
                line += "," + m;
        calls.push_back(line);
        return 0;
    }
};

class FriendUnit : public ::testing::Test
{
protected:
    void SetUp() override { unit.Bind("U", &notify); }

    // Gives one "name:count" per slot in slot order; a free slot reads ":0", the same as an empty
    // default group.
    Names Groups() const
    {
        Names names;
        for (int n = 0; n < KFriendUnit::GROUP_COUNT; ++n)
            names.push_back(unit.GetGroup(n).Name + ":" + std::to_string(unit.GetGroup(n).byMemberCount));
        return names;
    }

    KFriendUnit unit;
    RecordingNotify notify;
};

TEST_F(FriendUnit, HoldsTheDefaultGroupAndNineNamedOnes)
{
    const Names named = {"g1", "g2", "g3", "g4", "g5", "g6", "g7", "g8", "g9"};
    // Adding a member to a group that does not exist makes the group, so this loop fills slots 1
    // to 9.
    for (const auto& group : named)
        ASSERT_TRUE(unit.AddMember(("m" + group).c_str(), group.c_str()));
    EXPECT_EQ(KFriendUnit::GA_FULL, unit.AddGroup("g10"));
    // A name already present is reported as such even while all slots are taken.
    EXPECT_EQ(KFriendUnit::GA_EXISTS, unit.AddGroup("g4"));
    // The default group takes no name.
    EXPECT_EQ(KFriendUnit::GA_EXISTS, unit.AddGroup(""));
    EXPECT_FALSE(unit.RenameGroup("", "named"));

    // A new member of a group that does not fit lands in the default group, told as asked.
    notify.calls.clear();
    ASSERT_TRUE(unit.AddMember("late", "g10"));
    EXPECT_STREQ("", unit.GetMemberGroup("late"));
    EXPECT_EQ((Names{":1", "g1:1", "g2:1", "g3:1", "g4:1", "g5:1", "g6:1", "g7:1", "g8:1", "g9:1"}), Groups());
    EXPECT_EQ((Names{"CreateUnitMember U,late,g10"}), notify.calls);

    EXPECT_FALSE(unit.AddMember("", "g1"));
    EXPECT_FALSE(unit.AddMember("x", nullptr));
}

TEST_F(FriendUnit, DeletingAGroupMovesItsMembersToTheDefaultGroupAndTheSlotsAboveDown)
{
    for (const char* group : {"A", "B", "C", "D", "E"})
        unit.AddMember((std::string("m") + group).c_str(), group);
    unit.AddMember("nC", "C");
    notify.calls.clear();

    // The members go to slot 0, whose number is returned. A to E held slots 1 to 5, so D drops
    // from 4 to 3 and E from 5 to 4.
    EXPECT_EQ(0, unit.MoveGroupMembers("C", "", true));
    EXPECT_EQ((Names{":2", "A:1", "B:1", "D:1", "E:1", ":0", ":0", ":0", ":0", ":0"}), Groups());
    EXPECT_STREQ("", unit.GetMemberGroup("mC"));
    EXPECT_STREQ("D", unit.GetMemberGroup("mD"));
    EXPECT_EQ(3, unit.FindGroup("D"));
    // The listener hears one call that carries the members, not a move for each of them.
    EXPECT_EQ((Names{"DeleteUnitGroup U,C,mC,nC"}), notify.calls);

    // Moving into a group above the deleted one gives the target's new slot.
    EXPECT_EQ(2, unit.MoveGroupMembers("A", "D", true));
    EXPECT_EQ(-1, unit.MoveGroupMembers("D", "D", false));
    EXPECT_EQ(-1, unit.MoveGroupMembers("none", "", false));
}

TEST_F(FriendUnit, OnlineMembersComeFirstEachInNameOrder)
{
    for (const char* member : {"d", "b", "a", "c"})
        unit.AddMember(member, "G");
    unit.AddMember("other", "");
    EXPECT_EQ(1, unit.SetMemberStatus("c", 1));
    EXPECT_EQ(1, unit.SetMemberStatus("d", 1));
    EXPECT_EQ(1, unit.SetMemberStatus("b", 0));
    EXPECT_EQ(-1, unit.SetMemberStatus("stranger", 1));
    // Starts at -1, which no count can be, so an output left unwritten would show.
    int nOnline = -1;
    EXPECT_EQ((Names{"c", "d", "a", "b"}), unit.GetGroupRows(1, &nOnline));
    EXPECT_EQ(2, nOnline);
    EXPECT_EQ((Names{"other"}), unit.GetGroupRows(0, &nOnline));
    EXPECT_EQ(0, nOnline);
    // One call is logged after b's: the stranger's status is told too, although the unit answers
    // it with -1.
    EXPECT_EQ("SetUnitMemberStatus U,b,offline", notify.calls[notify.calls.size() - 2]);

    // A deleted member keeps its state but leaves its group.
    EXPECT_EQ(1, unit.DeleteMember("d", true));
    EXPECT_EQ((Names{"c", "a", "b"}), unit.GetGroupRows(1, &nOnline));
    EXPECT_TRUE(unit.IsOnline("d"));
    EXPECT_EQ(-1, unit.DeleteMember("d", true));
    EXPECT_EQ("DeleteUnitMember U,d", notify.calls.back());
}

TEST_F(FriendUnit, ReAddingAPresentMemberMovesItWithoutAGroupBox)
{
    unit.AddMember("m", "");
    unit.AddGroup("G");
    notify.calls.clear();
    for (const char* group : {"G", ""})
    {
        // A move into a group that is already there must leave GA_ADDED in place and not report
        // GA_EXISTS, the code AddGroup gives for a known name.
        KFriendUnit::GROUP_ADD eAdd = KFriendUnit::GA_ADDED;
        EXPECT_TRUE(unit.AddMember("m", group, &eAdd));
        EXPECT_EQ(KFriendUnit::GA_ADDED, eAdd);
        EXPECT_STREQ(group, unit.GetMemberGroup("m"));
    }
    // A missing group is made first.
    unit.AddMember("m", "New");
    // The order counts: the listener hears of New before a member is moved into it.
    EXPECT_EQ((Names{"MoveUnitMember U,m,G", "MoveUnitMember U,m,", "CreateUnitGroup U,New", "MoveUnitMember U,m,New"}),
              notify.calls);
    // G keeps its slot after its last member has left; an empty group is not removed.
    EXPECT_EQ((Names{":0", "G:0", "New:1", ":0", ":0", ":0", ":0", ":0", ":0", ":0"}), Groups());
}

TEST_F(FriendUnit, RenamingAGroupRenamesItsMembersGroup)
{
    unit.AddMember("a", "Old");
    unit.AddMember("b", "Other");
    notify.calls.clear();
    // A target name in use, the group's own name and a missing group are refused without a call,
    // so the log below holds only the last rename.
    EXPECT_FALSE(unit.RenameGroup("Old", "Other"));
    EXPECT_FALSE(unit.RenameGroup("Old", "Old"));
    EXPECT_FALSE(unit.RenameGroup("Missing", "New"));
    EXPECT_TRUE(unit.RenameGroup("Old", "New"));
    EXPECT_STREQ("New", unit.GetMemberGroup("a"));
    EXPECT_EQ(1, unit.FindGroup("New"));
    EXPECT_EQ((Names{"RenameUnitGroup U,Old,New,a"}), notify.calls);
}

TEST_F(FriendUnit, GroupsAreReadBackAsWrittenUpToTheFirstFreeSlot)
{
    KFriendUnit friends;
    friends.Bind(tq::Tcvn3(u8"Hảo hữu").c_str(), nullptr);
    for (const char* group : {"one", "two", "three"})
        friends.AddGroup(group);
    KIniFile ini;
    friends.SaveGroups(ini);
    // The section bears the name the unit was bound with, so nothing stands under the fixture's
    // "U".
    EXPECT_EQ(0, ini.IsSectionExist("U"));

    KFriendUnit again;
    again.Bind(tq::Tcvn3(u8"Hảo hữu").c_str(), nullptr);
    // Loading reads group1, group2 and so on and stops at the first missing key: group4 is absent,
    // so group5 is not reached.
    ini.WriteString(again.GetName().c_str(), "group5", "beyond a free slot");
    again.LoadGroups(ini);
    EXPECT_EQ(3, again.FindGroup("three"));
    EXPECT_EQ(-1, again.FindGroup("beyond a free slot"));
    EXPECT_EQ(0, again.GetGroup(3).byMemberCount);

    KIniFile written;
    again.SaveGroups(written);
    char szValue[32] = "";
    // Free slots are not written, so group4 has no entry and the call returns 0.
    EXPECT_EQ(0, written.GetString(again.GetName().c_str(), "group4", "", szValue, sizeof szValue));
    written.GetString(again.GetName().c_str(), "group2", "", szValue, sizeof szValue);
    EXPECT_STREQ("two", szValue);
}
}
