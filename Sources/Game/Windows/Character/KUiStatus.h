#pragma once

// The status window: the character sheet with the role's name, titles, faction, level and fame
// figures, the 27 equipment boxes (container 9) and five pages behind tab buttons. The player bar
// hands it the core's figures while it is shown; a new combat rating counts up over 36 paints and
// floats its change over the middle of the screen. Created hidden when the player enters the
// world and kept until the interface closes its windows.
#include <cstdint>

#include "EquipBoxTable.h"
#include "GameDataRecords.h"
#include "KUiObject.h"
#include "KUiPageBaseInfo.h"
#include "KUiPageDefnce.h"
#include "KUiPageHideProp.h"
#include "KUiPageOffence.h"
#include "KUiPagePoint.h"
#include "KWndButton.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndObjectBox.h"
#include "KWndPageSet.h"
#include "KWndText.h"
#include "PlayerSheetRecords.h"

class KUiStatus : public KWndPageSet
{
public:
    enum BUTTON
    {
        B_LOCK, B_BIND, B_UNBIND, B_CLOSE, B_MASK_FEATURE,
        B_COUNT
    };
    enum LABELED_BUTTON
    {
        L_UTILS, L_TIP, L_MOUNT, L_MERIDIANS, L_COMPANION, L_CRAFTING, L_LOCK_EQUIPMENT,
        L_COUNT
    };
    enum LABEL
    {
        T_NAME, T_TITLE, T_LIFE, T_MANA, T_LEVEL, T_PK_VALUE, T_PRESTIGE, T_FORTUNE, T_REBIRTH, T_WORLD_RANK,
        T_COUNT
    };
    enum PAGE
    {
        P_BASE_INFO, P_OFFENCE, P_DEFENCE, P_HIDE_PROP, P_POINT,
        P_COUNT
    };
    // Paints of the rating's count and of its floating change.
    enum
    {
        COUNT_FRAMES = 36,
        FLOAT_FRAMES = 60,
    };

    // Created and laid out on first use; shown, it plays the opening sound, takes the core's
    // data and comes to the top, and the companion window follows when the character asks so.
    static KUiStatus* OpenWindow(bool bShow);
    // Hiding leaves the bind or unbind cursor; destroying forgets the window.
    static void       CloseWindow(bool bDestroy);
    static KUiStatus* GetIfVisible();
    static KUiStatus* GetInstance() { return s_pSelf; }

    ~KUiStatus() override;
    // The equipment from the core, then the role's name and world rank.
    void Refresh() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;

    // The role's name and world rank again.
    void UpdateBaseInfo();
    // The box of the location's equipment position takes the object or empties; other
    // positions change nothing.
    void UpdateEquipSlot(const KUiItemLocation& location, bool bAdd);
    void UpdateButtonState(int bChecked);
    // A fresh sheet, compared with the one kept from last time.
    void UpdateAttributes(const KUiPlayerAttribute& sheet);
    void UpdateRuntimeData(const KUiPlayerRuntimeInfo& runtime);

    KWndButton*        GetButton(BUTTON eButton) { return &m_Buttons[eButton]; }
    KWndLabeledButton* GetLabeledButton(LABELED_BUTTON eButton) { return &m_LabeledButtons[eButton]; }
    KWndText*          GetText(LABEL eLabel);
    KWndText*          GetHonourTitle() { return &m_HonourTitle; }
    KWndImage*         GetFactionIcon() { return &m_FactionIcon; }
    KWndImage*         GetRebirthPicture() { return &m_TransLife; }
    KWndObjectBox*     GetBox(int nBox) { return &m_Boxes[nBox]; }
    KWndButton*        GetPageTab(PAGE ePage) { return &m_PageTabs[ePage]; }
    KUiPageBaseInfo*   GetBaseInfoPage() { return &m_BaseInfo; }
    KUiPageOffence*    GetOffencePage() { return &m_Offence; }
    KUiPagePoint*      GetPointPage() { return &m_Point; }
    KUiPageDefnce*     GetDefencePage() { return &m_Defence; }
    KUiPageHideProp*   GetHidePropPage() { return &m_HideProp; }

private:
    KUiStatus();
    void Initialize();
    void LoadLayout();
    void RefreshEquipment();
    void ShowFigures(const int* f);
    void StartRatingCount(int nOld, int nNew);
    void PaintRating();
    void PaintRatingChange();
    bool EquipmentLocked();
    void OnBoxClick(int nBox);
    void OnBoxRightClick(int nBox);
    void OnButton(std::uintptr_t wParam, std::intptr_t lParam);
    void ToggleBindStatus(int nStatus);

    KWndText32        m_Texts[T_COUNT];
    KWndText256       m_HonourTitle;
    KWndImage         m_FactionIcon;
    KWndImage         m_TransLife;
    KWndButton        m_Buttons[B_COUNT];
    KWndLabeledButton m_LabeledButtons[L_COUNT];
    KWndObjectBox     m_Boxes[EQUIP_BOX_COUNT];
    KWndButton        m_PageTabs[P_COUNT];
    KUiPageBaseInfo   m_BaseInfo;
    KUiPageOffence    m_Offence;
    KUiPagePoint      m_Point;
    KUiPageDefnce     m_Defence;
    KUiPageHideProp   m_HideProp;

    KUiPlayerAttribute m_Sheet;   // the last sheet handed in
    int m_nRatingOld;
    int m_nRatingNew;
    int m_nCountFrames;
    int m_nRatingChange;
    int m_nFloatFrames;

    static KUiStatus* s_pSelf;
};
