/*
 * Checks byte for byte the packets that unit, group and member changes send to the server, with a
 * fake core collecting them. Nothing is sent unless units are bound, and with two bound, two
 * announcements share one list request. The request turn and the core pointer are globals, so the
 * fixture sets them before each test and resets them after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppShells.h"
#include "FakeCoreShell.h"
#include "Social/ServerNotify.h"
#include "TextBytes.h"

namespace
{
using Bytes = std::vector<unsigned char>;

class ServerMirror : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_pCoreShell = &core;
        g_FriendListRequestTurn = 0;
        notify.SetBoundUnitCount(2);
    }
    void TearDown() override
    {
        g_pCoreShell = nullptr;
        g_FriendListRequestTurn = 0;
    }

    std::vector<Bytes> Sent() const
    {
        std::vector<Bytes> sent;
        for (const auto& call : core.Calls(tq::CoreShellSlot::SendPacket))
            sent.emplace_back(call.s[0].begin(), call.s[0].end());
        return sent;
    }

    tq::FakeCoreShell core;
    ServerNotify notify;
    const std::string unit = tq::Tcvn3(u8"Hảo hữu");
};

TEST_F(ServerMirror, TwoBoundUnitsAskForTheListOncePerRound)
{
    // Entering the game three times announces both units each time.
    for (int n = 0; n < 3; ++n)
    {
        notify.CreateUnit(unit.c_str());
        notify.CreateUnit(tq::Tcvn3(u8"Cừu nhân").c_str());
    }
    const auto sent = Sent();
    ASSERT_EQ(3u, sent.size());
    for (const Bytes& request : sent)
        EXPECT_EQ((Bytes{252, 6, 0, 7, 4, 255, 1}), request);

    // Without a core the turn still passes.
    g_pCoreShell = nullptr;
    // Six announcements were three full rounds and left the turn at 0, so this one moves it to 1.
    notify.CreateUnit(unit.c_str());
    EXPECT_EQ(1, g_FriendListRequestTurn);
}

TEST_F(ServerMirror, GroupChangesGoWhereTheMembersEndUp)
{
    const KFriendMemberList one = {"abc"};
    notify.RenameUnitGroup(unit.c_str(), "old", "new", one);
    notify.RenameUnitGroup(unit.c_str(), "old", "", one);
    notify.MoveUnitGroup(unit.c_str(), "new", "xyz", one);
    notify.MoveUnitGroup(unit.c_str(), "xyz", "", one);
    notify.DeleteUnitGroup(unit.c_str(), "xyz", one);
    notify.DeleteUnitGroup(unit.c_str(), "", one);
    notify.MoveUnitMember(unit.c_str(), "abc", "grp");
    notify.MoveUnitMember(unit.c_str(), "abc", "");
    notify.MoveUnitGroup(unit.c_str(), "new", "xyz", KFriendMemberList());
    // Nine calls give four messages: renaming or moving to the default group, deleting the default
    // group and moving an empty member list send nothing.
    const auto sent = Sent();
    ASSERT_EQ(4u, sent.size());
    auto Text = [](const Bytes& m) { return std::string(m.begin() + 6, m.end()); };
    // The text is unit, newline, group and a zero, then a 2, the name and a zero for each member,
    // then a last zero. The literal is split after \x02 because a, b and c are hex digits and
    // would join the escape.
    EXPECT_EQ(unit + "\nnew" + std::string(1, '\0') + "\x02" "abc" + std::string(2, '\0'), Text(sent[0]));
    EXPECT_EQ(unit + "\nxyz" + std::string(1, '\0') + "\x02" "abc" + std::string(2, '\0'), Text(sent[1]));
    // Deleting a group sends its members back to the default group.
    EXPECT_EQ(unit + "\n" + std::string(1, '\0') + "\x02" "abc" + std::string(2, '\0'), Text(sent[2]));
    EXPECT_EQ(unit + "\ngrp" + std::string(1, '\0') + "\x02" "abc" + std::string(2, '\0'), Text(sent[3]));
    EXPECT_EQ(24u, sent[0].size());
}

TEST_F(ServerMirror, ManyMembersGoAsSeveralMessagesWithTheSameHeader)
{
    KFriendMemberList members;
    // Each name has 16 characters and takes 18 bytes with its marker and zero, so 100 of them need
    // 1800 and cannot fit into one message of at most 984.
    for (int n = 0; n < 100; ++n)
        members.push_back("member" + std::to_string(1000 + n) + "xxxxxx");
    notify.MoveUnitGroup(unit.c_str(), "", "grp", members);
    const auto sent = Sent();
    ASSERT_GE(sent.size(), 2u);
    size_t nEntries = 0;
    for (const Bytes& message : sent)
    {
        EXPECT_LE(message.size(), 984u);
        // All but the length field.
        EXPECT_EQ(sent[0][0], message[0]);
        // Header, unit, newline, group and zero take 6 + 7 + 1 + 3 + 1 = 18 bytes, so the members
        // start at 18.
        EXPECT_EQ(Bytes(sent[0].begin() + 3, sent[0].begin() + 18), Bytes(message.begin() + 3, message.begin() + 18));
        // The length is stored low byte first and leaves out the first byte, so a packet of 38
        // bytes carries 37.
        EXPECT_EQ(message.size() - 1, static_cast<size_t>(message[1] | message[2] << 8));
        // The names hold only letters and digits, so a byte of 2 can only be the mark before an
        // entry.
        for (size_t at = 18; at < message.size(); ++at)
            nEntries += message[at] == 2;
    }
    EXPECT_EQ(members.size(), nEntries);
}

TEST_F(ServerMirror, RemovalAndNothingWithoutBoundUnits)
{
    notify.DeleteUnitMember(unit.c_str(), "abc");
    notify.DeleteUnitMember(unit.c_str(), "");
    const auto sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(38u, sent[0].size());
    EXPECT_EQ((Bytes{252, 37, 0, 7, 3, 255, 'a', 'b', 'c', 0}), Bytes(sent[0].begin(), sent[0].begin() + 10));

    notify.SetBoundUnitCount(0);
    notify.CreateUnit(unit.c_str());
    notify.DeleteUnitMember(unit.c_str(), "abc");
    notify.MoveUnitMember(unit.c_str(), "abc", "grp");
    // Still the one removal from before: with no units bound, the three calls send nothing.
    EXPECT_EQ(1u, Sent().size());
}
}
