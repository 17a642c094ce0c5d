#pragma once

// A group of object slots of an automatic-play page: the skills or items the player picked for one
// slot table of the core (support items, skills to alternate, reward priorities ...). The boxes
// only take clicks; what a slot shows is the id the core accepted. All boxes are laid out from one
// section and then placed in a row.
#include <cstdint>

#include "KWndObjectBox.h"

class KIniFile;
class KWndWindow;

class KAutoPlaySlots
{
public:
    enum
    {
        MAX_SLOTS = 6,
    };
    enum RULE
    {
        // (slot, id); the slot takes the id only when the core accepts it.
        RULE_SLOT_FIRST,
        // (slot, id); the slot takes the id whatever the core answers.
        RULE_WITHOUT_ANSWER,
        // (id, slot); the picker's empty entries are sent as they are.
        RULE_ID_FIRST,
    };

    KAutoPlaySlots(int nCount, int nContainer, int nPickerKind, int nSetting, RULE eRule);

    void AddTo(KWndWindow* pPage);
    // Laid out from the section, the first at (x, y) of the page, the next ones nStep (or the
    // steps given, one per gap) to the right.
    void Layout(KIniFile* pIni, const char* pszSection, int x, int y, int nStep, const int* pSteps = nullptr);
    // The id offered to the core for the slot; 1 when the slot took it. An index outside the group
    // is only sent (the core answers 0 for it).
    int  Offer(int nSlot, int nId);
    // A click on one of the boxes opens the skill picker of the group's kind for that slot
    // (KUiAutoPlay::PickerSlot); false when the window is none of the boxes.
    bool OpenPicker(const KWndWindow* pBox);
    // The same for the first of the groups that has the box (lParam: the clicked window).
    static bool ClickBoxOf(KAutoPlaySlots* pGroups, int nGroups, std::intptr_t lParam);
    // Every slot empty, without telling the core.
    void Clear();
    // The keys "<format>" with the numbers nFirstNumber on, one a slot.
    void Load(KIniFile* pFile, const char* pszKeyFormat, int nFirstNumber);
    int  Save(KIniFile* pFile, const char* pszKeyFormat, int nFirstNumber) const;

    int  GetCount() const { return m_nCount; }
    int  GetPickerKind() const { return m_nPickerKind; }
    int  GetId(int nSlot) const { return m_nIds[nSlot]; }
    KWndObjectBox* GetBox(int nSlot) { return &m_Boxes[nSlot]; }

private:
    void Show(int nSlot, int nId);

    KWndObjectBox m_Boxes[MAX_SLOTS];
    int           m_nIds[MAX_SLOTS];
    int           m_nCount;
    int           m_nContainer;
    int           m_nPickerKind;
    int           m_nSetting;
    RULE          m_eRule;
};
