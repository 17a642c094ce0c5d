#pragma once

// Tab 0 of the activity hub, the attendance page: holds the attendance tab and reaches the hub for
// the windows outside it ("help", the first-entry offer). Its reload after a purchase is driven by
// the purchase tracker; the state lives with the class, so it outlasts the hub.
#include "KPageRefreshPoll.h"
#include "KUiTab_DiemDanh.h"
#include "KWndPage.h"

class KUiHoatDong : public KWndPage
{
public:
    // With bShow opens the hub on this page; the page in any case, null before the hub exists.
    static KUiHoatDong* OpenWindow(bool bShow);
    static void         CloseWindow(bool bDestroy);
    // The page while the hub is visible on its tab.
    static KUiHoatDong* GetIfVisible();
    // Notification 71.
    static void UpdateData(const char* pszText);
    static void RequestRefresh(int nValue);
    static void PollRefresh(unsigned nNow);
    static void CancelRefresh();
    static bool IsRefreshPending() { return s_Poll.IsPending(); }

    ~KUiHoatDong() override;
    void Refresh() override;
    void Tick() override;

    void Initialize();
    void LoadScheme(const char* pszScheme);
    KUiTab_DiemDanh& GetTab() { return m_Tab; }

private:
    KUiTab_DiemDanh m_Tab;

    static KUiHoatDong*     s_pSelf;
    static KPageRefreshPoll s_Poll;
};
