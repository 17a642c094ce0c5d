// The demo game server's team and trade between two players: a captain's invitation accepted
// makes both members, a trade request accepted opens the trade on both sides, whose offers, locks,
// confirmations and end reach the other side. Each player is a bare game link.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "GameLink.h"
#include "MessageBuilder.h"

namespace
{
using tq::GameLink;
using tq::MessageBuilder;
using tq::U32At;

// Past the end it gives 0x100, which no byte can equal, so a short or empty message fails the
// comparison and is not read out of bounds. The cast keeps bytes from 0x80 up from turning
// negative where char is signed.
unsigned Byte(const std::string& message, size_t at)
{
    return at < message.size() ? static_cast<unsigned char>(message[at]) : 0x100;
}

// Reads a fixed-size text field up to its first zero byte, or whole when it has none. substr
// throws if the offset lies past the end, so callers check the message's size first.
std::string TextAt(const std::string& message, size_t at, size_t size)
{
    const std::string field = message.substr(at, size);
    return field.substr(0, field.find('\0'));
}

// Hero enters first and is player 1, Mai is player 2. Their levels 10 and 8 and their money 1250
// and 600 differ, so a check can tell whose value a message carries.
class TeamTradeRelay : public tq::GameLinksTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GameLinksTest::SetUp());
        ASSERT_EQ("", servers.Run("account hero 0\nrole hero Hero level=10 money=1250\n"
                                  "account mai 0\nrole mai Mai level=8 money=600"));
        hero = Enter("hero", "Hero");
        ASSERT_NE("", hero->Next(67));
        mai = Enter("mai", "Mai");
        ASSERT_NE("", mai->Next(67));
        // Both links are emptied only after both players are in, so that what one is told of the
        // other's entry does not mix with the answers a test waits for.
        hero->Drop();
        mai->Drop();
        heroId = PlayerServerId(1);
        maiId = PlayerServerId(2);
    }
    void TearDown() override
    {
        // A test that ends a link itself sets the pointer to null, which makes the delete here
        // harmless.
        delete mai;
        delete hero;
        GameLinksTest::TearDown();
    }

    // Two numbers follow the message number, 9 bytes in all; with only one of them the server logs
    // the message as malformed.
    static std::string CreateTeam() { return MessageBuilder(79).U32(0).U32(0).Bytes(); }
    // The player is named by id and by name. With an id of 0 the name alone has to find her.
    static std::string Invite(std::uint32_t id, const std::string& name)
    {
        return MessageBuilder(104).U32(0).U32(0).U32(id).Text(name, 32).Bytes();
    }
    static std::string AnswerInvitation(unsigned accept, std::uint32_t captain)
    {
        return MessageBuilder(106).U8(accept).U32(captain).U32(0).U32(0).Bytes();
    }
    static std::string AskToTrade(std::uint32_t id) { return MessageBuilder(100).U32(id).U32(0).Bytes(); }
    // The kind is 0 for a trade, the same value the request carries at offset 9.
    static std::string AnswerRequest(unsigned accept, std::uint32_t asker, unsigned kind = 0)
    {
        return MessageBuilder(113).U8(accept).U32(asker).U32(kind).Bytes();
    }
    static std::string Offer(std::int32_t amount) { return MessageBuilder(101).I32(amount).U32(0).Bytes(); }
    // The tests use code 2 to lock, 1 to confirm and 0 to cancel.
    static std::string Decision(unsigned code) { return MessageBuilder(102).U8(code).U8(0).Bytes(); }
    // Mai opens for trade, Hero asks her, she accepts: both are trading with the other.
    void StartTrade()
    {
        // Mai has to be open for trade before Hero asks; without this step his request is logged
        // as not sent. Her new state goes to her in a 118 and to Hero in a 119 with her id.
        ASSERT_TRUE(mai->Send(MessageBuilder(98).U16(2).Bytes()));
        ASSERT_EQ(1u, Byte(mai->Next(118), 1)) << "ready";
        const std::string ready = hero->Next(119);
        ASSERT_EQ(8u, ready.size());
        EXPECT_EQ(maiId, U32At(ready, 3));
        EXPECT_EQ(2u, Byte(ready, 7));
        ASSERT_TRUE(hero->Send(AskToTrade(maiId)));
        const std::string request = mai->Next(137);
        ASSERT_EQ(13u, request.size());
        EXPECT_EQ(heroId, U32At(request, 1)) << "what the answer names him by";
        EXPECT_EQ(heroId, U32At(request, 5));
        EXPECT_EQ(0u, U32At(request, 9)) << "a trade";
        ASSERT_TRUE(mai->Send(AnswerRequest(1, heroId)));
        // Both sides get the same kind of answer, each naming the other as partner.
        for (auto side : {std::make_pair(hero, maiId), std::make_pair(mai, heroId)})
        {
            const std::string answer = side.first->Next(118);
            ASSERT_EQ(10u, answer.size());
            EXPECT_EQ(2u, Byte(answer, 1)) << "trading";
            EXPECT_EQ(side.second, U32At(answer, 2));
        }
    }
    // The locks and confirmations each side is told: its own, then the partner's.
    static std::string Locks(const std::string& message) { return message.size() == 13 ? message.substr(9) : ""; }

    GameLink* hero = nullptr;
    GameLink* mai = nullptr;
    std::uint32_t heroId = 0, maiId = 0;
};

