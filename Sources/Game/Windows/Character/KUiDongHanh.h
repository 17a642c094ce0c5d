#pragma once

// The companion window: the follower the server keeps for the player, with its portrait, name and
// level, kind and group, experience, intimacy and comprehension, four attributes and ten skills,
// and the ten companion places of the player's equipment (container 9) beside the skills. Its
// buttons dismiss, gift and summon the companion, and switch it through a menu of the server's
// companion list. Its layout is the fixed "\Ui\Ui3\UiDongHanh.ini": without it nothing opens.
#include <cstdint>

#include "EquipBoxTable.h"
#include "KUiObject.h"
#include "KWndButton.h"
#include "KWndImage.h"
#include "KWndImageTextButton.h"
#include "KWndLabeledButton.h"
#include "KWndObjectBox.h"
#include "KWndText.h"

const int COMPANION_SKILL_COUNT = 10;
const int COMPANION_LIST_GROUPS = 21;

class KUiDongHanh : public KWndImage
{
public:
    enum BUTTON
    {
        B_DISMISS, B_GIFT, B_SUMMON, B_SELECT,
        B_COUNT
    };
    enum LABEL
    {
        T_NAME, T_INTIMACY, T_COMPREHENSION, T_KIND, T_GROUP,
        T_ATTRIBUTE_0, T_ATTRIBUTE_1, T_ATTRIBUTE_2, T_ATTRIBUTE_3,
        T_COUNT
    };
    // The owner value of the companion menu.
    enum
    {
        MENU_OWNER = 41,
    };

    // Needs the core; opens (creating it on first use) with the core's values, and the list
    // request forgotten.
    static KUiDongHanh* OpenWindow();
    static void         CloseWindow(bool bDestroy);
    static KUiDongHanh* GetIfVisible();

    ~KUiDongHanh() override;
    void Refresh() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;

    // The server's view data: a "select:" list of companions, or anything else that ends it.
    void UpdateData(const char* pszInfo);
    // The box of the location's equipment position takes the object or empties, with its grade.
    void UpdateEquipSlot(const KUiItemLocation& location, bool bAdd);

    KWndText*          GetText(LABEL eLabel) { return &m_Texts[eLabel]; }
    KWndText*          GetExperienceCaption() { return &m_ExpCaption; }
    KWndLabeledButton* GetButton(BUTTON eButton) { return &m_Buttons[eButton]; }
    KWndButton*        GetCloseButton() { return &m_Close; }
    KWndLabeledButton* GetDualStatusButton() { return &m_DualStatus; }
    KWndImageTextButton* GetExperienceBar() { return &m_ExpBar; }
    KWndImage*         GetPortrait() { return &m_Portrait; }
    KWndImage*         GetSeriesIcon() { return &m_SeriesIcon; }
    KWndObjectBox*     GetBox(int nBox) { return &m_Boxes[nBox]; }
    KWndText*          GetTier(int nBox) { return &m_Tiers[nBox]; }
    KWndObjectBox*     GetSkillBox(int nSkill) { return &m_SkillBoxes[nSkill]; }
    KWndText*          GetSkillLevel(int nSkill) { return &m_SkillLevels[nSkill]; }

private:
    KUiDongHanh();
    bool LoadScheme();
    void PlaceSkillSlots(KIniFile& ini);
    void UpdateAllEquipment();
    void SetTier(int nBox, int nItemId);
    void SetPortrait(int nLine, int nLevel, int nSeries);
    void ShowSkills();
    void ShowCompanionMenu();
    void OnButton(std::uintptr_t wParam);
    void OnSelect();

    KWndLabeledButton   m_DualStatus;
    KWndText32          m_Title;
    KWndButton          m_Close;
    KWndImage           m_Portrait;
    KWndImage           m_SeriesIcon;
    KWndText32          m_TitleEquipment;
    KWndText32          m_TitleSkills;
    KWndText80          m_TitleNote;
    KWndText32          m_ExpCaption;
    KWndImage           m_ExpBarBg;
    KWndImageTextButton m_ExpBar;
    KWndText32          m_Texts[T_COUNT];
    KWndLabeledButton   m_Buttons[B_COUNT];
    KWndObjectBox       m_SkillBoxes[COMPANION_SKILL_COUNT];
    KWndText32          m_SkillLevels[COMPANION_SKILL_COUNT];
    KWndObjectBox       m_Boxes[EQUIP_BOX_COUNT];
    KWndText32          m_Tiers[EQUIP_BOX_COUNT];

    bool         m_bPortraitPlaced;       // the portrait's size was read on its first display
    char         m_szList[1024];          // the last companion list, without its "select:"
    unsigned int m_uListTick;             // its arrival; 0 none stored
    bool         m_bListPending;
    unsigned int m_uRequestTick;
    unsigned int m_uGiftTick;
    bool         m_bGiftSent;
    int          m_anKeys[COMPANION_LIST_GROUPS];   // the keys of the last menu, 0 none

    static KUiDongHanh* s_pSelf;
};
