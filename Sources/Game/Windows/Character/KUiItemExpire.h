#pragma once

// The expiry page of the feature hub: the player's items that expire within a number of days,
// twenty a page, and the switch that stops the reminder at game start. A changed edit (the days,
// or the page number the arrows write) shows after a short rest of the page's own ticks.
#include "KWndButton.h"
#include "KWndEdit.h"
#include "KWndLabeledButton.h"
#include "KWndObjectBox.h"
#include "KWndPage.h"
#include "KWndText.h"

const int EXPIRE_PAGE_BOXES = 20;

class KUiItemExpire : public KWndPage
{
public:
    KUiItemExpire();
    ~KUiItemExpire() override;

    // The hub on this page, refreshed.
    static void           OpenWindow();
    // The hub's close; with bDestroy the hub goes.
    static void           CloseWindow(bool bDestroy);
    static KUiItemExpire* GetIfVisible();

    void AddChildren();
    void LoadScheme();
    void Refresh() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;

    int                GetPage() const { return m_nPage; }
    int                GetPageCount() const { return m_nPageCount; }
    KWndObjectBox&     GetBox(int nBox) { return m_Boxes[nBox]; }
    KWndLabeledButton& GetDontShowAgain() { return m_DontShowAgain; }
    KWndButton&        GetLeftButton() { return m_Left; }
    KWndButton&        GetRightButton() { return m_Right; }
    KWndEdit32&        GetPageEdit() { return m_PageEdit; }
    KWndEdit32&        GetTimeEdit() { return m_TimeEdit; }

private:
    void TurnPage(int nDelta);

    int               m_nPage;
    int               m_nPageCount;
    int               m_nCountdown;   // ticks to the next refresh, 0 none due
    bool              m_bRefreshing;
    KWndObjectBox     m_Boxes[EXPIRE_PAGE_BOXES];
    KWndLabeledButton m_DontShowAgain;
    KWndButton        m_Left;
    KWndButton        m_Right;
    KWndEdit32        m_PageEdit;
    KWndEdit32        m_TimeEdit;
    KWndText32        m_TimeText;
};
