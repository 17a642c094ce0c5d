#pragma once

// The news windows' tests (WindowsTest.h) with the news and dialog windows registered as the
// program registers them, the local date and the calendar clock of the test's own, and the lines
// the chat is given.
#include "WindowsTest.h"

#include <cstring>
#include <string>
#include <vector>

#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "Dialogs/DialogWindowHooks.h"
#include "KClientCallback.h"
#include "News/KUiNewsMessage.h"
#include "News/KUiNewsMessage2.h"
#include "News/KUiNewsSysMsg.h"
#include "News/NewsWindowHooks.h"
#include "UiChatHooks.h"
#include "UiShell.h"

namespace tq
{
class NewsTest : public WindowsTest
{
protected:
    NewsTest() : WindowsTest(500000) {}
    void SetUp() override
    {
        WindowsTest::SetUp();
        g_RegisterDialogWindows();
        g_RegisterNewsWindows();
        m_pfnRealDate = g_pfnUiLocalTime;
        m_pfnRealCalendar = g_pfnNewsCalendarTime;
        g_pfnUiLocalTime = &Today;
        g_pfnNewsCalendarTime = &Calendar;
        s_Today = {2026, 6, 3, 10, 12, 0, 0, 0};   // Wednesday 10 June 2026
        s_nCalendar = 1782907200;                   // 1 July 2026, 12:00:00 UTC
        m_SavedChat = g_UiChatHooks;
        g_UiChatHooks = {};
        g_UiChatHooks.pfnAddChannelMessage = [](int nChannel, const char*, const char* pszText, int nLength,
                                                const char*, unsigned char) {
            s_ChatLines.push_back(std::to_string(nChannel) + " " + std::string(pszText, nLength));
            return 1;
        };
        s_ChatLines.clear();
    }
    void TearDown() override
    {
        for (UI_WINDOW eWindow : {UIW_NEWS_MESSAGE, UIW_NEWS_MESSAGE2, UIW_NEWS_SYS_MSG})
            UiCloseWindow(eWindow, true);
        g_pfnUiLocalTime = m_pfnRealDate;
        g_pfnNewsCalendarTime = m_pfnRealCalendar;
        g_pfnUiBattleStatusLine = nullptr;
        g_UiChatHooks = m_SavedChat;
        WindowsTest::TearDown();
    }
    // A line of a channel from the server.
    static void Channel(int nChannel, const std::string& text)
    {
        KClientCallback callback;
        callback.OnChannelMessage(nChannel, "", text.c_str(), static_cast<unsigned short>(text.size()), nullptr, 0, 1);
    }

    static SYSTEMTIME   s_Today;
    static std::int64_t s_nCalendar;
    // "<channel> <text>" of each line the chat was given.
    static inline std::vector<std::string> s_ChatLines;

private:
    static void         Today(SYSTEMTIME* pTime) { *pTime = s_Today; }
    static std::int64_t Calendar() { return s_nCalendar; }

    KUiChatHooks m_SavedChat = {};
    void (*m_pfnRealDate)(SYSTEMTIME*) = nullptr;
    std::int64_t (*m_pfnRealCalendar)() = nullptr;
};
inline SYSTEMTIME NewsTest::s_Today = {};
inline std::int64_t NewsTest::s_nCalendar = 0;
}
