#pragma once

// A button with a centred one-line label whose colours follow the button's state: normal, under
// the mouse and disabled. The label is shortened with ".." when the button is too narrow.
#include "KWndButton.h"

const int WNDLBTN_LABEL_SIZE = 32;

class KWndLabeledButton : public KWndButton
{
public:
    KWndLabeledButton();

    // The button's keys, then "Font", "LabelXOffset", "LabelYOffset", "Color", "BorderColor",
    // "OverColor", "OverBorderColor", "DisableColor", "DisableBorderColor" and "Label".
    int  Init(KIniFile* pIni, const char* pszSection) override;
    void PaintWindow() override;
    void Enable(int bEnable) override;

    // At most 31 characters; null is ignored.
    void SetLabel(const char* pszLabel);
    // The length, when the label and its terminator fit nSize; else an empty text and 0.
    int  GetLabel(char* pBuffer, int nSize) const;
    // Until the button is enabled again.
    void SetLabelColor(unsigned int uColor) { m_uColor = uColor; }
    unsigned int GetLabelColor() const { return m_uColor; }
    void Clone(KWndLabeledButton* pTo);

protected:
    char         m_szLabel[WNDLBTN_LABEL_SIZE];
    int          m_nLabelLen;
    int          m_nFontSize;
    int          m_nLabelXOffset;
    int          m_nLabelYOffset;
    unsigned int m_uColor;
    unsigned int m_uBorderColor;
    unsigned int m_uOverColor;
    unsigned int m_uOverBorderColor;
    unsigned int m_uNormalColor;
    unsigned int m_uNormalBorderColor;
    unsigned int m_uDisableColor;         // 0: keep the current colour
    unsigned int m_uDisableBorderColor;
};
