// A hostile game server: every registered message with its fields at the values that break sums,
// products and differences. The checked build traps on any signed overflow, so surviving the table
// is the test; a handler reads and computes inside the message and the world stays whole.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "Item/KItemSet.h"
#include "OutputCapture.h"
#include "ProtocolIds.h"
#include "ProtocolTest.h"

namespace
{
const std::int32_t kBoundaries[] = {0, -1, INT_MIN, INT_MAX, 65535};
// Every byte 1: small counts, selectors of 1, and in every id field the id 0x01010101.
const std::uint32_t kOnes = 0x01010101u;

// A message of an id, size bytes long, each byte but the id's the background (a variable message
// carries its true length word).
std::string Filled(int id, size_t size, char background)
{
    std::string message(size, background);
    message[0] = static_cast<char>(id);
    if (g_GetProtocolSize(id) == PROTOCOL_VARIABLE)
    {
        message[1] = static_cast<char>((size - 1) & 0xFF);
        message[2] = static_cast<char>((size - 1) >> 8);
    }
    return message;
}

void Put(std::string& message, size_t at, std::int32_t value)
{
    for (size_t i = 0; i < 4 && at + i < message.size(); ++i)
        message[at + i] = static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i) & 0xFF);
}

std::string Trace(int id, size_t length, std::int32_t value, const std::string& where)
{
    return "message " + std::to_string(id) + " of " + std::to_string(length) + " bytes, " + std::to_string(value) +
           " " + where;
}

class HostileServer : public ProtocolTest
{
protected:
    // A map whose window touches region column 0; in it the local player with the server id given
    // and players with the other ids a message may name.
    void Stage(std::uint32_t localId)
    {
        ResetWorld();
        ResetProtocol();
        g_ItemSet.Init();
        ASSERT_EQ(SubWorld[0].LoadMap(2, RegionId(0, 1), 0), 1);
        PlaceLocal(300, 1500, localId);
        int x = 200;
        for (std::uint32_t id : {kOnes, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0xFFFFu})
            if (id != localId)
                AddServerNpc(x += 40, 1400, id, kind_player);
    }

    void Receive(int id, size_t length, std::int32_t value, const std::string& where, const std::string& message)
    {
        SCOPED_TRACE(Trace(id, length, value, where));
        ProtocolTest::Receive(message);
    }
};
}

TEST_F(HostileServer, EveryMessageWithItsFieldsAtBoundaryValuesIsSurvived)
{
    AddMap(2, "Corner", 0, 0, 3, 3);
    int handled = 0;
    for (int id = S2C_FIRST; id <= S2C_LAST; ++id)
    {
        if (!g_CoreProtocol.ProcessFunc[id])
            continue;
        const int size = g_GetProtocolSize(id);
        const std::vector<size_t> sizes = size == PROTOCOL_VARIABLE
                                              ? std::vector<size_t>{3, 48, 320}
                                              : std::vector<size_t>{static_cast<size_t>(size)};
        const size_t first = size == PROTOCOL_VARIABLE ? 3 : 1;
        OutputCapture out(1);
        // One field at a time, its values one after the other, so that a handler also meets the
        // jump from the value it kept to the next.
        for (char background : {'\x00', '\x01'})
        {
            Stage(kOnes);
            for (size_t length : sizes)
                for (size_t at = first; at < length; ++at)
                    for (std::int32_t value : kBoundaries)
                    {
                        std::string message = Filled(id, length, background);
                        Put(message, at, value);
                        Receive(id, length, value, "at " + std::to_string(at), message);
                    }
        }
        // Every field at once, in each of the four alignments, the local player named by the value.
        for (std::int32_t value : kBoundaries)
        {
            Stage(value ? static_cast<std::uint32_t>(value) : kOnes);
            for (size_t length : sizes)
                for (size_t phase = 0; phase < 4; ++phase)
                {
                    std::string message = Filled(id, length, '\0');
                    for (size_t at = first + phase; at < length; at += 4)
                        Put(message, at, value);
                    Receive(id, length, value, "everywhere from " + std::to_string(first + phase), message);
                }
        }
        ++handled;
    }
    EXPECT_GT(handled, 100);
}
