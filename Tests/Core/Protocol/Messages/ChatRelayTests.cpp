/*
 * Feeds relay messages 250, 251 and 252 to the dispatcher and checks what the user interface
 * callbacks receive. Each test builds its messages byte by byte, sends them through Receive and
 * then compares the recorded calls: nSlot says which callback ran, s holds its strings and n its
 * numbers. The calls are kept in the order of sending, so the number of calls shows which messages
 * were ignored. The local player must be placed under a name first, since chat lines are reported
 * with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MessagesTest.h"

namespace
{
// Places the local player as "Me" after the base set-up; that is the name the tests expect
// wherever the local player is sender or receiver.
class ChatRelayTest : public MessagesTest
{
protected:
    void SetUp() override
    {
        MessagesTest::SetUp();
        PlaceNamedLocal("Me");
    }
    static std::string ItemData()
    {
        std::string data(CHAT_ITEM_DATA_SIZE, '\0');
        // A pattern without runs of equal bytes, so a shifted or shortened copy does not compare
        // equal. It also contains a zero, at i = 73 (73 * 7 + 1 = 512, low byte 0), which would
        // cut off a copy made as a C string.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<char>(i * 7 + 1);
        return data;
    }
    std::vector<tq::RecordedCall> Calls() const { return m_Callback.Log().All(); }
};

TEST_F(ChatRelayTest, PrivateAndChannelLinesReachTheCallbacksWithTheLocalNameWhereTheLocalPlayerTakesPart)
{
    const std::string item = ItemData();
    // 32: a private line to the local player.
    Receive(tq::MessageBuilder::Variable(251).U8(32).Zeros(6).Text("Ann", 32).U8(5).Raw(item).Raw("hello").Bytes());
    // 33: a channel line.
    Receive(tq::MessageBuilder::Variable(251).U8(33).Zeros(6).Text("Bob", 32).I32(7).U8(3).Raw(item).U8(9)
                .Raw("hey").Bytes());
    // 34: the local player's own private line, the receiver offline.
    Receive(tq::MessageBuilder::Variable(251).U8(34).Zeros(4).U8(1).Raw(item).U8(4).I32(-1).Text("Cat", 32).U8(2)
                .Raw("yo").Bytes());
    // 34: the local player's own channel line, delivered.
    Receive(tq::MessageBuilder::Variable(251).U8(34).Zeros(4).U8(0).Raw(item).U8(6).I32(12).U8(4).Raw("team")
                .Bytes());

    // Slot 2 takes private lines and slot 1 channel lines. In the two messages of kind 34 the byte
    // after the four zeros chooses between them: 1 gives the private line to "Cat", 0 the channel
    // line.
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].nSlot, 2);
    EXPECT_EQ(calls[0].s[0], "Ann");
    EXPECT_EQ(calls[0].s[1], "Me");
    EXPECT_EQ(calls[0].s[2], "hello");
    EXPECT_EQ(calls[0].s[3], item);
    // The text length, then the online flag.
    EXPECT_EQ(calls[0].n, (std::vector<long long>{5, 1}));

    EXPECT_EQ(calls[1].nSlot, 1);
    // The order differs from the message, where 7 and 3 come before the item data and 9 after it:
    // channel number, text length, the byte 9, then 1. The own channel line below gives 12, 4, 6,
    // 1 in the same order.
    EXPECT_EQ(calls[1].n, (std::vector<long long>{7, 3, 9, 1}));
    EXPECT_EQ(calls[1].s[0], "Bob");
    EXPECT_EQ(calls[1].s[1], "hey");
    EXPECT_EQ(calls[1].s[2], item);

    EXPECT_EQ(calls[2].nSlot, 2);
    EXPECT_EQ(calls[2].s[0], "Me");
    EXPECT_EQ(calls[2].s[1], "Cat");
    EXPECT_EQ(calls[2].s[2], "yo");
    EXPECT_EQ(calls[2].n, (std::vector<long long>{2, 0})) << "an offline receiver is passed as online 0";

    EXPECT_EQ(calls[3].nSlot, 1);
    EXPECT_EQ(calls[3].n, (std::vector<long long>{12, 4, 6, 1}));
    EXPECT_EQ(calls[3].s[0], "Me");
    EXPECT_EQ(calls[3].s[1], "team");
}

TEST_F(ChatRelayTest, ATextLengthBeyondTheMessageIsCutToWhatItHoldsAndShortOrUnknownLinesAreIgnored)
{
    const std::string item = ItemData();
    // The length byte claims 200 bytes; the message holds 3.
    Receive(tq::MessageBuilder::Variable(251).U8(32).Zeros(6).Text("Ann", 32).U8(200).Raw(item).Raw("abc").Bytes());
    // A name field that fills its 32 bytes has no terminator of its own.
    Receive(tq::MessageBuilder::Variable(251).U8(32).Zeros(6).Raw(std::string(32, 'N')).U8(1).Raw(item).Raw("x")
                .Bytes());
    // Cut inside the item data, and a kind nobody sends.
    Receive(tq::MessageBuilder::Variable(251).U8(33).Zeros(6).Text("Bob", 32).I32(7).U8(3).Raw(item.substr(0, 100))
                .Bytes());
    // 600 zeros make the message long enough, so it is the kind 35 and not a missing field that
    // has it ignored. The next message has no kind byte at all.
    Receive(tq::MessageBuilder::Variable(251).U8(35).Zeros(600).Bytes());
    Receive(tq::MessageBuilder::Variable(251).Bytes());

    const auto calls = Calls();
    // Five messages, two calls: the text cut to three bytes and the line with the unterminated
    // name still arrive.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].n[0], 3) << "the length the user interface gets is the bytes there are";
    EXPECT_EQ(calls[0].s[2], "abc");
    // Of the 32 bytes 31 are kept, the last place going to the terminator.
    EXPECT_EQ(calls[1].s[0], std::string(31, 'N'));
}

TEST_F(ChatRelayTest, PrivateChannelOnlyForKindFourSubKind34)
{
    // Only "Dan" has kind 4, sub-kind 34 and the whole body. "Eve" fails on the sub-kind, and
    // "Fay" lacks the final byte that the callback gets as its second number.
    Receive(tq::MessageBuilder::Variable(250).U8(4).U8(34).Text("Dan", 32).I32(77).U8(5).Bytes());
    Receive(tq::MessageBuilder::Variable(250).U8(4).U8(33).Text("Eve", 32).I32(78).U8(5).Bytes());
    Receive(tq::MessageBuilder::Variable(250).U8(4).U8(34).Text("Fay", 32).I32(79).Bytes());
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].nSlot, 3);
    EXPECT_EQ(calls[0].s[0], "Dan");
    EXPECT_EQ(calls[0].n, (std::vector<long long>{77, 5}));
}

// Starts a friend message: id at byte 0, length word at 1 and 2, kind 7 at 3, sub-kind at 4. What
// the caller appends begins at byte 5.
tq::MessageBuilder Friends(unsigned subKind)
{
    return tq::MessageBuilder::Variable(252).U8(7).U8(subKind);
}

TEST_F(ChatRelayTest, FriendGroupBlocksSplitTheirHeadersAndGiveOneEntryPerName)
{
    // A byte 1 opens a group with its header, a byte 2 an entry with an online flag and a name,
    // and a 0 ends the list, so "Dan" is not reported. The literals are split before the names
    // because a hex escape takes in all hex digits that follow: "\x01Ann" would swallow the A.
    Receive(Friends(5).U8(0).U8(1)
                .Raw(tq::Bytes("Guild\nold friends\0"))
                .Raw(tq::Bytes("\x02\x01" "Ann\0"))
                .Raw(tq::Bytes("\x02\x00" "Bob\0"))
                .U8(1)
                .Raw(tq::Bytes("no line feed\0"))
                .Raw(tq::Bytes("\x02\x01" "Cat\0"))
                .U8(0)
                .Raw(tq::Bytes("\x02\x01" "Dan\0"))
                .Bytes());
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 3u);
    for (const auto& call : calls)
        EXPECT_EQ(call.nSlot, 8);
    EXPECT_EQ(calls[0].s, (std::vector<std::string>{"Ann", "Guild", "old friends"}));
    EXPECT_EQ(calls[0].n[0], 1);
    EXPECT_EQ(calls[1].s, (std::vector<std::string>{"Bob", "Guild", "old friends"}));
    EXPECT_EQ(calls[1].n[0], 0);
    EXPECT_EQ(calls[2].s, (std::vector<std::string>{"Cat", "", "no line feed"}))
        << "a header without a line feed is all note";
}

TEST_F(ChatRelayTest, FriendListsCutOffOrOfAnotherKindGiveOnlyWhatIsWhole)
{
    // Byte 6 other than 1 does nothing; a name the message cuts off ends the list.
    Receive(Friends(5).U8(0).U8(2).Raw(tq::Bytes("G\0\x02\x01" "Ann\0")).Bytes());
    Receive(Friends(5).U8(0).U8(1).Raw(tq::Bytes("G\0\x02\x01" "Ann\0\x02\x01" "Bo")).Bytes());
    Receive(Friends(5).U8(0).U8(1).Raw("Unterminated header").Bytes());
    Receive(tq::MessageBuilder::Variable(252).U8(6).U8(0).Raw(tq::Bytes("X\0")).Bytes());
    const auto calls = Calls();
    // "Ann" stands in two messages, so the count of one proves that the message with 2 at byte 6
    // gave nothing. The unterminated header and kind 6 give nothing either.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].s[0], "Ann");
}

TEST_F(ChatRelayTest, FriendInvitesResultsRemovalsStatesAndGroupMembers)
{
    Receive(Friends(0).U8(0).Raw(tq::Bytes("Ann\0")).Bytes());
    Receive(Friends(1).U8(0).Text("Bob", 32).U8(2).Bytes());
    Receive(Friends(3).U8(0).Raw(tq::Bytes("Cat\0")).Bytes());
    // The state byte 1 applies to each name up to the empty one, so this message makes two calls.
    Receive(Friends(6).U8(1).Raw(tq::Bytes("A\0B\0\0C\0")).Bytes());
    Receive(Friends(9).Raw(tq::Bytes("Clan\nnote\0Dan\0Eve\0")).Bytes());
    Receive(Friends(2).U8(0).Raw(tq::Bytes("Zed\0")).Bytes());

    const auto calls = Calls();
    // Six messages make seven calls: sub-kinds 6 and 9 give two each, 0, 1 and 3 one each, and
    // sub-kind 2 none.
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[0].nSlot, 4);
    EXPECT_EQ(calls[0].s[0], "Ann");
    EXPECT_EQ(calls[1].nSlot, 5);
    EXPECT_EQ(calls[1].s[0], "Bob");
    EXPECT_EQ(calls[1].n[0], 2);
    EXPECT_EQ(calls[2].nSlot, 6);
    EXPECT_EQ(calls[2].s[0], "Cat");
    EXPECT_EQ(calls[3].nSlot, 7);
    EXPECT_EQ(calls[3].s[0], "A");
    EXPECT_EQ(calls[4].s[0], "B") << "the empty name ends the list: C is not reached";
    EXPECT_EQ(calls[4].n[0], 1);
    EXPECT_EQ(calls[5].nSlot, 9);
    // Sub-kind 9 passes on the group's name but not the note after the line feed.
    EXPECT_EQ(calls[5].s, (std::vector<std::string>{"Clan", "Dan"}));
    EXPECT_EQ(calls[6].s, (std::vector<std::string>{"Clan", "Eve"}));
}
}
