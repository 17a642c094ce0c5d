#pragma once

// The heads-up display's tests (WindowsTest.h) with the chat centre of the recorded script hooks,
// the loaded chat filter, the Ctrl key under the test's hand, the login in the world, and the
// windows' tables filled as the application fills them.
#include "CChatFilter.h"
#include "CoreNotify.h"
#include "CoreOperations.h"
#include "FakeKeyState.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "Hud/HudWindowHooks.h"
#include "KClientCallback.h"
#include "KLogin.h"
#include "Hud/KUiPlayerBar.h"
#include "Login/LoginWindowHooks.h"
#include "LoginAccess.h"
#include "RecordingUiScriptHooks.h"
#include "TestSupport.h"
#include "TextBytes.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiObjectServices.h"
#include "UiWindowHooks.h"
#include "WindowsTest.h"

namespace tq
{
class HudTest : public WindowsTest
{
protected:
    HudTest() : WindowsTest(100000) {}
    void SetUp() override
    {
        WindowsTest::SetUp();
        ASSERT_TRUE(g_ChatFilter.Initialize());
        KLoginTestAccess::SetStatus(g_Login, LOGIN_STATUS_IN_GAME);
        m_SavedWindowHooks = g_UiWindowHooks;
        m_SavedLoginHooks = g_LoginWindowHooks;
        s_pSystemTexts = &systemTexts;
        g_RegisterHudWindows();
        g_SysMsgHooks.pfnShowChatSystemText = [](const char* psz, int n) {
            s_pSystemTexts->push_back(std::string(psz, n > 0 ? size_t(n - 1) : 0));
        };
        g_SetChatLinkItemId(0);
    }
    void TearDown() override
    {
        UiCloseWindow(UIW_PLAYER_BAR, true);
        UiCloseWindow(UIW_PLAYER_CONTROL_BAR, true);
        g_DropHeldObject();
        g_UiWindowHooks = m_SavedWindowHooks;
        g_LoginWindowHooks = m_SavedLoginHooks;
        g_UiSettingsHooks[USO_PLAYER_BAR] = {};
        KLoginTestAccess::SetStatus(g_Login, 0);
        g_ChatFilter.Uninitialize();
        g_SetChatLinkItemId(0);
        WindowsTest::TearDown();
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
    // The operation requests as "op p1 p2 p3", in order, without the interface's sounds.
    std::vector<std::string> Operations() const
    {
        std::vector<std::string> ops;
        for (const RecordedCall& call : core.Calls(CoreShellSlot::OperationRequest))
            if (call.n[0] != COP_PLAY_UI_SOUND)
                ops.push_back(std::to_string(call.n[0]) + " " + std::to_string(call.n[1]) + " " +
                              std::to_string(call.n[2]) + " " + std::to_string(call.n[3]));
        return ops;
    }

    FakeKeyState<&g_pfnWndKeyState> keys;
    RecordingUiScriptHooks chat;
    std::vector<std::string> systemTexts;

private:
    KUiWindowHooks m_SavedWindowHooks = {};
    KLoginWindowHooks m_SavedLoginHooks = {};
    static inline std::vector<std::string>* s_pSystemTexts = nullptr;
};
}
