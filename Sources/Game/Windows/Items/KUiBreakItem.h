#pragma once

// The stack-split dialog: a small modal box at the cursor in which the player steps or types how
// many items to take off a stack, optionally ticks "split all", and confirms; the core sends the
// request. Opened by a Shift+click on a stack in the bag or the extra bag, made on first use and
// then reused; its layout is read once. Main thread only.
#include "GameDataRecords.h"
#include "KUiObject.h"
#include "KWndEdit.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndText.h"

class KUiBreakItem : public KWndImage
{
public:
    // Nothing for a null location; the largest count is one less than the stack's.
    static KUiBreakItem* OpenWindow(const KUiItemLocation* pLocation, const KUiItemTradeInfo* pTradeInfo, int nCount);
    static void          CloseWindow(bool bDestroy);
    static KUiBreakItem* GetIfVisible();

    ~KUiBreakItem() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    // At the cursor with a count of 1, the count edit in focus, on top of the modal stack.
    void Show() override;
    void Hide() override;

    KWndEdit32&        GetCountEdit() { return m_Count; }
    KWndText32&        GetItemName() { return m_ItemName; }
    KWndLabeledButton& GetIncrease() { return m_Increase; }
    KWndLabeledButton& GetDecrease() { return m_Decrease; }
    KWndLabeledButton& GetSplitAll() { return m_SplitAll; }
    KWndLabeledButton& GetOk() { return m_Ok; }
    KWndLabeledButton& GetCancel() { return m_Cancel; }
    int                GetMaximum() const { return m_nMaximum; }

private:
    KUiBreakItem();
    void Initialize();
    void ClampCount();
    void SetCount(int nCount);
    void Confirm();

    static KUiBreakItem* s_pSelf;

    KWndText32        m_Title;
    KWndText32        m_ItemName;
    KWndLabeledButton m_Increase;
    KWndLabeledButton m_Decrease;
    KWndEdit32        m_Count;
    KWndLabeledButton m_SplitAll;
    KWndLabeledButton m_Ok;
    KWndLabeledButton m_Cancel;
    int               m_nMaximum;
    KUiItemLocation   m_Location;
    KUiItemTradeInfo  m_TradeInfo;
};
