#pragma once

// The trade between two players: the player's bag and holdings, the player's offer and the other
// side's offer, and the agreement in two steps, each side locking its offer and then confirming it
// (in the core's number mode with a number entered on confirming). The core drives the window with
// the trade notifications and the player's side with the bag's and the offer's item changes; every
// action goes back to it as a core operation. The window is destroyed whenever it closes.
#include <cstdint>

#include "Items/KUiItemMatrix.h"
#include "KUiNpcRef.h"
#include "KUiObject.h"
#include "KWndEdit.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

class KUiTrade : public KWndShowAnimate
{
public:
    // Null, and the trade refused, unless the UI operation status is normal.
    static KUiTrade* OpenWindow(const KUiNpcRef* pOther, int nNumberMode);
    static void      CloseWindow();
    static KUiTrade* GetIfVisible();
    static void      LoadScheme(const char* pszScheme);
    // The player cancels: the core is told, the window closes.
    static void      CancelTrade();

    // The other side's offer changed: money (genre 1), Xu (genre 14) or an item.
    void UpdateOtherItem(const KUiItemLocation* pLocation, int bAdd);
    // The lock and confirm states again; the flags ask for the number (on confirming, on matching).
    void UpdateTradeState(int bAskNumber, int bAskMatch);
    // The trade ended; with bReopenBag the bag opens again.
    void EndTrade(int bReopenBag);
    // The bag changed while trading; a null location reloads the player's side.
    void UpdateBagItem(const KUiItemLocation* pLocation, int bAdd);
    // The player's offer changed: money (genre 1) or an item.
    void UpdateSelfItem(const KUiItemLocation* pLocation, int bAdd);

    ~KUiTrade() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;

    KUiItemMatrix*     GetBagGrid() { return &m_TakewithItemsBox; }
    KUiItemMatrix*     GetSelfGrid() { return &m_SelfItemsBox; }
    KUiItemMatrix*     GetOtherGrid() { return &m_OtherItemsBox; }
    KWndEdit32*        GetSelfMoney() { return &m_SelfMoney; }
    KWndEdit32*        GetSelfXu() { return &m_SelfXu; }
    KWndText32*        GetTakewithMoney() { return &m_TakewithMoney; }
    KWndText32*        GetTakewithXu() { return &m_TakewithXu; }
    KWndText32*        GetOtherMoney() { return &m_OtherMoney; }
    KWndText32*        GetOtherXu() { return &m_OtherXu; }
    KWndText32*        GetOtherName() { return &m_OtherName; }
    KWndText80*        GetInfoText() { return &m_InfoText; }
    KWndLabeledButton* GetOkButton() { return &m_OkBtn; }
    KWndLabeledButton* GetTradeButton() { return &m_TradeBtn; }
    KWndLabeledButton* GetCancelButton() { return &m_CancelBtn; }
    unsigned int       GetLockColor() const { return m_uLockMsgColor; }
    unsigned int       GetUnlockColor() const { return m_uUnlockMsgColor; }
    unsigned int       GetWaitColor() const { return m_uWaitTradeMsgColor; }

private:
    KUiTrade();
    void Initialize();
    void LoadLayout(const char* pszScheme);
    void LoadSelf();
    // Cuts the typed amounts to the holdings and moves the difference between offer and bag.
    void CommitEdits();
    void OnPickDrop(const KUiObjectPlace* pPicked, const KUiObjectPlace* pDrop);
    void OnRightClick(const KUiObject& object, const KWndWindow* pGrid);
    void OnButton(const KWndWindow* pButton);
    void OnNumber(const char* pszNumber);
    void AskNumber(const char* pszTitle);
    void ShowItemTip(const KUiItemLocation& location);

    KWndText32        m_Title;
    KWndText32        m_TitleFeeTradeXu;
    KUiItemMatrix     m_TakewithItemsBox;
    KUiItemMatrix     m_SelfItemsBox;
    KWndLabeledButton m_OkBtn;
    KWndLabeledButton m_CancelBtn;
    KWndLabeledButton m_TradeBtn;
    KWndText32        m_OtherName;
    KUiItemMatrix     m_OtherItemsBox;
    KWndText80        m_InfoText;
    KWndText32        m_TakewithMoney;
    KWndEdit32        m_SelfMoney;
    KWndText32        m_OtherMoney;
    KWndText32        m_TakewithXu;
    KWndEdit32        m_SelfXu;
    KWndText32        m_OtherXu;
    KWndImage         m_TakewithXuIcon;
    KWndImage         m_SelfXuIcon;
    KWndImage         m_OtherXuIcon;

    int          m_nMoneyOffered, m_nMoneyKept;
    int          m_nXuOffered, m_nXuKept;
    int          m_nOfferCountdown;   // 0 idle, else 1 + the ticks since the last edit
    KUiNpcRef    m_Other;
    int          m_nNumberMode;
    unsigned int m_uWaitTradeMsgColor, m_uLockMsgColor, m_uUnlockMsgColor;
};