// The two sides learn of the joining differently: the captain gets a 100 with just the new member,
// the new member a 94 with the whole team.
TEST_F(TeamTradeRelay, AnAcceptedInvitationMakesBothMembers)
{
    ASSERT_TRUE(hero->Send(CreateTeam()));
    const std::string created = hero->Next(96);
    ASSERT_EQ(5u, created.size());
    EXPECT_EQ(heroId, U32At(created, 1)) << "the team's value";
    ASSERT_TRUE(hero->Send(Invite(maiId, "Mai")));
    const std::string invitation = mai->Next(122);
    ASSERT_EQ(11u, invitation.size());
    // The length is two bytes, low byte first. The message has 11 bytes: its number, 2 of length,
    // 4 of id and the 4 letters of Hero, so the length is 11 - 1 = 10.
    EXPECT_EQ(10u, Byte(invitation, 1) + 256 * Byte(invitation, 2)) << "the length counts itself and what follows";
    EXPECT_EQ(heroId, U32At(invitation, 3));
    // The name runs to the end of the message with no zero byte after it, so the rest is compared
    // as it is.
    EXPECT_EQ("Hero", invitation.substr(7));

    ASSERT_TRUE(mai->Send(AnswerInvitation(1, heroId)));
    const std::string joined = hero->Next(100);
    ASSERT_EQ(50u, joined.size());
    EXPECT_EQ(8u, Byte(joined, 1));
    EXPECT_EQ(maiId, U32At(joined, 14));
    EXPECT_EQ("Mai", TextAt(joined, 18, 32));
    const std::string team = mai->Next(94);
    ASSERT_EQ(402u, team.size());
    // The members' values lie in parallel rows: ids 4 bytes apart from offset 2, names 32 apart
    // from 34, levels 1 apart from 298. Mai, the second member, is therefore at 6, 66 and 299.
    EXPECT_EQ(heroId, U32At(team, 2)) << "the captain first";
    EXPECT_EQ(maiId, U32At(team, 6));
    // An id of 0 marks the next place as empty.
    EXPECT_EQ(0u, U32At(team, 10));
    EXPECT_EQ("Hero", TextAt(team, 34, 32));
    EXPECT_EQ("Mai", TextAt(team, 66, 32));
    EXPECT_EQ(10u, Byte(team, 298));
    EXPECT_EQ(8u, Byte(team, 299));
    EXPECT_TRUE(servers.Saw("team-answer captain=" + std::to_string(heroId) +
                            " accepted=yes invited=yes joined=yes role=\"Mai\""));

    // Answered once: the invitation is not there to accept again.
    ASSERT_TRUE(mai->Send(AnswerInvitation(1, heroId)));
    EXPECT_TRUE(servers.Saw("invited=no joined=no"));
    // Deleting the link drops her connection without a leave message, and the captain must still
    // be told.
    delete mai;
    mai = nullptr;
    const std::string left = hero->Next(101);
    ASSERT_EQ(5u, left.size());
    EXPECT_EQ(maiId, U32At(left, 1));
}

