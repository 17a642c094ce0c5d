#pragma once

// The bar of the NPC or player the local player selected: name, level, life as a percentage and in
// figures, life and mana bars, the series icon and a camp picture. It polls the core twice a second
// while shown, keeps a deselected target for ten more polls and never takes the mouse, so clicks
// go through it to the world.
#include "KWndImage.h"
#include "KWndImageTextButton.h"
#include "KWndText.h"

struct KUiTargetInfo;

class UiNpcBar : public KWndImage
{
public:
    // Made on first use; nShow <= 0 hides the bar, a positive one shows it when hidden.
    static UiNpcBar* OpenWindow(int nShow);
    static void      CloseWindow(bool bDestroy);
    static UiNpcBar* GetInstance() { return s_pSelf; }
    static UiNpcBar* GetIfVisible();

    ~UiNpcBar() override;
    int  PtInWindow(int x, int y) override;
    void Tick() override;

    const KWndText32& GetLevelText() const { return m_Level; }
    const KWndText32& GetNameText() const { return m_RoleName; }
    const KWndText32& GetLifeText() const { return m_Hp; }

    static const int LINGER_POLLS = 10;

private:
    UiNpcBar();
    void Initialize();
    void ShowTarget(const KUiTargetInfo& info);

    KWndText32          m_Level;
    KWndText32          m_RoleName;
    KWndText32          m_Hp;
    KWndImage           m_Series;
    KWndImage           m_Faction;
    KWndImageTextButton m_Life;
    KWndImageTextButton m_Mana;

    unsigned int m_uLastPoll = 0;
    int          m_nLinger = 0;
    int          m_nTarget = 0;
    int          m_nColorKind = 0;
    int          m_nFactionShown = 0;
    int          m_nSeriesShown = 0;
    int          m_nLevelShown = 0;

    static UiNpcBar* s_pSelf;
};
