#pragma once

// The player market: the server's listings fifteen at a time, asked for by page with filters by
// category, five-element series, level and one magic attribute with its least value. Requests go
// at most once a second; each answer fills one cell. While it is shown the world view takes no
// mouse input. One instance, made on first use; main thread only.
#include "GameDataRecords.h"
#include "KWndButton.h"
#include "KWndEdit.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndSellItemOnline.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

class KUiShopOnline : public KWndShowAnimate
{
public:
    enum
    {
        CELL_COUNT = UI_MARKET_ENTRY_COUNT,
        CATEGORY_COUNT = 28,
        SERIES_COUNT = 6,
        LEVEL_COUNT = 11,
        ATTRIB_COUNT = 63,
        REQUEST_INTERVAL = 1000,   // ms of the UI clock
    };
    enum FILTER
    {
        FILTER_CATEGORY = 1,       // the owner values of the choice menus
        FILTER_SERIES,
        FILTER_LEVEL,
        FILTER_ATTRIB,
        FILTER_COUNT = 4,
    };

    // Opens the bag beside it; LeftBtn and RightBtn wait for the first answer.
    static KUiShopOnline* OpenWindow();
    // Nothing while the hand-in box is shown.
    static void           CloseWindow(bool bDestroy);
    static KUiShopOnline* GetIfVisible();

    ~KUiShopOnline() override;
    // A listing of the server's answer (notification 69).
    void UpdateData(const KMarketGoods* pGoods);
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    int  GetCurrentPage() const { return m_nCurrentPage; }
    int  GetPageCount() const { return m_nPageCount; }
    int  GetFilter(int nFilter) const { return m_nFilter[nFilter - 1]; }
    KWndSellItemOnline& GetCell(int nIndex) { return m_Cells[nIndex]; }
    KWndLabeledButton&  GetLeft() { return m_Left; }
    KWndLabeledButton&  GetRight() { return m_Right; }
    KWndLabeledButton&  GetFilterBtn() { return m_FilterBtn; }
    KWndLabeledButton&  GetDangBan() { return m_DangBan; }
    KWndButton&         GetClose() { return m_Close; }
    KWndButton&         GetPopup(int nFilter) { return m_Popup[nFilter - 1]; }
    KWndEdit32&         GetFilterEdit(int nFilter) { return m_Edit[nFilter - 1]; }
    KWndEdit32&         GetTxtFilter() { return m_TxtFilter; }
    KWndEdit32&         GetMinValue() { return m_MinValue; }
    KWndText32&         GetPageInfo() { return m_PageInfo; }

private:
    KUiShopOnline();
    void Initialize();
    // Dropped within a second of the last one.
    void RequestPage(int nPage);
    void ShowPages(int nPage, int nCount);
    void ResetFilters();
    void Choose(int nFilter, int nChoice);
    void ShowChoices(int nFilter);
    void OnButton(std::uintptr_t uButton);

    static KUiShopOnline* s_pSelf;

    KWndText32         m_Title;
    KWndImage          m_TxtFilterBg;
    KWndEdit32         m_TxtFilter;
    KWndSellItemOnline m_Cells[CELL_COUNT];
    KWndLabeledButton  m_Left;
    KWndLabeledButton  m_Right;
    KWndLabeledButton  m_FilterBtn;
    KWndLabeledButton  m_DangBan;
    KWndText32         m_PageInfo;
    KWndButton         m_Close;
    KWndText32         m_Label[FILTER_COUNT];
    KWndEdit32         m_Edit[FILTER_COUNT];
    KWndButton         m_Popup[FILTER_COUNT];
    KWndText32         m_MinValueLabel;
    KWndEdit32         m_MinValue;
    unsigned int       m_uLastRequest;
    bool               m_bRequested;
    int                m_nCurrentPage;
    int                m_nPageCount;
    int                m_nFilter[FILTER_COUNT];
};
