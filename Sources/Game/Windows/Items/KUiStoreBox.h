#pragma once

// The storage chest: the main chest and up to five rented expansion chests (containers 11 to 16),
// one shown at a time in the bag's searchable grid, with the money stored, the withdrawal, the
// server's sort and the chest buttons. An expansion chest the player does not own can be looked
// at, covered. One instance, made on first use; main thread only.
#include "KUiItemMatrix.h"
#include "KUiItemSearchBox.h"
#include "KWndLabeledButton.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

struct KUiItemLocation;

class KUiStoreBox : public KWndShowAnimate
{
public:
    enum BUTTON
    {
        BTN_GET_MONEY, BTN_CLOSE, BTN_SORT, BTN_LEFT, BTN_RIGHT,
        BTN_COUNT
    };
    enum
    {
        MAIN_CHEST = -1,
        LAST_CHEST = 4,
        CHEST_BUTTONS = 6,
        SORT_INTERVAL_MS = 1000,
    };

    // Shows chest nBox (-1 the main chest, 0..4 an expansion chest). Null without a core, and
    // in the maps without storage, where an open chest is hidden instead.
    static KUiStoreBox* OpenWindow(int nBox);
    // The chest shown last, the main chest at first.
    static KUiStoreBox* OpenWindow();
    static void         CloseWindow(bool bDestroy);
    static KUiStoreBox* GetIfVisible();
    static void         LoadScheme(const char* pszScheme);
    // The chest shown; 0 while there is no window.
    static int          GetCurrentBox();
    static void         ShowSearchFilter(const char* pszFilter);
    // A change of chest nBox: its money counts whatever chest is shown, its items only when it is.
    static void         UpdateItem(int nBox, const KUiItemLocation* pLocation, bool bAdd);

    ~KUiStoreBox() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    // A chest the player does not own is covered.
    void PaintWindow() override;

    int                GetMoney() const { return m_nMoney; }
    int                GetShownBox() const { return m_nBox; }
    KUiItemMatrix&     GetItemBox() { return m_ItemBox; }
    KUiItemSearchBox&  GetSearchBox() { return m_SearchBox; }
    KWndText256&       GetMoneyText() { return m_Money; }
    KWndText256&       GetChestName() { return m_CurPage; }
    KWndLabeledButton& GetButton(BUTTON eButton) { return m_Buttons[eButton]; }
    KWndLabeledButton& GetChestButton(int nIndex) { return m_ChestButtons[nIndex]; }

private:
    KUiStoreBox();
    void Initialize();
    void LoadLayout(const char* pszScheme);
    void ShowBox(int nBox);
    void UpdateBoxButtons();
    void SetMoney(int nMoney);
    void OnButton(KWndWindow* pButton);
    static void Leave();

    static KUiStoreBox* s_pSelf;

    KWndText256       m_CurPage;
    KWndText256       m_Money;
    KWndLabeledButton m_Buttons[BTN_COUNT];
    KUiItemSearchBox  m_SearchBox;
    KUiItemMatrix     m_ItemBox;
    KWndLabeledButton m_ChestButtons[CHEST_BUTTONS];
    int               m_nMoney;
    int               m_nBox;
    int               m_nOwned;
    unsigned          m_uLastSortTime;
};
