#pragma once

// The dialog and guide windows' tests (WindowsTest.h) with the dialog windows registered as the
// program registers them.
#include "WindowsTest.h"

#include "CoreOperations.h"
#include "Dialogs/DialogWindowHooks.h"
#include "Dialogs/KUiNotiInfo.h"
#include "News/KUiNewsSysMsg.h"

namespace tq
{
class DialogTest : public WindowsTest
{
protected:
    DialogTest() : WindowsTest(500000) {}
    void SetUp() override
    {
        WindowsTest::SetUp();
        g_RegisterDialogWindows();
    }
    void TearDown() override
    {
        for (int i = 0; i < UIW_COUNT; ++i)
            if (g_UiShellWindows[i].pfnClose)
                g_UiShellWindows[i].pfnClose(1);
        KUiNotiInfo::CloseWindow(true);
        // The map notification opens the battle-status panel, which the dialogs do not register.
        KUiNewsSysMsg::CloseWindow(1);
        WindowsTest::TearDown();
    }
    static void SetScreen(int nWidth, int nHeight)
    {
        g_nScreenWidth = nWidth;
        g_nScreenHeight = nHeight;
        g_SetScreenSize(nWidth, nHeight);
    }
    static void Ticks(int nCount)
    {
        for (int i = 0; i < nCount; ++i)
            g_TickAllWindows();
    }
    static void Key(int nKey) { g_DispatchWindowMessage(WM_KEYDOWN, nKey, 0); }
    static void Click(int x, int y)
    {
        g_DispatchWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        g_DispatchWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        g_DispatchWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
};
}
