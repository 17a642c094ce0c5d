#pragma once

// The pick-up page of the automatic-play window: what automatic play picks up, a table of up to 63
// attribute filters (an attribute key and its least value) that the core holds packed from its
// first place, and what to keep, sell or throw away.
#include "AutoPlaySettingIds.h"
#include "KUiAutoPlayPage.h"
#include "KWndButton.h"
#include "KWndEdit.h"
#include "KWndList2.h"
#include "KWndScrollBar.h"
#include "KWndShadow.h"

class KUiPick : public KUiAutoPlayPage
{
public:
    enum CHECK
    {
        C_SKIP_SOLD, C_PICK_UP, C_PICK_FAR, C_KEEP_BY_COUNT, C_SELL_AT_OR_BELOW, C_KEEP_JEWELLERY,
        C_PICK_BEFORE_FIGHT, C_KEEP_RULE_TWO, C_SELL_IN_TOWN, C_SELL_HERE, C_NO_MEDICINE, C_GIFT_BOX_RULE,
        C_NO_SELL_BOUND,
        C_COUNT
    };
    enum NUMBER
    {
        E_COUNT_LIMIT, E_JEWELLERY_LEVEL,
        E_COUNT
    };
    enum LABELED_BUTTON
    {
        L_DELETE, L_DELETE_ALL, L_ADD,
        L_COUNT
    };
    enum
    {
        MENU_PICK_KIND = 2,
        MENU_ATTRIBUTE = 4,
        ATTRIBUTE_MENU_COLUMNS = 3,
        PICK_KINDS = 3,
        ATTRIBUTES = 63,
        KEY_SIZE = APS_TEXT_SIZE,
    };
    static const CheckBox kChecks[C_COUNT];
    static const Number   kNumbers[E_COUNT];

    KUiPick();
    void Initialize();
    void LoadScheme(KIniFile* pIni);
    void LoadSettings(KIniFile* pFile);
    int  SaveSettings(KIniFile* pFile);
    // The list and the core's filter places anew from the table: the filters packed from place 0,
    // the places after the last one empty.
    void RebuildFilterList();
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    KWndLabeledButton* GetCheck(CHECK eCheck) { return &m_Checks[eCheck]; }
    KWndEdit32*        GetEdit(NUMBER eNumber) { return &m_Edits[eNumber]; }
    KWndEdit32*        GetPickEdit() { return &m_PickEdit; }
    KWndEdit32*        GetFilterEdit() { return &m_FilterEdit; }
    KWndEdit32*        GetFilterNum() { return &m_FilterNum; }
    KWndList2*         GetFilterList() { return &m_FilterList; }
    int                GetPickKind() const { return m_nPickKind; }
    int                GetAttribute() const { return m_nAttribute; }
    KWndButton*        GetPickPopupButton() { return &m_PickPopupBtn; }
    KWndButton*        GetFilterPopupButton() { return &m_FilterPopupBtn; }
    KWndLabeledButton* GetButton(LABELED_BUTTON eButton) { return &m_Buttons[eButton]; }

private:
    void SetPickKind(int nKind);
    void SetAttribute(int nAttribute);
    void OnMenuSelect(int nOwner, int nItem);
    // false when the button is none of the page's own.
    bool OnButtonClick(std::uintptr_t wParam);
    void OpenPickKindMenu();
    void OpenAttributeMenu();
    // The filter operations; each ends with the list and the core's places rebuilt.
    void AddFilter();
    void DeleteFilter();
    void DeleteAllFilters();
    void LoadFilters(KIniFile* pFile);
    int  SaveFilters(KIniFile* pFile) const;

    KWndLabeledButton m_Checks[C_COUNT];
    KWndEdit32        m_Edits[E_COUNT];
    KWndEdit32        m_PickEdit;
    KWndButton        m_PickPopupBtn;
    KWndEdit32        m_FilterEdit;
    KWndButton        m_FilterPopupBtn;
    KWndShadow        m_FilterNumShadow;
    KWndEdit32        m_FilterNum;
    KWndLabeledButton m_Buttons[L_COUNT];
    KWndShadow        m_FilterListShadow;
    KWndList2         m_FilterList;
    KWndScrollBar     m_FilterScroll;

    int  m_nPickKind;
    int  m_nAttribute;
    char m_szFilterKeys[ATTRIBUTES][KEY_SIZE];
    int  m_nFilterValues[ATTRIBUTES];
    int  m_nRowEntries[ATTRIBUTES];   // the table entry of each list row
};
