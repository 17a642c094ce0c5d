// The demo game server's stall between two players: the keeper prices a thing and opens the
// stall, the other player of the map views it and buys from it. Each player is a bare game link.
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

const unsigned kKeeperThing = 0;   // the keeper's only thing, in the bag's first cell

// The keeper enters first, so it is player 1 and the buyer player 2; the server ids and the "game
// 2" in a logged line rest on that order. The ids stay 0 until SetUp has read them, and Price,
// View and Buy are built from them.
class StallRelay : public tq::GameLinksTest
{
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp returns only from that function; the macro makes
        // this one stop too, before it uses servers that did not start.
        ASSERT_NO_FATAL_FAILURE(GameLinksTest::SetUp());
        // The sums are chosen for the checks below: at a price of 3000 the buyer goes from 5000 to
        // 2000 and the keeper from 100 to 3100, while a price of 6000 is beyond the buyer.
        ASSERT_EQ("", servers.Run("account kim 0\nrole kim Kim money=100\n"
                                  "item Kim bag=0,0 genre=0 detail=0 particular=0 level=1\n"
                                  "account lan 0\nrole lan Lan money=5000"));
        keeper = Enter("kim", "Kim");
        const std::string thing = keeper->Next(111);
        ASSERT_EQ(195u, thing.size());
        // The thing's id stands at offset 17 of message 111, and the buyer's copy is later checked
        // at the same place.
        thingId = U32At(thing, 17);
        ASSERT_NE("", keeper->Next(67));
        keeper->Drop();
        buyer = Enter("lan", "Lan");
        // The buyer has seen the keeper as it entered: what follows is the stall's.
        ASSERT_NE("", buyer->Next(67));
        buyer->Drop();
        keeperId = PlayerServerId(1);
    }
    void TearDown() override
    {
        // Runs even when SetUp or a test failed early, so a link may still be null here; deleting
        // null does nothing.
        delete buyer;
        delete keeper;
        GameLinksTest::TearDown();
    }

    // The price is signed so that a test can send -1.
    static std::string Price(std::uint32_t id, std::int32_t price) { return MessageBuilder(119).U32(id).I32(price).Bytes(); }
    static std::string Name(const std::string& name) { return MessageBuilder(120).Text(name, 32).Bytes(); }
    std::string View() const { return MessageBuilder(121).U32(keeperId).Bytes(); }
    // A purchase is 12 bytes: the message number, two ids of 4 bytes, then the place 3, the column
    // x and the row 0 where the buyer wants the thing.
    std::string Buy(std::uint32_t id, unsigned x) const { return MessageBuilder(122).U32(id).U32(keeperId).U8(3).U8(x).U8(0).Bytes(); }
    // The keeper prices its thing and opens its stall; the buyer sees it keep one.
    void OpenStall()
    {
        // Pricing has to come before naming, because a stall with nothing priced is refused.
        ASSERT_TRUE(keeper->Send(Price(thingId, 3000)));
        const std::string priced = keeper->Next(111);
        ASSERT_EQ(195u, priced.size());
        EXPECT_EQ(0u, U32At(priced, 1)) << "the keeper's own thing changes";
        EXPECT_EQ(3000u, U32At(priced, 13));
        ASSERT_TRUE(keeper->Send(Name("Quan Kim")));
        const std::string looks = buyer->Next(75);
        ASSERT_EQ(26u, looks.size());
        EXPECT_EQ(keeperId, U32At(looks, 1));
        EXPECT_EQ(4, looks[21] & 4) << "the stall flag";
    }

    GameLink* keeper = nullptr;
    GameLink* buyer = nullptr;
    std::uint32_t thingId = 0, keeperId = 0;
};

// The refusal is a bare one-byte 158 to the keeper. A viewer is still answered: the 155 carries 0
// at offset 5, where an open stall gives 1.
TEST_F(StallRelay, AStallWithoutPricesIsRefused)
{
    ASSERT_TRUE(keeper->Send(Name("Quan Kim")));
    EXPECT_EQ(1u, keeper->Next(158).size());
    ASSERT_TRUE(buyer->Send(View()));
    const std::string gone = buyer->Next(155);
    ASSERT_EQ(9u, gone.size());
    EXPECT_EQ(keeperId, U32At(gone, 1));
    EXPECT_EQ(0u, U32At(gone, 5));
}

