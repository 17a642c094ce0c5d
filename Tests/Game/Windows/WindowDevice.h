#pragma once

// The windows' device tests: a software renderer on the test's display over the build's game
// folder on a 1024 x 768 screen, which paints every window frame by frame, with pixel helpers for
// its screenshots (saved in the build folder's shots/); the UI shell's window table is put back as
// it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "AppShells.h"
#include "GameFolder.h"
#include "KRepresentShell2.h"
#include "MainWindow.h"
#include "TestSupport.h"
#include "UiClock.h"
#include "UiShellWindows.h"
#include "WindowScreen.h"
#include "WndManager.h"

namespace tq
{
class WindowDeviceTest : public GeneratedGameFolder
{
protected:
    void SetUp() override
    {
        GeneratedGameFolder::SetUp();
        m_pShell = Prax_CreateRepresentShell2();
        ASSERT_TRUE(m_pShell->Create(1024, 768, false, 0));
        MainWindow::Pump();
        ASSERT_TRUE(m_pShell->LoadFont("\\font\\12.asf", 0, 12));
        g_pRepresentShell = m_pShell;
        ASSERT_TRUE(UseScreen1024x768());
        g_UpdateUiTickCount();
        m_SavedWindows.assign(g_UiShellWindows, g_UiShellWindows + UIW_COUNT);
    }
    void TearDown() override
    {
        g_TickAllWindows();
        g_ResetWindowManager();
        std::copy(m_SavedWindows.begin(), m_SavedWindows.end(), g_UiShellWindows);
        g_pRepresentShell = nullptr;
        if (m_pShell)
            m_pShell->Release();
        GeneratedGameFolder::TearDown();
    }
    void PaintFrames(int nFrames)
    {
        for (int i = 0; i < nFrames; ++i)
        {
            g_UpdateUiTickCount();
            g_TickAllWindows();
            ASSERT_TRUE(m_pShell->BeginFrame(true, 0));
            g_PaintAllWindows();
            m_pShell->EndFrame();
            MainWindow::Pump();
            Sleep(20);
        }
    }
    // The client area as the player sees it, 3 bytes a pixel; also saved as the shot's name in the
    // build folder's shots/.
    std::string Shoot(const char* pszShot, int* pWidth, int* pHeight)
    {
        RECT client;
        GetClientRect(window.Handle(), &client);
        *pWidth = client.right;
        *pHeight = client.bottom;
        const std::string shown = Screenshot(window.Handle(), client.right, client.bottom);
        EXPECT_EQ(shown.size(), static_cast<size_t>(client.right) * client.bottom * 3);
        EXPECT_TRUE(m_pShell->SaveScreenshot((std::string(TQ_SHOTS_DIR "\\") + pszShot).c_str(), 0, 0));
        return shown;
    }

    MainWindow       window;
    iRepresentShell* m_pShell = nullptr;

private:
    std::vector<KUiShellWindow> m_SavedWindows;
};

struct Rgb { int r, g, b; };

inline Rgb At(const std::string& shot, int width, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return {static_cast<unsigned char>(shot[at]), static_cast<unsigned char>(shot[at + 1]),
            static_cast<unsigned char>(shot[at + 2])};
}

inline bool Near(const Rgb& a, int r, int g, int b, int nTolerance = 8)
{
    return std::abs(a.r - r) <= nTolerance && std::abs(a.g - g) <= nTolerance && std::abs(a.b - b) <= nTolerance;
}

// The pixels of the rectangle near the colour.
inline int CountNear(const std::string& shot, int width, int x1, int y1, int x2, int y2, int r, int g, int b)
{
    int n = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            n += Near(At(shot, width, x, y), r, g, b, 16);
    return n;
}
}
