#pragma once

// The chat windows' tests: the build's game folder with its first scheme on a 1024 x 768 screen,
// the recording renderer, a fake core, a clock of the test's own, the recorded player bar and the
// chat windows registered as the program registers them.
// The recording renderer comes before windows.h, whose DrawText macro would rename its operation.
#include "RecordingRepresentShell.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppShells.h"
#include "ChatWindowHooks.h"
#include "FakeClock.h"
#include "FakeCoreShell.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "GameFolder.h"
#include "KUiMsgCentrePad.h"
#include "KUiSession.h"
#include "LaunchGlobals.h"
#include "RecordingUiScriptHooks.h"
#include "SysMsgHooks.h"
#include "TextBytes.h"
#include "UiChatHooks.h"
#include "UiClock.h"
#include "UiShellWindows.h"
#include "WindowScreen.h"
#include "WndManager.h"

namespace tq
{
class ChatPadTest : public GeneratedGameFolder
{
protected:
    void SetUp() override
    {
        GeneratedGameFolder::SetUp();
        m_pSavedRenderer = g_pRepresentShell;
        g_pRepresentShell = &represent;
        g_pCoreShell = &core;
        ASSERT_TRUE(UseScreen1024x768());
        g_UpdateUiTickCount();
        m_SavedWindows.assign(g_UiShellWindows, g_UiShellWindows + UIW_COUNT);
        m_SavedChat = g_UiChatHooks;
        m_SavedSysMsg = g_SysMsgHooks;
        g_RegisterChatWindows();
        SetPlayer(-1, 0, -1, -1);
    }
    void TearDown() override
    {
        KUiMsgCentrePad::CloseWindow(true);
        g_TickAllWindows();   // deletes what the close marked
        g_TickAllWindows();
        g_ReleaseChatWindows();
        g_ResetWindowManager();
        std::copy(m_SavedWindows.begin(), m_SavedWindows.end(), g_UiShellWindows);
        g_UiChatHooks = m_SavedChat;
        g_SysMsgHooks = m_SavedSysMsg;
        g_pCoreShell = nullptr;
        g_pRepresentShell = m_pSavedRenderer;
        GeneratedGameFolder::TearDown();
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
    void Step(unsigned uMs)
    {
        clock.Advance(uMs);
        g_UpdateUiTickCount();
    }
    // The messages sent since the last call, as byte strings.
    std::vector<std::string> TakeSent()
    {
        std::vector<std::string> sent;
        for (const RecordedCall& call : core.Calls(CoreShellSlot::SendPacket))
            sent.push_back(call.s[0]);
        core.Clear();
        return sent;
    }
    // The plain text of a list's messages, oldest first.
    static std::vector<std::string> Lines(KWndMessageListBox* pList)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < pList->GetMessageCount(); ++i)
        {
            char sz[1100];
            const int n = pList->GetOneMessage(i, sz, sizeof sz, true);
            lines.push_back(n >= 0 ? std::string(sz, n) : "?");
        }
        return lines;
    }
    static std::string Raw(KWndMessageListBox* pList, int nIndex)
    {
        char sz[1100];
        const int n = pList->GetOneMessage(nIndex, sz, sizeof sz, false);
        return n >= 0 ? std::string(sz, n) : "?";
    }

    RecordingRepresentShell represent;
    FakeCoreShell core;
    FakeClock<&g_pfnUiClock> clock{500000};
    RecordingUiScriptHooks bar;

private:
    iRepresentShell* m_pSavedRenderer = nullptr;
    std::vector<KUiShellWindow> m_SavedWindows;
    KUiChatHooks m_SavedChat = {};
    KSysMsgHooks m_SavedSysMsg = {};
};
}
