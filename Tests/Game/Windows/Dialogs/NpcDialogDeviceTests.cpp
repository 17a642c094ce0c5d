// An NPC dialog that a script of the world opens through the logic library's player and the
// client callback, painted by the software renderer on the test's display as the player sees it.
#include "WindowDevice.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Start/CoreGlobals.h"
#include "Dialogs/DialogWindowHooks.h"
#include "KClientCallback.h"
#include "Player/KPlayer.h"
#include "Dialogs/KUiMsgSel.h"
#include "Script/ScriptRecords.h"
#include "TextBytes.h"
#include "UiShellWindows.h"

namespace
{
class NpcDialogDevice : public tq::WindowDeviceTest
{
protected:
    void SetUp() override
    {
        WindowDeviceTest::SetUp();
        ASSERT_TRUE(m_pShell->LoadFont("\\font\\14.asf", 1, 14));
        g_RegisterDialogWindows();
        g_pClientCallback = &m_Callback;
    }
    void TearDown() override
    {
        g_pClientCallback = nullptr;
        KUiMsgSel::CloseWindow(true);
        WindowDeviceTest::TearDown();
    }

    KClientCallback             m_Callback;
};

// A script asks "Ngươi cần gì?" with two answers of its own numbering; the screenshot stays in
// the build folder's shots/npc-dialog.bmp.
TEST_F(NpcDialogDevice, AScriptsDialogShowsItsTexts)
{
    const std::string data = tq::Tcvn3(u8"Ngươi cần gì?|3) Mua đồ|12. Tạm biệt");
    KScriptActionData action = {};
    action.btCall = SCRIPT_ACTION_SHOW;
    action.btType = SCRIPT_ACTION_DIALOG;
    action.btCount = 2;
    action.nDataLength = static_cast<int>(data.size());
    std::memcpy(action.szData, data.data(), data.size());
    Player[CLIENT_PLAYER_INDEX].OnScriptAction(&action);
    KUiMsgSel* pDialog = KUiMsgSel::GetIfVisible();
    ASSERT_NE(nullptr, pDialog) << "the core's notification opened the dialog";
    char sz[64] = {};
    const int n = pDialog->GetChoiceList()->GetOneMessage(1, sz, sizeof sz, true);
    EXPECT_EQ(tq::Tcvn3(u8"2. Tạm biệt"), std::string(sz, n > 0 ? n : 0));

    PaintFrames(5);
    int width = 0, height = 0;
    const std::string shown = Shoot("npc-dialog.bmp", &width, &height);
    ASSERT_GE(width, 1024);
    ASSERT_GE(height, 740);
    // The panel at 210, 400: its inside, the question in white on it, the answers in their colour
    // below.
    EXPECT_TRUE(tq::Near(tq::At(shown, width, 210 + 300, 400 + 320), 0x1e, 0x18, 0x12));
    EXPECT_GT(tq::CountNear(shown, width, 226, 436, 446, 450, 255, 255, 255), 20) << "the question";
    EXPECT_GT(tq::CountNear(shown, width, 226, 576, 446, 604, 230, 230, 200), 40) << "the two answers";
}
}
