#pragma once

// The chat windows' tests (WindowsTest.h) with the recorded player bar and the chat windows
// registered as the program registers them.
#include "Chat/ChatWindowHooks.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "Chat/KUiMsgCentrePad.h"
#include "RecordingUiScriptHooks.h"
#include "TextBytes.h"
#include "UiChatHooks.h"
#include "WindowsTest.h"

namespace tq
{
class ChatPadTest : public WindowsTest
{
protected:
    ChatPadTest() : WindowsTest(500000) {}
    void SetUp() override
    {
        WindowsTest::SetUp();
        m_SavedChat = g_UiChatHooks;
        g_RegisterChatWindows();
        SetPlayer(-1, 0, -1, -1);
    }
    void TearDown() override
    {
        KUiMsgCentrePad::CloseWindow(true);
        g_TickAllWindows();   // deletes what the close marked
        g_ReleaseChatWindows();
        g_UiChatHooks = m_SavedChat;
        WindowsTest::TearDown();
    }

    // The player's faction, guild, messenger and chat-room values as the core's role record gives
    // them.
    void SetPlayer(int nFaction, unsigned uTong, int nMessenger, int nRoom)
    {
        KUiNpcBaseInfo info = {};
        info.nFactionId = nFaction;
        info.uTongId = uTong;
        info.nMessengerId = nMessenger;
        info.nChatRoomId = nRoom;
        core.AnswerGameData(GDC_NPC_BASE_INFO, info);
    }
    KUiMsgCentrePad* Open()
    {
        KUiMsgCentrePad* pPad = KUiMsgCentrePad::OpenWindow();
        EXPECT_NE(nullptr, pPad);
        return pPad;
    }
    // The messages sent since the last call, as byte strings.
    std::vector<std::string> TakeSent()
    {
        std::vector<std::string> sent = Packets();
        core.Clear();
        return sent;
    }
    static std::string Raw(KWndMessageListBox* pList, int nIndex)
    {
        char sz[1100];
        const int n = pList->GetOneMessage(nIndex, sz, sizeof sz, false);
        return n >= 0 ? std::string(sz, n) : "?";
    }

    RecordingUiScriptHooks bar;

private:
    KUiChatHooks m_SavedChat = {};
};
}
