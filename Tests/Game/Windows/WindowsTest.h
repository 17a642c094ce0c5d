#pragma once

// What the tests of the game's windows share: the build's game folder with its first scheme on a
// 1024 x 768 screen, the recording renderer, a fake core and a UI clock of the test's own; the UI
// shell's window table and the system message centre's hooks are put back as they were.
// The recording renderer comes before windows.h, whose DrawText macro would rename its operation.
#include "RecordingRepresentShell.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AppShells.h"
#include "CoreOperations.h"
#include "FakeClock.h"
#include "FakeCoreShell.h"
#include "GameFolder.h"
#include "KUiSession.h"
#include "KWndMessageListBox.h"
#include "LaunchGlobals.h"
#include "PopupMenu.h"
#include "SysMsgHooks.h"
#include "TestSupport.h"
#include "UiClock.h"
#include "UiShellWindows.h"
#include "WindowScreen.h"
#include "WndManager.h"

namespace tq
{
class WindowsTest : public GeneratedGameFolder
{
protected:
    explicit WindowsTest(unsigned uClockStart) : clock{uClockStart} {}

    void SetUp() override
    {
        GeneratedGameFolder::SetUp();
        m_pSavedRenderer = g_pRepresentShell;
        g_pRepresentShell = &represent;
        g_pCoreShell = &core;
        ASSERT_TRUE(UseScreen1024x768());
        g_UpdateUiTickCount();
        m_SavedWindows.assign(g_UiShellWindows, g_UiShellWindows + UIW_COUNT);
        m_SavedSysMsg = g_SysMsgHooks;
    }
    // After the test's own windows are closed: the windows they marked deleted, the tables back.
    void TearDown() override
    {
        g_TickAllWindows();
        g_ResetWindowManager();
        std::copy(m_SavedWindows.begin(), m_SavedWindows.end(), g_UiShellWindows);
        g_SysMsgHooks = m_SavedSysMsg;
        g_pCoreShell = nullptr;
        g_pRepresentShell = m_pSavedRenderer;
        GeneratedGameFolder::TearDown();
    }

    // A game file laid over the generated folder: from the first one on, the game folder is a
    // scratch folder of the test's own whose loose files come before the packages, which stay open
    // (the root comes back after the test).
    void WriteLooseFile(const std::string& gamePath, const std::string& bytes)
    {
        if (!m_pLooseFolder)
        {
            m_pLooseFolder = std::make_unique<ScratchDir>();
            g_SetRootPath(m_pLooseFolder->Path().c_str());
        }
        WriteFileBelow(m_pLooseFolder->Path(), gamePath, bytes);
    }
    // The clock moved on and sampled, as one main-loop pass does.
    void Step(unsigned uMs)
    {
        clock.Advance(uMs);
        g_UpdateUiTickCount();
    }
    // The operation requests since the last call but the window sounds, as "op p1 p2 p3".
    std::vector<std::string> TakeOperations()
    {
        std::vector<std::string> ops;
        for (const RecordedCall& call : core.Calls(CoreShellSlot::OperationRequest))
            if (call.n[0] != COP_PLAY_UI_SOUND)
                ops.push_back(std::to_string(call.n[0]) + " " + std::to_string(call.n[1]) + " " +
                              std::to_string(call.n[2]) + " " + std::to_string(call.n[3]));
        core.Clear();
        return ops;
    }
    // The messages the core was asked to send, as byte strings, in order.
    std::vector<std::string> Packets() const
    {
        std::vector<std::string> packets;
        for (const RecordedCall& call : core.Calls(CoreShellSlot::SendPacket))
            packets.push_back(call.s[0]);
        return packets;
    }
    // The open pop-up menu's item texts.
    static std::vector<std::string> MenuItems()
    {
        std::vector<std::string> items;
        if (const KPopupMenuData* pMenu = g_GetPopupMenu())
            for (int i = 0; i < pMenu->nNumItem; ++i)
                items.emplace_back(pMenu->Items[i].szText, size_t(pMenu->Items[i].nTextLen));
        return items;
    }
    // A list's messages, oldest first: their plain text, or with their codes.
    static std::vector<std::string> Lines(KWndMessageListBox* pList, bool bPlain = true)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < pList->GetMessageCount(); ++i)
        {
            char sz[1100];
            const int n = pList->GetOneMessage(i, sz, sizeof sz, bPlain);
            lines.push_back(n >= 0 ? std::string(sz, n) : "?");
        }
        return lines;
    }

    RecordingRepresentShell represent;
    FakeCoreShell core;
    FakeClock<&g_pfnUiClock> clock;

private:
    iRepresentShell* m_pSavedRenderer = nullptr;
    std::vector<KUiShellWindow> m_SavedWindows;
    KSysMsgHooks m_SavedSysMsg = {};
    std::unique_ptr<ScratchDir> m_pLooseFolder;
};
}
