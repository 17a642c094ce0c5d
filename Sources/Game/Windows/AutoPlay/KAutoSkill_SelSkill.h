#pragma once

// The skill offer: three skills drawn at random from a fixed list of ten for the player to take
// one, and the skills taken so far with their levels in two rows of eight. A pick goes to the
// game server through the core and raises that skill by 2 levels, up to 20; the offer stays on
// screen until the player picks. One window a process, created on first use; nothing of it is
// saved.
#include <cstdint>

#include "KWndButton.h"
#include "KWndImage.h"
#include "KWndMessageListBox.h"
#include "KWndScrollBar.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

class KAutoSkill_SelSkill : public KWndShowAnimate
{
public:
    enum
    {
        CHOICES = 3,
        ACQUIRED = 16,
        CANDIDATES = 10,
        LEVEL_STEP = 2,
        TOP_LEVEL = 20,
    };
    enum MODE
    {
        MODE_SHOW = 0,
        MODE_CLEAR = 1,   // empties the taken skills, shows nothing
        MODE_OFFER = 2,   // draws three choices; nothing is shown when fewer than three are left
    };
    struct Acquired
    {
        int nSkillId;   // 0: free
        int nLevel;
    };
    static const int kCandidates[CANDIDATES];

    static KAutoSkill_SelSkill* OpenWindow(int nMode);
    // Refused while a choice is pending.
    static void                 CloseWindow(bool bDestroy);
    static KAutoSkill_SelSkill* GetIfVisible();

    ~KAutoSkill_SelSkill() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Refresh();

    bool            IsChoicePending() const { return m_anChoices[0] > 0; }
    int             GetChoice(int nRow) const { return m_anChoices[nRow]; }
    const Acquired& GetAcquired(int nSlot) const { return m_Acquired[nSlot]; }
    KWndButton*     GetChoiceButton(int nRow) { return &m_Rows[nRow].button; }
    KWndText32*     GetChoiceName(int nRow) { return &m_Rows[nRow].name; }
    KWndMessageListBox* GetChoiceDesc(int nRow) { return &m_Rows[nRow].desc; }
    KWndText32*     GetAcquiredLevel(int nSlot) { return &m_AcquiredLevels[nSlot]; }

private:
    struct Row
    {
        KWndButton         button;
        KWndImage          icon;
        KWndText32         name;
        KWndMessageListBox desc;
        KWndScrollBar      scroll;
    };

    KAutoSkill_SelSkill();
    void Initialize();
    void LoadLayout();
    bool DrawChoices();
    void ClearChoices();
    void Pick(int nRow);
    void ShowRow(int nRow);
    // The first entry of the skill, or null.
    Acquired* Find(int nSkillId);

    KWndText32 m_Title;
    Row        m_Rows[CHOICES];
    KWndImage  m_AcquiredIcons[ACQUIRED];
    KWndText32 m_AcquiredLevels[ACQUIRED];
    int        m_anChoices[CHOICES];
    Acquired   m_Acquired[ACQUIRED];
};
