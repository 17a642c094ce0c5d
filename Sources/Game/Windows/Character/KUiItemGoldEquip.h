#pragma once

// The gold-equipment page of the feature hub: the items of a chosen gold set at a chosen tier, laid
// out on the equipment figure as the core builds them.
#include "EquipBoxTable.h"
#include "KWndButton.h"
#include "KWndObjectBox.h"
#include "KWndPage.h"
#include "KWndText.h"

const int GOLD_SET_COUNT = 49;
const int GOLD_TIER_COUNT = 21;
const int GOLD_SET_ITEMS = 10;

class KUiItemGoldEquip : public KWndPage
{
public:
    KUiItemGoldEquip();
    ~KUiItemGoldEquip() override;

    // The hub's close; with bDestroy the hub goes.
    static void              CloseWindow(bool bDestroy);
    static KUiItemGoldEquip* GetIfVisible();

    void AddChildren();
    void LoadScheme(const char* pszScheme);
    void Refresh() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    int            GetSet() const { return m_nSet; }
    int            GetTier() const { return m_nTier; }
    KWndObjectBox& GetBox(int nBox) { return m_Boxes[nBox]; }
    KWndText32&    GetGroupName() { return m_GroupName; }
    KWndText32&    GetTierName() { return m_TierName; }
    KWndButton&    GetGroupButton() { return m_GroupButton; }
    KWndButton&    GetTierButton() { return m_TierButton; }
    KWndButton&    GetCloseButton() { return m_Close; }

private:
    void OpenMenu(int nOwnerValue, int nCount, const KWndWindow& at);
    void ShowNames();

    int           m_nSet;
    int           m_nTier;
    KWndObjectBox m_Boxes[EQUIP_BOX_COUNT];
    KWndText80    m_Title;
    KWndButton    m_Close;
    KWndText32    m_GroupName;
    KWndText32    m_TierName;
    KWndButton    m_GroupButton;
    KWndButton    m_TierButton;
};
