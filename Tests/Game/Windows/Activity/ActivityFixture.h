#pragma once

// The activity hub's tests (WindowsTest.h) with the activity windows registered as the program
// registers them, a local clock of the test's own (a Tuesday) and the hub, the bag and the pages'
// reloads gone again after each test.
#include "WindowsTest.h"

#include <string>
#include <vector>

#include "Activity/ActivityWindowHooks.h"
#include "Activity/KUiHoatDong.h"
#include "Activity/KUiMocHoatDong.h"
#include "Activity/KUiMocNap.h"
#include "Items/KUiItem.h"
#include "KUiObject.h"
#include "TextBytes.h"
#include "UiMessages.h"
#include "UiShell.h"

namespace tq
{
class ActivityTest : public WindowsTest
{
protected:
    ActivityTest() : WindowsTest(500000) {}
    void SetUp() override
    {
        WindowsTest::SetUp();
        m_SavedHooks = g_UiActivityViewHooks;
        g_RegisterActivityWindows();
        m_pfnRealDate = g_pfnUiLocalTime;
        g_pfnUiLocalTime = &Today;
        s_Today = {2026, 12, 2, 29, 10, 0, 0, 0};   // Tuesday 29 December 2026
    }
    void TearDown() override
    {
        KUiMocNap::CloseWindow(true);
        KUiItem::CloseWindow(true);
        KUiHoatDong::CancelRefresh();
        KUiMocHoatDong::CancelRefresh();
        g_pfnUiLocalTime = m_pfnRealDate;
        g_UiActivityViewHooks = m_SavedHooks;
        WindowsTest::TearDown();
    }

    static KUiMocNap& Open(int nPage)
    {
        KUiMocNap* pHub = KUiMocNap::OpenWindow(nPage);
        EXPECT_NE(nullptr, pHub);
        return *pHub;
    }
    static int Click(KWndWindow& target, KWndWindow& control)
    {
        return target.WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&control), 0);
    }
    // The requests to the game server and the attendance page's general command 22.
    std::vector<std::string> Requests()
    {
        std::vector<std::string> requests;
        for (const std::string& op : TakeOperations())
            if (op.rfind(std::to_string(COP_FEATURE_COMMAND) + " ", 0) == 0 ||
                op.rfind(std::to_string(COP_COMMAND_22) + " ", 0) == 0)
                requests.push_back(op);
        return requests;
    }
    static std::string Label(const KWndLabeledButton& button)
    {
        char sz[64] = "";
        button.GetLabel(sz, sizeof sz);
        return sz;
    }
    static std::string Text(const KWndText& text)
    {
        char sz[128] = "";
        text.GetText(sz, sizeof sz);
        return sz;
    }

    static SYSTEMTIME s_Today;

private:
    static void Today(SYSTEMTIME* pTime) { *pTime = s_Today; }

    void (*m_pfnRealDate)(SYSTEMTIME*) = nullptr;
    KUiActivityViewHooks m_SavedHooks = {};
};
inline SYSTEMTIME ActivityTest::s_Today = {};
}
