#pragma once

// The server's messages that take a fresh client into the generated town (map 1, regions 100..102
// x 200..202): the map, the player's own NPC, then the player data that binds it. The shell takes
// each in a buffer that ends where the message ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "FencedBuffer.h"
#include "Npc/KNpc.h"
#include "MessageBuilder.h"
#include "iCoreShell.h"

namespace enterworld
{
const std::uint32_t kPlayerId = 4242;
const int kTownRegion = 201 << 16 | 101;   // the middle region
const int kTownX = 51968, kTownY = 206336;  // a free point in it

inline void Deliver(iCoreShell& shell, const std::string& message)
{
    const int nSize = shell.GetProtocolSize(static_cast<unsigned char>(message[0]));
    ASSERT_TRUE(nSize == -1 || static_cast<size_t>(nSize) == message.size()) << "message " << int(message[0]);
    FencedBuffer buffer(message.size());
    std::memcpy(buffer.Data(), message.data(), message.size());
    shell.ProcessNetMsg(buffer.Data());
}

inline std::string EnterMap()
{
    return tq::MessageBuilder(73).I32(1).I32(kTownRegion).U8(0).U32(10).Zeros(72).U8(0).Text("", 500).Bytes();
}

// Message 76: an NPC of a kind at a map point.
inline std::string AddNpc(std::uint32_t serverId, int kind, int x, int y, const std::string& name)
{
    return tq::MessageBuilder::Variable(76)
        .U8(0).U8(0).U8(0)     // camp, current camp, series
        .I32(300).I32(300)     // life, maximum life
        .U8(0).U8(1)           // special state, command
        .U8(kind)
        .U8(0).U8(0).U8(16)    // name colour, NPC value, direction
        .I32(x).I32(y)
        .U32(serverId)
        .U16(1).U16(0)         // level, template
        .Raw(name)
        .Bytes();
}

// Message 68 for the player's NPC: a level-2 woman carrying 1234.
inline std::string PlayerData()
{
    tq::MessageBuilder m(68);
    m.U32(kPlayerId).U8(2).U8(1).U8(0).U8(0).I32(500).I32(80).I32(300).I32(0);
    m.U16(3).U16(4).U16(41).U16(26).U16(25).U16(15).U16(7).I32(120).U8(0).I32(150);
    m.U8(0xFF).U8(2).I32(3).I32(99).I32(17).U16(61).U16(62).I32(63).I32(1234).I32(5678).I32(8).U8(2).I32(777);
    return m.Zeros(4).Bytes();
}

inline void EnterTown(iCoreShell& shell)
{
    Deliver(shell, EnterMap());
    Deliver(shell, AddNpc(kPlayerId, kind_player, kTownX, kTownY, "Hero"));
    Deliver(shell, PlayerData());
}
}
