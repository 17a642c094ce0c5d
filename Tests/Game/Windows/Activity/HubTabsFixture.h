#pragma once

// The tests of the activity hub's ranking, spending and quest-chain pages (WindowsTest.h): a page
// laid out from the generated "UiMocNap.ini" or "UiBXHTongHop.ini" inside a shown window that
// stands for the hub, the local date of the test's own, a clock for the chain's time-out, and the
// core's reward previews: every cell an item whose id is its index + 1, with effect 3.
#include "WindowsTest.h"

#include <string>

#include "Activity/KUiTab_DaTau.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KUiObject.h"
#include "SchemeLayout.h"
#include "TextBytes.h"
#include "UiMessages.h"
#include "UiShell.h"

namespace tq
{
class HubTabsTest : public WindowsTest
{
protected:
    HubTabsTest() : WindowsTest(500000), chainClock(700000) {}
    void SetUp() override
    {
        WindowsTest::SetUp();
        m_pfnRealDate = g_pfnUiLocalTime;
        g_pfnUiLocalTime = &Today;
        s_Today = {2026, 6, 1, 8, 10, 0, 0, 0};   // Monday 8 June 2026, 10:00
        hub.SetSize(800, 600);
        g_AddTopWindow(&hub, 1);
        hub.Show();
        for (unsigned uCode : {GDC_REWARD_PREVIEW_A, GDC_REWARD_PREVIEW_B})
            core.AnswerGameData(uCode, [](void* pOut, intptr_t, int) {
                KUiObjectEntry* pRewards = static_cast<KUiObjectEntry*>(pOut);
                for (int i = 0; i < 40; ++i)
                    pRewards[i] = {UOG_ITEM, i + 1, 3, 0, 1, 1};
                return 0;
            });
    }
    void TearDown() override
    {
        g_pfnUiLocalTime = m_pfnRealDate;
        hub.Unlink();
        WindowsTest::TearDown();
    }
    // The page inside the stand-in hub, shown, with its part of the hub's layout file.
    template <class Page>
    void Place(Page& page)
    {
        hub.AddChild(&page);
        page.Initialize();
        KIniFile ini;
        ASSERT_TRUE(g_LoadSchemeLayout(ini, "UiMocNap.ini"));
        page.LoadScheme(ini);
        page.Show();
    }
    static void Click(KWndWindow& page, KWndWindow& button)
    {
        page.WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&button), 0);
    }
    static std::string Text(const KWndText& text)
    {
        char sz[600] = {};
        text.GetText(sz, sizeof sz);
        return sz;
    }
    static std::string Label(const KWndLabeledButton& button)
    {
        char sz[64] = {};
        button.GetLabel(sz, sizeof sz);
        return sz;
    }

    static inline SYSTEMTIME s_Today = {};
    KWndWindow hub;
    FakeClock<&g_pfnDaTauClock> chainClock;

private:
    static void Today(SYSTEMTIME* pTime) { *pTime = s_Today; }
    void (*m_pfnRealDate)(SYSTEMTIME*) = nullptr;
};
}
