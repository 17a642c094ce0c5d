#pragma once

// A button with a value bar and a short label on top: the player's life, mana, stamina and
// experience bars. The bar is a picture cut in proportion to the value ("Part" not 0, section
// "<section>_Image") or a picture that slides along its way ("Part" 0); the label is section
// "<section>_Text". Bar and label never take the mouse from the button.
#include "KWndButton.h"
#include "KWndImagePart.h"
#include "KWndMovingImage.h"
#include "KWndText.h"

class KWndImageTextButton : public KWndButton
{
public:
    KWndImageTextButton();

    int Init(KIniFile* pIni, const char* pszSection) override;

    // The bar shows nValue of nMax; a cut bar ignores a maximum of 0.
    void SetPart(int nValue, int nMax);
    int  SetText(const char* pszText, int nLength);
    void SetIntText(int nValue);
    void SetFractionText(int nValue, int nMax, char cSeparator);
    // The rank without the word for rank.
    void SetRankText(int nRank);
    const KWndText32& GetLabel() const { return m_Label; }

protected:
    KWndMovingImage m_MovingBar;
    KWndImagePart   m_PartBar;
    KWndText32      m_Label;
    int             m_nPart;
};
