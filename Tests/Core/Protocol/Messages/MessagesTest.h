#pragma once

// The relayed and numbered messages of the server on the small map: a recording client callback
// in place, the relay ids variable as the start-up makes them, and the local player named.
#include <cstring>
#include <string>

#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "KUiSystemMessage.h"
#include "OutputCapture.h"
#include "ProtocolTest.h"
#include "RecordingClientCallback.h"
#include "TextBytes.h"

class MessagesTest : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        {
            OutputCapture quiet(1);
            g_InitProtocol();
        }
        g_pClientCallback = &m_Callback;
    }
    void TearDown() override
    {
        g_pClientCallback = nullptr;
        ProtocolTest::TearDown();
    }

    // The local player on the map under a name.
    int PlaceNamedLocal(const char* pszName, std::uint32_t serverId = 500)
    {
        const int index = PlaceLocal(5700, 21600, serverId);
        std::strncpy(Npc[index].m_szName, pszName, sizeof Npc[index].m_szName - 1);
        return index;
    }
    int AddNamedNpc(const char* pszName, std::uint32_t serverId)
    {
        const int index = AddServerNpc(5800, 21600, serverId, kind_player);
        std::strncpy(Npc[index].m_szName, pszName, sizeof Npc[index].m_szName - 1);
        return index;
    }

    // The texts of the system messages so far, in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const tq::RecordedCall& call : m_Callback.Notices(CORENOTIFY_SYSTEM_MESSAGE))
            texts.push_back(call.As<KUiSystemMessage>(0).szText);
        return texts;
    }
    KUiSystemMessage LastMessage() const
    {
        const auto notes = m_Callback.Notices(CORENOTIFY_SYSTEM_MESSAGE);
        return notes.empty() ? KUiSystemMessage{} : notes.back().As<KUiSystemMessage>(0);
    }

    tq::RecordingClientCallback m_Callback;
};
