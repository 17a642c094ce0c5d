#pragma once

// The bag window: the items the player carries (container 5) in a searchable grid, the money and
// the coin carried, and the buttons of the bag: deposit into the open storage chest, close, the
// status window, the player's own stall (its name, its prices, opening it), sorting, the shop,
// the chest, destroying an item and the unlimited chest. What a click on an item does depends on
// the UI operation status: pick up and put down, use, split, sell, repair, bind, unbind, price,
// or move into the other item window that is open. One instance, made on first use; main thread
// only.
#include "KUiItemMatrix.h"
#include "KUiItemSearchBox.h"
#include "KWndLabeledButton.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

struct KUiItemLocation;
struct KUiObjectPlace;

class KUiItem : public KWndShowAnimate
{
public:
    enum BUTTON
    {
        BTN_GET_MONEY, BTN_CLOSE, BTN_OPEN_STATUS, BTN_MARK_PRICE, BTN_MAKE_STALL, BTN_MAKE_ADV, BTN_SORT,
        BTN_OPEN_SHOP, BTN_OPEN_BOX, BTN_DESTROY, BTN_UNLIMITED_CHEST,
        BTN_COUNT
    };
    enum
    {
        STALL_NAME_SIZE = 16,
        STALL_NAME_MIN = 4,
        STALL_NAME_MAX = 16,
        SORT_INTERVAL_MS = 1000,
    };

    // Made on first use (null when it cannot be); shown unless bShow is false, and then with the
    // extra bag when bWithExpand asks for it and the rented extra bag may open.
    static KUiItem* OpenWindow(bool bShow, bool bWithExpand);
    // Closes the split dialog, the shop, the stall view, the shop's confirmation and the extra bag
    // first; the bag itself stays while the hand-in box or the crafting window is shown.
    static void     CloseWindow(bool bDestroy);
    static KUiItem* GetIfVisible();
    static void     LoadScheme(const char* pszScheme);
    // Click-only grids here and in the extra bag while a shop is open or prices are marked.
    static void     SetShopMode(bool bOn);
    static const char* GetSearchFilter();
    static void     SetSearchFilter(const char* pszText);
    // The core's change of the bag: a null location refreshes the whole window.
    static void     UpdateItem(const KUiItemLocation* pLocation, int bAdd);
    // The bag's view of the shared search text: its box and its grid.
    static void     ShowSearchFilter(const char* pszFilter);

    ~KUiItem() override;
    // The grid filled anew from the core, and the money texts.
    void Refresh() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;

    KUiItemMatrix&     GetItemBox() { return m_ItemBox; }
    KUiItemSearchBox&  GetSearchBox() { return m_SearchBox; }
    KWndText256&       GetMoneyText() { return m_Money; }
    KWndText256&       GetGoldText() { return m_Gold; }
    KWndLabeledButton& GetButton(BUTTON eButton) { return m_Buttons[eButton]; }
    const char*        GetStallName() const { return m_szStallName; }

private:
    KUiItem();
    void Initialize();
    void LoadLayout(const char* pszScheme);
    void OpenExpandIfWanted(bool bWithExpand);
    void UpdateMoney(bool bForce);
    void OnObjectClick(const KUiObject* pObject);
    static void UseOrMove(const KUiItemLocation& location);
    void OnButton(int nButton);
    void OnStallButton(int nButton, bool bUnprotected);
    void OnRequestResult(std::uintptr_t uParam, std::intptr_t nResult);
    void AskStallName();
    void OpenStall();
    void SetStallButtons(bool bStall);
    static void ShowStallRefused();

    static KUiItem* s_pSelf;

    KUiItemSearchBox  m_SearchBox;
    KWndText256       m_Money;
    KWndText256       m_Gold;
    KUiItemMatrix     m_ItemBox;
    KWndLabeledButton m_Buttons[BTN_COUNT];
    int               m_nMoneyShown;
    int               m_nGoldShown;
    unsigned          m_uLastSortTime;
    bool              m_bStall;
    char              m_szStallName[STALL_NAME_SIZE];
};
