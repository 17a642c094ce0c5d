#pragma once

// The row of up to 20 small icons of the effects and special states on the player, each with its
// remaining time below it and a tip with its name, level and description. The options window
// switches it on and off; it polls the core ten times a second while shown.
#include "KWndButton.h"
#include "KWndImage.h"
#include "KWndText.h"

class KUiMiniSkill : public KWndImage
{
public:
    static KUiMiniSkill* OpenWindow();
    static void          CloseWindow(bool bDestroy);
    static KUiMiniSkill* GetInstance() { return s_pSelf; }
    static KUiMiniSkill* GetIfVisible();

    ~KUiMiniSkill() override;
    void Tick() override;

    static const int SLOT_COUNT = 20;
    static const int ICON_ROWS = 162;

    // A remaining time t of logic frames (1/18 s) as its slot shows it; ids 1976 and 1883 count
    // points instead. Kind 2 rows are lasting effects.
    static void FormatTime(int nId, int nKind, int t, char* pszOut, int nSize);
    // The shown id of a slot, 0 when it is free.
    int         GetShownId(int nSlot) const { return m_Slots[nSlot].nId; }
    KWndButton& GetIcon(int nSlot) { return m_Slots[nSlot].Icon; }
    KWndText32& GetTime(int nSlot) { return m_Slots[nSlot].Time; }

private:
    struct KSlot
    {
        int        nId = 0;
        KWndButton Icon;
        KWndText32 Time;
        char       szTime[32] = {};
    };

    KUiMiniSkill();
    void Initialize();
    void ClearFrom(int nSlot);
    void UpdateEntry(int nRow, int nId, int nLevel, int nTime);
    void ShowIcon(KSlot& slot, int nRow, int nLevel);

    KSlot        m_Slots[SLOT_COUNT];
    unsigned int m_uLastPoll = 0;

    static KUiMiniSkill* s_pSelf;
};
