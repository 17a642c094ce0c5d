#pragma once

// Another player's equipment, as the server answers a request to view it: the player's name,
// title, guild, faction, world rank, PK value, prestige, rebirth and spouse, the 27 equipment boxes
// with the grades of the companion's pieces, the companion's data (kept hidden) with its ten skills
// and, for the privileged account only, the player's detailed figures. Closing tells the core that
// the viewing ended.
#include <cstdint>

#include "CoreNotifyRecords.h"
#include "EquipBoxTable.h"
#include "KWndButton.h"
#include "KWndImage.h"
#include "KWndImageTextButton.h"
#include "KWndObjectBox.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

const int PARADE_SKILL_COUNT = 10;
const int PARADE_FIRST_ITEMS = 6;
const int PARADE_SECOND_ITEMS = 10;

class KUiParadeItem : public KWndShowAnimate
{
public:
    enum LABEL
    {
        T_NAME, T_TITLE, T_TONG, T_WORLD_RANK, T_PK_VALUE, T_PRESTIGE, T_MATE_NAME,
        T_COUNT
    };
    enum COMPANION_LABEL
    {
        D_NAME, D_LEVEL, D_INTIMACY, D_INSIGHT, D_KIND, D_GROUP, D_ATTRIBUTE_0, D_ATTRIBUTE_1, D_ATTRIBUTE_2,
        D_ATTRIBUTE_3,
        D_COUNT
    };

    // Created on first use, laid out again on every call and shown; a record fills it.
    static KUiParadeItem* OpenWindow(const KUiViewEquipment* pRecord);
    static void           CloseWindow(bool bDestroy);
    static KUiParadeItem* GetIfVisible();

    ~KUiParadeItem() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;

    KWndText*      GetText(LABEL eLabel) { return &m_Texts[eLabel]; }
    KWndText*      GetCompanionText(COMPANION_LABEL eLabel) { return &m_Companion[eLabel]; }
    KWndImageTextButton* GetCompanionBar() { return &m_CompanionBar; }
    KWndImage*     GetCompanionPicture() { return &m_CompanionPicture; }
    KWndImage*     GetFactionIcon() { return &m_FactionIcon; }
    KWndImage*     GetRebirthPicture() { return &m_TransLife; }
    KWndObjectBox* GetBox(int nBox) { return &m_Boxes[nBox]; }
    KWndText*      GetTier(int nBox) { return &m_Tiers[nBox]; }
    KWndObjectBox* GetSkillBox(int nSkill) { return &m_SkillBoxes[nSkill]; }
    KWndText*      GetSkillLevel(int nSkill) { return &m_SkillLevels[nSkill]; }
    // The privileged block: its picture and its text of the record.
    KWndImage*     GetPrivilegedBlock() { return &m_Block; }
    KWndText*      GetAccountInfo() { return &m_AccInfo; }
    KWndText*      GetFirstItem(int n) { return &m_FirstItems[n]; }
    KWndText*      GetSecondItem(int n) { return &m_SecondItems[n]; }
    KWndButton*    GetCloseButton() { return &m_Close; }

private:
    KUiParadeItem();
    void Initialize();
    void LoadLayout();
    void Fill(const KUiViewEquipment& record);
    void FillPlayer(unsigned uPlayerId);
    void FillPrivileged(const KUiViewEquipment& record);
    void FillCompanion(const int* f);
    void FillSkills(const int* f);
    void FillEquipment();

    KWndText256         m_Texts[T_COUNT];
    KWndImage           m_FactionIcon;
    KWndImage           m_TransLife;
    KWndButton          m_Close;
    KWndObjectBox       m_Boxes[EQUIP_BOX_COUNT];
    KWndText32          m_Tiers[EQUIP_BOX_COUNT];
    KWndImage           m_Block;
    KWndText32          m_TextBox1;
    KWndText32          m_FirstItems[PARADE_FIRST_ITEMS];
    KWndText32          m_TextBox2;
    KWndText32          m_SecondItems[PARADE_SECOND_ITEMS];
    KWndText80          m_AccInfo;
    KWndImage           m_CompanionPicture;
    KWndImage           m_CompanionSeries;
    KWndImage           m_CompanionBarBg;
    KWndImageTextButton m_CompanionBar;
    KWndText32          m_Companion[D_COUNT];
    KWndObjectBox       m_SkillBoxes[PARADE_SKILL_COUNT];
    KWndText32          m_SkillLevels[PARADE_SKILL_COUNT];
    bool                m_bPrivileged;   // the block was added when the window was made

    static KUiParadeItem* s_pSelf;
};
