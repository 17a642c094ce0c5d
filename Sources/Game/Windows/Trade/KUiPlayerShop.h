#pragma once

// Another player's stall: its goods in a grid (container 10) under the owner's name; a click on
// goods opens the confirmation for one piece. It exists only while a stall is viewed: made by the
// core's notice that a stall is shown, destroyed by every close, which tells the core the view
// ended. While it exists the UI status is 4 and the bag is click-only. Main thread only.
#include "KUiNpcRef.h"
#include "KWndButton.h"
#include "KWndObjectMatrix.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

class KUiPlayerShop : public KWndShowAnimate
{
public:
    // Closes the other game windows, opens the bag beside it; null without an owner.
    static KUiPlayerShop* OpenWindow(const KUiNpcRef* pOwner);
    static void           CloseWindow();
    static KUiPlayerShop* GetIfVisible();

    ~KUiPlayerShop() override;
    // The goods anew, in place.
    void UpdateData();
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    int               GetGoodsCount() const { return m_nGoodsCount; }
    KWndObjectMatrix& GetItemBox() { return m_ItemBox; }
    KWndText32&       GetOwnerName() { return m_OwnerName; }
    KWndButton&       GetClose() { return m_Close; }

private:
    KUiPlayerShop();
    void Initialize();
    void OnGoodsClick(const KUiObject* pObject);

    static KUiPlayerShop* s_pSelf;

    KWndObjectMatrix m_ItemBox;
    KWndText32       m_OwnerName;
    KWndButton       m_Close;
    KUiNpcRef        m_Owner;
    int              m_nGoodsCount;
};
