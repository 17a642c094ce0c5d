#pragma once

// The activity hub: one modal window of five tabs over the player's periodic activities and their
// rewards (attendance, activity points, rankings, spending, quest chains), each fed by a text of
// the game server's. Opening it asks every source once so that each tab's attention dot can be
// told; the pages reach the hub through its entry points. One hub a process, made on first use.
#include <cstdint>

#include "KUiBXHTongHop.h"
#include "KUiHoatDong.h"
#include "KUiMocHoatDong.h"
#include "KWndButton.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndPage.h"
#include "KWndPageSet.h"
#include "KWndText.h"

class KUiMocNap : public KWndPageSet
{
public:
    enum
    {
        TAB_DIEM_DANH,   // attendance
        TAB_HOAT_DONG,   // activity points
        TAB_XEP_HANG,    // ranking rewards
        TAB_TIEU_HAO,    // spending milestones
        TAB_DA_TAU,      // quest-chain milestones
        TAB_COUNT
    };
    static constexpr unsigned kTabColour = 0xFFDDDDDD;
    static constexpr unsigned kCurrentTabColour = 0xFFFFD94E;

    // Null when the hub cannot be made.
    static KUiMocNap* OpenWindow(int nPage);
    static void       CloseWindow(bool bDestroy);
    static KUiMocNap* GetIfVisible();
    // The hub while it is visible with the tab current.
    static KUiMocNap* GetIfVisibleOn(int nTab);

    ~KUiMocNap() override;
    // The spending milestones' data.
    void Refresh() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;

    // A value above 4, negative ones too, shows the spending tab.
    void SelectTab(int nTab);
    void UpdateTabDots();

    KWndLabeledButton& GetTab(int nTab) { return m_Tabs[nTab]; }
    KWndImage&         GetDot(int nTab) { return m_Dots[nTab]; }
    KWndButton&        GetCloseButton() { return m_Close; }
    KUiHoatDong&       GetHoatDong() { return m_HoatDong; }
    KUiMocHoatDong&    GetMocHoatDong() { return m_MocHoatDong; }
    KUiBXHTongHop&     GetBXHTongHop() { return m_BXHTongHop; }
    KWndWindow*        GetPage(int nTab) { return m_apPages[nTab]; }

private:
    KUiMocNap();
    bool Initialize();
    void LoadScheme(const char* pszScheme);
    void RefreshSource(int nTab);
    void Dismiss();

    KWndPage          m_SpendingPage;
    KWndPage          m_ChainPage;
    KUiBXHTongHop     m_BXHTongHop;
    KUiMocHoatDong    m_MocHoatDong;
    KUiHoatDong       m_HoatDong;
    KWndWindow*       m_apPages[TAB_COUNT];
    KWndLabeledButton m_Tabs[TAB_COUNT];
    KWndImage         m_Dots[TAB_COUNT];
    KWndText32        m_SubTitle;
    KWndButton        m_Close;

    static KUiMocNap* s_pSelf;
};
