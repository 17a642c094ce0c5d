#pragma once

// The window manager, the tips and the pop-up menu are process-wide: every test of the framework
// starts from a quiet manager (no roles, no menu, no tips, the world view unset, blocked and not
// painted, a 1024 x 768 screen, the cursor at (0, 0)) with the recording renderer as the renderer
// and no core, and puts everything back at the end.
// The recording renderer comes before windows.h, whose DrawText macro would rename its operation.
#include "RecordingRepresentShell.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AppShells.h"
#include "KMouseOverWnd.h"
#include "KPopupDescWnd.h"
#include "LaunchGlobals.h"
#include "PopupMenu.h"
#include "RecordingWindow.h"
#include "TestSupport.h"
#include "UiMessages.h"
#include "WndManager.h"

// A window of the middle layer, P (200 x 100 at the origin), with two children side by side:
// A at (0, 0) and B at (100, 0), 50 x 50 each.
struct SideBySide
{
    explicit SideBySide(std::vector<tq::WindowEvent>& log)
        : parent("P", log, 0, 0, 200, 100), a("A", log, 0, 0, 50, 50), b("B", log, 100, 0, 50, 50)
    {
        parent.AddChild(&a);
        parent.AddChild(&b);
        g_AddTopWindow(&parent, WL_NORMAL);
    }

    tq::RecordingWindow parent, a, b;
};

class UiFrameworkTest : public ::testing::Test
{
protected:
    UiFrameworkTest()
        : m_Renderer(g_pRepresentShell), m_Core(g_pCoreShell), m_Width(g_nScreenWidth), m_Height(g_nScreenHeight),
          m_Status(g_pfnUiStatus), m_StatusCursor(g_pfnApplyStatusCursor), m_HotKey(g_pfnRunHotKey)
    {
    }

    void SetUp() override
    {
        g_pRepresentShell = &m_Represent;
        g_pCoreShell = nullptr;
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        g_SetScreenSize(1024, 768);
        Quiet();
    }
    void TearDown() override
    {
        g_pCoreShell = nullptr;
        g_ResetWindowManager();
        Quiet();
    }

    static void Quiet()
    {
        g_ResetWindowManager();
        g_EnableGameSpaceInput(false);
        g_ShowGameSpace(false);
        g_ClosePopupMenu();
        KMouseOverWnd::Cancel();
        KPopupDescWnd::Cancel();
        g_SetCursorPos(0, 0);
    }

    static void Mouse(unsigned int uMsg, int x, int y) { g_DispatchWindowMessage(uMsg, 0, UiMouseParam(x, y)); }
    static void Key(unsigned int uKey, unsigned int uMsg = WM_KEYDOWN) { g_DispatchWindowMessage(uMsg, uKey, 0); }

    // The draw calls of one genre since the last Clear, as their records.
    template <typename T>
    std::vector<T> Drawn(std::uint32_t uGenre) const
    {
        std::vector<T> records;
        for (const tq::RecordedCall& call : m_Represent.Log().OfSlot(20))
            if (call.n[1] == static_cast<long long>(uGenre))
                for (size_t at = 0; at + sizeof(T) <= call.s[0].size(); at += sizeof(T))
                {
                    T record;
                    std::memcpy(&record, call.s[0].data() + at, sizeof(T));
                    records.push_back(record);
                }
        return records;
    }

    tq::RecordingRepresentShell  m_Represent;
    std::vector<tq::WindowEvent> m_Log;

private:
    tq::Restore<iRepresentShell*> m_Renderer;
    tq::Restore<iCoreShell*>      m_Core;
    tq::Restore<int>              m_Width;
    tq::Restore<int>              m_Height;
    tq::Restore<int (*)()>        m_Status;
    tq::Restore<void (*)()>       m_StatusCursor;
    tq::Restore<int (*)(int, int)> m_HotKey;
};