TEST_F(StallRelay, TheOtherPlayerViewsTheStallAndBuysFromIt)
{
    OpenStall();
    ASSERT_TRUE(buyer->Send(View()));
    // Viewing brings the priced thing in a 156 first, then the 155 that says the stall is open.
    const std::string item = buyer->Next(156);
    ASSERT_EQ(118u, item.size());
    EXPECT_EQ(thingId, U32At(item, 1));
    EXPECT_EQ(thingId, U32At(item, 88)) << "the kept value";
    EXPECT_EQ(3000u, U32At(item, 92));
    EXPECT_EQ(kKeeperThing, U32At(item, 96));
    EXPECT_EQ(kKeeperThing, U32At(item, 100));
    const std::string shown = buyer->Next(155);
    ASSERT_EQ(9u, shown.size());
    EXPECT_EQ(keeperId, U32At(shown, 1));
    EXPECT_EQ(1u, U32At(shown, 5));

    ASSERT_TRUE(buyer->Send(Buy(thingId, 2)));
    const std::string bought = buyer->Next(111);
    ASSERT_EQ(195u, bought.size());
    EXPECT_EQ(1u, U32At(bought, 1)) << "a new thing";
    EXPECT_EQ(thingId, U32At(bought, 17));
    EXPECT_EQ(0u, U32At(bought, 13)) << "no price in the buyer's bag";
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    EXPECT_EQ(std::string("\x03\x02\x00", 3), bought.substr(33, 3)) << "the cell it named";
    EXPECT_EQ(2000u, U32At(buyer->Next(114), 1));
    EXPECT_EQ(9u, buyer->Next(157).size()) << "the viewer loads the stall again";
    EXPECT_EQ(thingId, U32At(keeper->Next(113), 1));
    EXPECT_EQ(3100u, U32At(keeper->Next(114), 1));

    // Sold once: a second purchase finds nothing, and the buyer is still answered.
    ASSERT_TRUE(buyer->Send(Buy(thingId, 3)));
    // The money is unchanged at 2000, which shows that the refused purchase cost nothing.
    EXPECT_EQ(2000u, U32At(buyer->Next(114), 1));
    EXPECT_TRUE(servers.Saw("stall-buy item=" + std::to_string(thingId) + " keeper=" + std::to_string(keeperId) +
                            " cell=3,0 known=no sold=no role=\"Lan\""));
    ASSERT_TRUE(buyer->Send(MessageBuilder(123).Bytes()));
    EXPECT_TRUE(servers.Saw("stall-leave id=" + std::to_string(keeperId) + " role=\"Lan\""));
}

TEST_F(StallRelay, WhatTheBuyerCannotPayOrHoldIsNotSold)
{
    OpenStall();
    ASSERT_TRUE(buyer->Send(Price(0, 0)));   // the buyer has no thing of that id
    ASSERT_TRUE(servers.Saw("stall-price item=0 price=0 taken=no role=\"Lan\""));
    ASSERT_TRUE(keeper->Send(Price(thingId, 6000)));
    // The refused -1 leaves the price at 6000, so that is what the purchases below are measured
    // against.
    ASSERT_TRUE(keeper->Send(Price(thingId, -1)));
    EXPECT_TRUE(servers.Saw("price=-1 taken=no"));
    // The third purchase lacks its row byte, so it is 11 bytes long and not 12.
    for (const std::string& purchase : {Buy(thingId, 1), Buy(thingId, 7), MessageBuilder(122).U32(thingId).U32(keeperId).U8(3).U8(1).Bytes()})
        ASSERT_TRUE(buyer->Send(purchase));
    EXPECT_TRUE(servers.Saw("cell=1,0 known=yes sold=no"));                      // 6000 of 5000
    EXPECT_TRUE(servers.Saw("cell=7,0 known=yes sold=no"));                      // outside the bag
    EXPECT_TRUE(servers.Saw("game 2 recv 122 malformed size=11"));
    // Counted last, once the lines above show that the purchases were handled; a zero taken
    // earlier would prove nothing.
    EXPECT_EQ(0, servers.Count("sold=yes"));
    EXPECT_EQ(0, servers.Count("item-removed"));
}

TEST_F(StallRelay, ClosingOrLeavingTellsTheViewer)
{
    OpenStall();
    ASSERT_TRUE(buyer->Send(View()));
    ASSERT_EQ(1u, U32At(buyer->Next(155), 5));
    // The same message opens a closed stall and closes an open one.
    ASSERT_TRUE(keeper->Send(Name("Quan Kim")));   // sent again: closed
    const std::string gone = buyer->Next(155);
    ASSERT_EQ(9u, gone.size());
    EXPECT_EQ(0u, U32At(gone, 5));
    const std::string looks = buyer->Next(75);
    ASSERT_EQ(26u, looks.size());
    EXPECT_EQ(0, looks[21] & 4);

    // The thing is not priced again, so its price must have outlived the closing.
    ASSERT_TRUE(keeper->Send(Name("Quan Kim")));   // open again, viewed, then the keeper leaves
    ASSERT_TRUE(buyer->Send(View()));
    ASSERT_EQ(1u, U32At(buyer->Next(155), 5));
    delete keeper;
    // Cleared so that TearDown does not delete the link a second time.
    keeper = nullptr;
    EXPECT_EQ(0u, U32At(buyer->Next(155), 5));
}
}