// In the first round Mai leaves by herself, in the second she joins the same team again and stays.
// That shows the team outlives a member, and it leaves her in it when the captain goes.
TEST_F(TeamTradeRelay, LeavingTellsTheTeamAndTheCaptainGoneEndsIt)
{
    ASSERT_TRUE(hero->Send(CreateTeam()));
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(hero->Send(Invite(0, "Mai")));   // found by its name
        ASSERT_NE("", mai->Next(122));
        ASSERT_TRUE(mai->Send(AnswerInvitation(1, heroId)));
        ASSERT_EQ(maiId, U32At(mai->Next(94), 6));
        if (round == 0)
        {
            ASSERT_TRUE(mai->Send(MessageBuilder(83).U32(1).Bytes()));
            EXPECT_EQ(maiId, U32At(hero->Next(101), 1));
            EXPECT_EQ(maiId, U32At(mai->Next(101), 1)) << "her own id: she is out";
        }
    }
    delete hero;
    hero = nullptr;
    EXPECT_EQ(maiId, U32At(mai->Next(101), 1)) << "her own id: the team is over";
}

TEST_F(TeamTradeRelay, WhatWasNotAskedForChangesNothing)
{
    // A row holds who sends, what is sent and the log line expected. No team or trade exists, so
    // well-formed messages come out of turn. Two rows are malformed instead: a 79 with one number
    // missing, and a 98 of the right size with a value that is not accepted.
    const struct
    {
        bool fromHero;
        std::string message, logged;
    } cases[] = {
        {false, AnswerInvitation(1, heroId), "team-answer captain=" + std::to_string(heroId) +
                                                          " accepted=yes invited=no joined=no"},
        {true, Invite(maiId, "Mai"), "team-invite id=" + std::to_string(maiId) + " name=\"Mai\" sent=no"},
        {true, MessageBuilder(79).U32(0).Bytes(), "recv 79 malformed size=5"},
        {true, AskToTrade(maiId), "trade-invite id=" + std::to_string(maiId) + " kind=0 sent=no"},
        {false, AnswerRequest(1, heroId), "trade-reply from=" + std::to_string(heroId) +
                                                       " accepted=yes asked=no started=no"},
        {true, Offer(100), "trade-money amount=100 taken=no"},
        {true, Decision(2), "trade-decision code=2 trading=no"},
        {true, MessageBuilder(98).U16(9).Bytes(), "recv 98 malformed size=3"},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE((c.fromHero ? hero : mai)->Send(c.message));
        EXPECT_TRUE(servers.Saw(c.logged)) << c.logged;
    }
    // Checked after the loop, when the log has shown each message handled, so a count of 0 means
    // that no answer went out.
    for (const char* answer : {"sent 94", "sent 100", "sent 118", "sent 120", "sent 122", "sent 123", "sent 137"})
        EXPECT_EQ(0, servers.Count(answer)) << answer;
}

