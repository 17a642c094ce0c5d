#pragma once

// The HUD's shortcut bars and labels: life, mana, stamina and experience bars, whose click toggles
// the numbers of all four, and the level and the two rank labels. They read the core when their
// window refreshes them; without a core they keep what they show.
#include "KWndImageTextButton.h"

enum SHORTCUT_BAR_KIND
{
    SBK_LIFE,
    SBK_MANA,
    SBK_STAMINA,
    SBK_EXP,
    SBK_LEVEL,
    SBK_FACTION_RANK,
    SBK_WORLD_RANK,
};

class KUiShortcutBar : public KWndImageTextButton
{
public:
    explicit KUiShortcutBar(SHORTCUT_BAR_KIND eKind) : m_eKind(eKind) {}
    ~KUiShortcutBar() override;

    void Refresh() override;
    void OnButtonClick() override;
    // The experience bar's tip: "Kinh nghiệm <current>/<next level>"; 0 when it does not fit.
    int  GetToolTipText(char* pBuffer, int nSize) override;

    // The experience as a percentage: 100 for a span of 0.
    static double ExperiencePercent(int nNext, int nSpan, int nCurrent);

private:
    void ShowVital(int nValue, int nMax, bool bShowText);
    void ShowExperience();

    SHORTCUT_BAR_KIND m_eKind;
};
