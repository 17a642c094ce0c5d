#pragma once

// The button that shows one role of the account: the core draws the role's appearance when it
// can, else the button shows its own preview sprite.
#include "KWndButton.h"

// The preview sprite's states: idle while selected, the one run after selection, not selected.
enum ROLE_PREVIEW_STATE
{
    ROLE_PREVIEW_SELECTED = 0,
    ROLE_PREVIEW_JUST_SELECTED = 1,
    ROLE_PREVIEW_UNSELECTED = 2,
};

class KRolePreviewButton : public KWndButton
{
public:
    KRolePreviewButton();

    void PaintWindow() override;

    void SetRoleIndex(int nIndex) { m_nRoleIndex = nIndex; }
    int  GetRoleIndex() const { return m_nRoleIndex; }
    // Shows the preview sprite of that series, sex and state from its first frame.
    void ShowSprite(const char* pszPrefix, int nSeries, int nSex, int nState);

    // "<prefix>_<series>_<sex>_<state>.spr" with the series and sex written as their characters
    // in GBK; 0 when a value is out of range or the name does not fit.
    static int SpriteName(char* pszBuffer, int nSize, const char* pszPrefix, int nSeries, int nSex, int nState);

private:
    bool PaintByCore();

    int m_nRoleIndex;   // -1: none
};