TEST_F(TeamTradeRelay, OffersLocksAndConfirmationsReachTheOtherSide)
{
    StartTrade();
    ASSERT_TRUE(hero->Send(Offer(2000)));   // more than he carries
    ASSERT_TRUE(servers.Saw("trade-money amount=2000 taken=no"));
    ASSERT_TRUE(hero->Send(Offer(100)));
    EXPECT_EQ(100u, U32At(mai->Next(120), 1));
    const std::string money = hero->Next(114);
    // The offer leaves the carried money at once: 1250 - 100 = 1150, with the 100 shown apart at
    // offset 9.
    EXPECT_EQ(1150u, U32At(money, 1)) << "carried";
    EXPECT_EQ(100u, U32At(money, 9)) << "offered";

    ASSERT_TRUE(hero->Send(Decision(1)));   // a confirmation before both have locked
    ASSERT_TRUE(servers.Saw("trade-decision code=1 trading=yes role=\"Hero\""));
    ASSERT_TRUE(hero->Send(Decision(2)));
    // The four bytes are own lock, partner's lock, own confirmation, partner's confirmation, so
    // one lock by Hero reads 1,0,0,0 for him and 0,1,0,0 for Mai. The zeros in the last two places
    // also show that his early confirmation was not kept.
    EXPECT_EQ(std::string("\x01\x00\x00\x00", 4), Locks(hero->Next(123)));
    EXPECT_EQ(std::string("\x00\x01\x00\x00", 4), Locks(mai->Next(123)));
    ASSERT_TRUE(hero->Send(Offer(50)));     // locked: the offer stays
    ASSERT_TRUE(servers.Saw("trade-money amount=50 taken=no"));
    ASSERT_TRUE(mai->Send(Decision(2)));
    EXPECT_EQ(std::string("\x01\x01\x00\x00", 4), Locks(hero->Next(123)));
    EXPECT_EQ(std::string("\x01\x01\x00\x00", 4), Locks(mai->Next(123)));
    ASSERT_TRUE(hero->Send(Decision(1)));
    EXPECT_EQ(std::string("\x01\x01\x01\x00", 4), Locks(hero->Next(123)));
    EXPECT_EQ(std::string("\x01\x01\x00\x01", 4), Locks(mai->Next(123)));
    ASSERT_TRUE(mai->Send(Decision(1)));
    // Hero's 100 was already taken off when he offered it, so he stays at 1150, and Mai has 600 +
    // 100 = 700.
    for (auto side : {std::make_pair(hero, 1150u), std::make_pair(mai, 700u)})
    {
        EXPECT_EQ(1u, Byte(side.first->Next(121), 1)) << "done";
        // Only a 114 with nothing on offer will do; one that still shows an amount at offset 9
        // tells of the money before the trade ended.
        const std::string after = side.first->Next(114, [](const std::string& m) { return U32At(m, 9) == 0; });
        EXPECT_EQ(side.second, U32At(after, 1));
    }
    EXPECT_EQ(1, servers.Count("trade-money amount=100 taken=yes"));
}

TEST_F(TeamTradeRelay, ACancelOrAPartnerGoneEndsTheTradeFailed)
{
    StartTrade();
    ASSERT_TRUE(hero->Send(Offer(100)));
    ASSERT_EQ(100u, U32At(mai->Next(120), 1));
    ASSERT_TRUE(mai->Send(Decision(0)));
    // The offered 100 goes back to Hero, 1150 + 100 = 1250, and Mai keeps her 600.
    for (auto side : {std::make_pair(hero, 1250u), std::make_pair(mai, 600u)})
    {
        EXPECT_EQ(0u, Byte(side.first->Next(121), 1)) << "failed";
        const std::string after = side.first->Next(114, [](const std::string& m) { return U32At(m, 9) == 0; });
        EXPECT_EQ(side.second, U32At(after, 1)) << "nothing changed hands";
    }

    ASSERT_TRUE(hero->Send(AskToTrade(maiId)));   // she is still open for trade
    ASSERT_NE("", mai->Next(137));
    ASSERT_TRUE(mai->Send(AnswerRequest(1, heroId)));
    ASSERT_EQ(2u, Byte(mai->Next(118), 1));
    delete hero;
    hero = nullptr;
    // A lost partner reads like a cancel: the same 121 with 0.
    EXPECT_EQ(0u, Byte(mai->Next(121), 1));
}
}
