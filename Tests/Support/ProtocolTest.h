#pragma once

// A protocol test: the small map of WorldTest open, a fake game-server link in place, the
// senders' clock at a time of the test's choosing and their records emptied. Server messages
// reach the dispatcher in buffers of exactly their length, so a read past a message stops the
// program at once.
//
//   class MyMessageTest : public ProtocolTest {};
//   TEST_F(MyMessageTest, ...) { Receive(tq::MessageBuilder(90).U32(7).U8(2).Bytes()); ... Sent() ... }
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Start/CoreFrameTime.h"
#include "Start/CoreGlobals.h"
#include "FakeClock.h"
#include "FakeNetClient.h"
#include "FencedBuffer.h"
#include "MessageBuilder.h"
#include "Protocol/ClientMessages.h"
#include "Protocol/KCoreProtocol.h"
#include "Protocol/WorldSyncMessages.h"
#include "WorldTest.h"

class ProtocolTest : public WorldTest
{
protected:
    ProtocolTest() : m_Clock(100000) {}

    void SetUp() override
    {
        WorldTest::SetUp();
        OpenSmallMap();
        ResetProtocol();
        g_pNetClient = &m_Link;
    }
    void TearDown() override
    {
        g_pNetClient = nullptr;
        ResetProtocol();
        WorldTest::TearDown();
    }

    static void ResetProtocol()
    {
        g_LastMove = KLastMove{};
        g_uLastSkillTime = 0;
        g_bSkillSent = false;
        g_bEnterPosPending = false;
        Player[CLIENT_PLAYER_INDEX].m_ItemList.UnlockOperation();
    }

    // One server message, in a buffer that ends where the message ends.
    static void Receive(const std::string& message)
    {
        FencedBuffer buffer(message.size());
        if (!message.empty())
            std::memcpy(buffer.Data(), message.data(), message.size());
        g_CoreProtocol.ProcessNetMsg(buffer.Data(), static_cast<unsigned>(message.size()));
        EXPECT_TRUE(buffer.FrontIntact());
    }

    // The local player's NPC at a point, known to the server by an id.
    static int PlaceLocal(int x, int y, std::uint32_t serverId)
    {
        const int index = PlacePlayer(x, y);
        Npc[index].m_dwServerId = serverId;
        return index;
    }
    static int AddServerNpc(int x, int y, std::uint32_t serverId, int kind = kind_normal)
    {
        const int index = AddNpcAt(x, y, kind);
        Npc[index].m_dwServerId = serverId;
        return index;
    }

    // The sent messages, each as bytes.
    const std::vector<std::string>& Sent() const { return m_Link.Sent(); }

    tq::FakeNetClient m_Link;
    tq::FakeClock<&g_pfnFrameClock> m_Clock;
};
