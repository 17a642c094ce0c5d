/*
 * Checks the chat and friend messages byte by byte as they are handed to the core. The send
 * functions build a message and pass it to SendPacket through g_pCoreShell, which the fixture
 * points at a fake that records it; Sent turns the records into byte vectors, which the tests read
 * at fixed offsets. The messages carry their total size minus one in bytes 1 and 2, low byte
 * first. Refused input shows as a false result and no new record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppShells.h"
#include "Chat/ChatPackets.h"
#include "CoreOperations.h"
#include "FakeCoreShell.h"
#include "GameDataCodes.h"
#include "TextBytes.h"

namespace
{
using Bytes = std::vector<unsigned char>;

Bytes Of(const unsigned char* p, int n)
{
    return Bytes(p, p + n);
}

Bytes Of(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

int Get16(const Bytes& m, size_t at)
{
    return m[at] | m[at + 1] << 8;
}

// The top byte is made unsigned before the shift, since a value of 128 or more would run into the
// sign bit of an int; four bytes of 255 then read as -1.
int Get32(const Bytes& m, size_t at)
{
    return static_cast<int>(m[at] | m[at + 1] << 8 | m[at + 2] << 16 | unsigned(m[at + 3]) << 24);
}

std::string Field(const Bytes& m, size_t at, size_t width)
{
    return std::string(m.begin() + at, m.begin() + at + width);
}

// Builds a field as it should be sent: at most width - 1 characters, the rest zeros, so 40 letters
// in a field of 32 become 31 and a zero.
std::string Name(const std::string& text, size_t width = 32)
{
    std::string field = text.substr(0, width - 1);
    field.resize(width, '\0');
    return field;
}

class ChatPackets : public ::testing::Test
{
protected:
    void SetUp() override { g_pCoreShell = &core; }
    // The fake dies with the fixture, so the global pointer must not outlive it.
    void TearDown() override { g_pCoreShell = nullptr; }

    // Returns everything the fake has recorded so far, so a second call in a test counts the
    // earlier packets again.
    std::vector<Bytes> Sent() const
    {
        std::vector<Bytes> sent;
        for (const auto& call : core.Calls(tq::CoreShellSlot::SendPacket))
        {
            EXPECT_EQ(call.n[0], static_cast<long long>(call.s[0].size())) << "the length handed to SendPacket";
            sent.push_back(Of(call.s[0]));
        }
        return sent;
    }

    tq::FakeCoreShell core;
};

TEST_F(ChatPackets, ChannelJoinAndReceiveSwitch)
{
    ASSERT_TRUE(g_SendChannelJoin("3"));
    ASSERT_TRUE(g_SendChannelReceive(258, true));
    ASSERT_TRUE(g_SendChannelReceive(258, false));
    const auto sent = Sent();
    ASSERT_EQ(3u, sent.size());

    const Bytes& join = sent[0];
    ASSERT_EQ(37u, join.size());
    EXPECT_EQ(Bytes({250, 36, 0, 0x04, 0x21}), Bytes(join.begin(), join.begin() + 5));
    EXPECT_EQ(Name("3"), Field(join, 5, 32));

    // 258 is 0x0102 and goes out low byte first as 2, 1, 0, 0; the switch follows as another
    // number of four bytes.
    EXPECT_EQ(Bytes({250, 12, 0, 0x04, 0x24, 2, 1, 0, 0, 1, 0, 0, 0}), sent[1]);
    EXPECT_EQ(Bytes({250, 12, 0, 0x04, 0x24, 2, 1, 0, 0, 0, 0, 0, 0}), sent[2]);

    // A name longer than its field keeps its closing zero; no name, no request.
    unsigned char msg[CHAT_JOIN_SIZE];
    g_BuildChannelJoin(msg, std::string(40, 'x').c_str());
    EXPECT_EQ(Name(std::string(31, 'x')), Field(Of(msg, CHAT_JOIN_SIZE), 5, 32));
    EXPECT_FALSE(g_SendChannelJoin(""));
    EXPECT_FALSE(g_SendChannelJoin(nullptr));
    g_pCoreShell = nullptr;
    EXPECT_FALSE(g_SendChannelJoin("3")) << "no link without the core";
    EXPECT_FALSE(g_SendChannelReceive(258, true));
}

TEST_F(ChatPackets, ChannelMessageCarriesItsChannelLinkAndSenderFlags)
{
    core.AnswerGameData(GDC_PLAYER_CAMP, tq::FakeCoreShell::GameDataAnswer([](void*, intptr_t, int) { return 6; }));
    core.SetAnswer(tq::CoreShellSlot::TeamOperation, [](const tq::RecordedCall&) { return 0; });
    core.SetAnswer(tq::CoreShellSlot::TongOperation,
                   [](const tq::RecordedCall& c) { return c.n[0] == TOP_RANK ? 3 : c.n[0] == 3 ? 7 : 0; });
    ASSERT_TRUE(g_SendChannelChat(0x01020304, 0x5A, "<Sword>", "hello", 5));
    const auto sent = Sent();
    ASSERT_EQ(1u, sent.size());
    const Bytes& m = sent[0];
    // 17 bytes up to the link, 512 for the link, 1 for the flags and 5 of text make 535; the inner
    // length at byte 4 counts 4 fewer, 531.
    ASSERT_EQ(535u, m.size());
    EXPECT_EQ(251, m[0]);
    EXPECT_EQ(534, Get16(m, 1));
    EXPECT_EQ(0x21, m[3]);
    EXPECT_EQ(531, Get16(m, 4));
    EXPECT_EQ(-1, Get32(m, 6));
    EXPECT_EQ(1, m[10]);
    EXPECT_EQ(0x01020304, Get32(m, 11));
    EXPECT_EQ(0x5A, m[15]);
    EXPECT_EQ(5, m[16]);
    EXPECT_EQ(Name("<Sword>", 512), Field(m, 17, 512));
    EXPECT_EQ(0x0F, m[529]) << "camp 6, team query 0, guild rank 3, guild query 3 set";
    EXPECT_EQ("hello", Field(m, 530, 5));

    // After the first case, each one sets a single flag: camp 6 gives 1, a team answer of 0 gives
    // 2, rank 3 gives 4, and a guild query that is not 0 gives 8, even when negative. Rank 2 and a
    // team answer of -1 or 5 give nothing.
    struct Case { int camp, team, rank, tong3; unsigned char flags; };
    for (const Case& c : {Case{0, -1, 0, 0, 0}, Case{6, 5, 2, 0, 1}, Case{1, 0, 0, 0, 2}, Case{1, 1, 3, 0, 4},
                          Case{1, 1, 0, -1, 8}})
    {
        tq::FakeCoreShell flags;
        flags.AnswerGameData(GDC_PLAYER_CAMP, tq::FakeCoreShell::GameDataAnswer([c](void*, intptr_t, int) { return c.camp; }));
        flags.SetAnswer(tq::CoreShellSlot::TeamOperation, [c](const tq::RecordedCall&) { return c.team; });
        flags.SetAnswer(tq::CoreShellSlot::TongOperation,
                        [c](const tq::RecordedCall& call) { return call.n[0] == TOP_RANK ? c.rank : c.tong3; });
        EXPECT_EQ(c.flags, g_GetChatSenderFlags(&flags)) << c.camp << " " << c.team << " " << c.rank;
    }
    EXPECT_EQ(0, g_GetChatSenderFlags(nullptr));
}

TEST_F(ChatPackets, PrivateMessageCarriesItsReceiverAndLink)
{
    ASSERT_TRUE(g_SendPrivateChat("Anna", nullptr, "hello", 5));
    ASSERT_TRUE(g_SendPrivateChat(std::string(35, 'N').c_str(), "", "\thi", 3));
    const auto sent = Sent();
    ASSERT_EQ(2u, sent.size());
    const Bytes& m = sent[0];
    ASSERT_EQ(560u, m.size());
    // 0x022F is 559, the size of 560 minus one, and 0x022C is 556, the size minus four.
    EXPECT_EQ(Bytes({251, 0x2F, 2, 0x20, 0x2C, 2, 0xFF, 0xFF, 0xFF, 0xFF}), Bytes(m.begin(), m.begin() + 10));
    EXPECT_EQ(Name("Anna"), Field(m, 10, 32));
    EXPECT_EQ(5, m[42]);
    EXPECT_EQ(std::string(512, '\0'), Field(m, 43, 512)) << "no link: all zero";
    EXPECT_EQ("hello", Field(m, 555, 5));
    EXPECT_EQ(Name(std::string(31, 'N')), Field(sent[1], 10, 32));
    EXPECT_EQ("\thi", Field(sent[1], 555, 3)) << "an automatic reply keeps its tab";

    // An empty receiver or a text of length 0 is refused before anything is sent, so the count
    // stays at 2.
    EXPECT_FALSE(g_SendPrivateChat("", nullptr, "x", 1));
    EXPECT_FALSE(g_SendPrivateChat("Anna", nullptr, "x", 0));
    EXPECT_EQ(2u, Sent().size());
}

TEST_F(ChatPackets, LongTextsAreCutToTheirLengthByteWithoutSplittingACode)
{
    // 253 letters, then a colour code of 4 bytes that would end at 257: the cut falls before it.
    std::string text(253, 'a');
    text += tq::Bytes("\x02\xFF\x00\x00") + "tail";
    EXPECT_EQ(253, g_ChatTextFit(text.data(), int(text.size())));
    // 90 pictures of 3 bytes are 270; 85 whole ones fill the limit of 255 exactly.
    std::string pictures;
    for (int i = 0; i < 90; ++i)
        pictures += tq::Bytes("\x06\x05\x00");
    EXPECT_EQ(255, g_ChatTextFit(pictures.data(), int(pictures.size())));
    const std::string plain(300, 'z');
    EXPECT_EQ(255, g_ChatTextFit(plain.data(), 300));
    EXPECT_EQ(0, g_ChatTextFit("\x06\x01", 2)) << "a picture cut off by the length is left out";

    ASSERT_TRUE(g_SendChannelChat(7, 0, nullptr, plain.data(), 300));
    ASSERT_TRUE(g_SendPrivateChat("Anna", nullptr, text.data(), int(text.size())));
    const auto sent = Sent();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(size_t(CHAT_CHANNEL_MAX), sent[0].size());
    EXPECT_EQ(255, sent[0][16]);
    // 530 bytes before the text and 255 of text are 785, so the size field holds 784.
    EXPECT_EQ(784, Get16(sent[0], 1));
    EXPECT_EQ(555u + 253, sent[1].size());
    EXPECT_EQ(253, sent[1][42]);
}

TEST_F(ChatPackets, FriendListRequestAndRemoval)
{
    ASSERT_TRUE(g_SendFriendListRequest());
    ASSERT_TRUE(g_SendFriendRemoval("Anna"));
    EXPECT_FALSE(g_SendFriendRemoval(""));
    const auto sent = Sent();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(Bytes({252, 6, 0, 7, 4, 255, 1}), sent[0]);
    ASSERT_EQ(38u, sent[1].size());
    EXPECT_EQ(Bytes({252, 37, 0, 7, 3, 255}), Bytes(sent[1].begin(), sent[1].begin() + 6));
    EXPECT_EQ(Name("Anna"), Field(sent[1], 6, 32));
}

TEST_F(ChatPackets, GroupChangeOfOneMember)
{
    const std::string unit = tq::Tcvn3(u8"Hảo hữu");
    ASSERT_EQ(7u, unit.size());
    ASSERT_TRUE(g_SendFriendGroupChange(unit.c_str(), "abc", {"Bob"}));
    ASSERT_TRUE(g_SendFriendGroupChange(unit.c_str(), "", {"Bob"}));
    const auto sent = Sent();
    ASSERT_EQ(2u, sent.size());
    // 3 bytes of head, 3 codes, 7 for the unit, 5 for the group with its line feed and zero, 5 for
    // the member with its marker and zero, and a closing zero make 24. The literal is split before
    // Bob because the B would be read as one more hex digit of the marker.
    EXPECT_EQ(Of(tq::Bytes("\xFC\x17\x00\x07\x02\x01") + unit + tq::Bytes("\nabc\0\x02" "Bob\0\0")), sent[0]);
    EXPECT_EQ(24u, sent[0].size());
    EXPECT_EQ(Of(tq::Bytes("\xFC\x14\x00\x07\x02\x01") + unit + tq::Bytes("\n\0\x02" "Bob\0\0")), sent[1])
        << "the default group: the unit, the line feed, the zero";

    EXPECT_FALSE(g_SendFriendGroupChange("", "abc", {"Bob"}));
    EXPECT_FALSE(g_SendFriendGroupChange(nullptr, "abc", {"Bob"}));
    EXPECT_FALSE(g_SendFriendGroupChange(unit.c_str(), "abc", {}));
    g_pCoreShell = nullptr;
    EXPECT_FALSE(g_SendFriendGroupChange(unit.c_str(), "abc", {"Bob"}));
}

TEST_F(ChatPackets, GroupChangeSplitsAt984Bytes)
{
    std::vector<std::string> members;
    // Names of different lengths make the entries end at uneven places, so a split that ignored
    // the entry borders would show.
    for (int i = 0; i < 100; ++i)
        members.push_back("Member" + std::to_string(1000 + i) + std::string(i % 17, 'q'));
    const std::string head = tq::Bytes("\x07\x02\x01") + "Unit\nGroup" + std::string(1, '\0');
    const auto messages = g_BuildFriendGroupChange("Unit", "Group", members);
    ASSERT_GE(messages.size(), 2u);
    std::vector<std::string> carried;
    for (const Bytes& m : messages)
    {
        EXPECT_LE(m.size(), size_t(FRIEND_GROUP_CHANGE_MAX));
        EXPECT_EQ(int(m.size()) - 1, Get16(m, 1));
        EXPECT_EQ(252, m[0]);
        EXPECT_EQ(head, Field(m, 3, head.size())) << "every message repeats the unit and group";
        EXPECT_EQ(0, m.back());
        // Stops before the last byte, the zero that closes the message and belongs to no entry.
        for (size_t at = 3 + head.size(); at + 1 < m.size();)
        {
            ASSERT_EQ(2, m[at]) << "whole entries only";
            const size_t end = std::find(m.begin() + at + 1, m.end(), 0) - m.begin();
            carried.push_back(Field(m, at + 1, end - at - 1));
            at = end + 1;
        }
    }
    EXPECT_EQ(members, carried) << "every member once, in list order";
    // A member that would fill the message exactly to 984 bytes still opens the next one.
    const size_t room = FRIEND_GROUP_CHANGE_MAX - (3 + head.size()) - 3;
    // With a limit of 984 and 17 bytes before the entries, room is 964: a lone name needs 3 bytes
    // more, for its marker, its zero and the closing zero. Here 17 + 3 + 963 + 1 is exactly 984,
    // so a second message opens. Alone, 963 letters give 983 bytes and fit, while 964 give 984 and
    // do not.
    EXPECT_EQ(2u, g_BuildFriendGroupChange("Unit", "Group", {"a", std::string(room - 3, 'b')}).size());
    EXPECT_EQ(1u, g_BuildFriendGroupChange("Unit", "Group", {std::string(room - 1, 'b')}).size());
    EXPECT_EQ(0u, g_BuildFriendGroupChange("Unit", "Group", {std::string(room, 'b')}).size())
        << "a member that fits no message is left out";
}
}
