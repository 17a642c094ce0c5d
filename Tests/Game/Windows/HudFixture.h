#pragma once

// The heads-up display's tests: the build's game folder with its first scheme, a 1024 x 768 screen,
// the recording renderer, a fake core, the chat centre of the recorded script hooks, the loaded
// chat filter, the UI clock and the Ctrl key under the test's hand, the login in the world, and the
// windows' tables filled as the application fills them.
// The recording renderer comes before windows.h, whose DrawText macro would rename its operation.
#include "RecordingRepresentShell.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppShells.h"
#include "CChatFilter.h"
#include "CoreNotify.h"
#include "CoreOperations.h"
#include "FakeClock.h"
#include "FakeCoreShell.h"
#include "FakeKeyState.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "GameFolder.h"
#include "HudWindowHooks.h"
#include "KClientCallback.h"
#include "KLogin.h"
#include "KUiPlayerBar.h"
#include "KUiSession.h"
#include "LaunchGlobals.h"
#include "LoginAccess.h"
#include "RecordingUiScriptHooks.h"
#include "SysMsgHooks.h"
#include "TestSupport.h"
#include "TextBytes.h"
#include "UiClock.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiObjectServices.h"
#include "UiShellWindows.h"
#include "UiWindowHooks.h"
#include "WndManager.h"

namespace tq
{
class HudTest : public GeneratedGameFolder
{
protected:
    void SetUp() override
    {
        GeneratedGameFolder::SetUp();
        m_pSavedRenderer = g_pRepresentShell;
        g_pRepresentShell = &represent;
        g_pCoreShell = &core;
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        g_SetScreenSize(1024, 768);
        g_ResetWindowManager();
        ASSERT_TRUE(g_UiSession.SelectTheme(""));
        ASSERT_TRUE(g_ChatFilter.Initialize());
        KLoginTestAccess::SetStatus(g_Login, LOGIN_STATUS_IN_GAME);
        m_SavedWindows.assign(g_UiShellWindows, g_UiShellWindows + UIW_COUNT);
        m_SavedWindowHooks = g_UiWindowHooks;
        m_SavedSysMsgHooks = g_SysMsgHooks;
        s_pSystemTexts = &systemTexts;
        g_RegisterHudWindows();
        g_SysMsgHooks.pfnShowChatSystemText = [](const char* psz, int n) {
            s_pSystemTexts->push_back(std::string(psz, n > 0 ? size_t(n - 1) : 0));
        };
        g_SetChatLinkItemId(0);
        g_UpdateUiTickCount();
    }
    void TearDown() override
    {
        UiCloseWindow(UIW_PLAYER_BAR, true);
        UiCloseWindow(UIW_PLAYER_CONTROL_BAR, true);
        g_DropHeldObject();
        g_TickAllWindows();   // deletes what the closes marked
        g_ResetWindowManager();
        g_UiWindowHooks = m_SavedWindowHooks;
        g_SysMsgHooks = m_SavedSysMsgHooks;
        std::copy(m_SavedWindows.begin(), m_SavedWindows.end(), g_UiShellWindows);
        g_UiSettingsHooks[USO_PLAYER_BAR] = {};
        KLoginTestAccess::SetStatus(g_Login, 0);
        g_ChatFilter.Uninitialize();
        g_SetChatLinkItemId(0);
        g_pCoreShell = nullptr;
        g_pRepresentShell = m_pSavedRenderer;
        GeneratedGameFolder::TearDown();
    }

    // The player bar opened for the player "Hero", as the start of play opens it.
    void OpenPlayerBar()
    {
        KUiNpcBaseInfo me = {};
        std::snprintf(me.szName, sizeof me.szName, "Hero");
        core.AnswerGameData(GDC_NPC_BASE_INFO, me);
        UiOpenWindow(UIW_PLAYER_BAR, true);
        ASSERT_NE(nullptr, KUiPlayerBar::GetInstance());
    }
    // The clock moved on and sampled, as one main-loop pass does.
    void Advance(unsigned uMs)
    {
        clock.Advance(uMs);
        g_UpdateUiTickCount();
    }
    // The messages the core was asked to send, in order.
    std::vector<std::string> Packets() const
    {
        std::vector<std::string> packets;
        for (const RecordedCall& call : core.Calls(CoreShellSlot::SendPacket))
            packets.push_back(call.s[0]);
        return packets;
    }
    // The operation requests as "op p1 p2 p3", in order, without the interface's sounds.
    std::vector<std::string> Operations() const
    {
        std::vector<std::string> ops;
        for (const RecordedCall& call : core.Calls(CoreShellSlot::OperationRequest))
            if (call.n[0] != COP_PLAY_UI_SOUND)
            ops.push_back(std::to_string(call.n[0]) + " " + std::to_string(call.n[1]) + " " + std::to_string(call.n[2]) +
                          " " + std::to_string(call.n[3]));
        return ops;
    }

    FakeClock<&g_pfnUiClock> clock{100000};
    FakeKeyState<&g_pfnWndKeyState> keys;
    RecordingRepresentShell represent;
    FakeCoreShell core;
    RecordingUiScriptHooks chat;
    std::vector<std::string> systemTexts;

private:
    iRepresentShell* m_pSavedRenderer = nullptr;
    std::vector<KUiShellWindow> m_SavedWindows;
    KUiWindowHooks m_SavedWindowHooks = {};
    KSysMsgHooks m_SavedSysMsgHooks = {};
    static inline std::vector<std::string>* s_pSystemTexts = nullptr;
};
}
