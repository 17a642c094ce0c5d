/*
 * Draws a fitted, centred label over the button and chooses its colours by state. Enable writes
 * the normal or the disabled pair into a current pair, which PaintWindow reads, while the hover
 * pair is picked at paint time and never stored in it. Init therefore fills the current and the
 * normal pair together.
 */
#include "KWndLabeledButton.h"

#include <cstring>

#include "AppShells.h"
#include "KIniFile.h"
#include "UiLayout.h"
#include "UiTextCut.h"
#include "iRepresentShell.h"

namespace
{
unsigned int ReadColor(KIniFile* pIni, const char* pszSection, const char* pszKey)
{
    char szColor[33];
    pIni->GetString(pszSection, pszKey, "", szColor, sizeof(szColor));
    return g_ParseColorString(szColor);
}
}

KWndLabeledButton::KWndLabeledButton()
    : m_szLabel(), m_nLabelLen(0), m_nFontSize(16), m_nLabelXOffset(0), m_nLabelYOffset(0), m_uColor(0),
      m_uBorderColor(0), m_uOverColor(0), m_uOverBorderColor(0), m_uNormalColor(0), m_uNormalBorderColor(0),
      m_uDisableColor(0), m_uDisableBorderColor(0)
{
}

int KWndLabeledButton::Init(KIniFile* pIni, const char* pszSection)
{
    if (!KWndButton::Init(pIni, pszSection))
        return 0;
    pIni->GetInteger(pszSection, "Font", 12, &m_nFontSize);
    pIni->GetInteger(pszSection, "LabelXOffset", 0, &m_nLabelXOffset);
    pIni->GetInteger(pszSection, "LabelYOffset", 0, &m_nLabelYOffset);
    m_uColor = m_uNormalColor = ReadColor(pIni, pszSection, "Color");
    m_uBorderColor = m_uNormalBorderColor = ReadColor(pIni, pszSection, "BorderColor");
    m_uOverColor = ReadColor(pIni, pszSection, "OverColor");
    m_uOverBorderColor = ReadColor(pIni, pszSection, "OverBorderColor");
    m_uDisableColor = ReadColor(pIni, pszSection, "DisableColor");
    m_uDisableBorderColor = ReadColor(pIni, pszSection, "DisableBorderColor");
    // Room for 32 characters and the terminator; SetLabel then cuts to the 31 the member can hold.
    char szLabel[WNDLBTN_LABEL_SIZE + 1];
    pIni->GetString(pszSection, "Label", "", szLabel, sizeof(szLabel));
    SetLabel(szLabel);
    return 1;
}

void KWndLabeledButton::PaintWindow()
{
    KWndButton::PaintWindow();
    if (!g_pRepresentShell || m_nFontSize <= 0)
        return;
    char szFitted[WNDLBTN_LABEL_SIZE];
    int nLength = 0;
    // Each byte is taken as half the font size wide: width 80 at font 16 holds 80 * 2 / 16 = 10
    // cells. A font size of 0 would divide by zero here, hence the test above.
    const int nCells = m_nWidth * 2 / m_nFontSize;
    const char* pszText = g_FitTextToCells(m_szLabel, m_nLabelLen, szFitted,
                                           nCells < WNDLBTN_LABEL_SIZE ? nCells : WNDLBTN_LABEL_SIZE, &nLength);
    if (!pszText || nLength == 0)
        return;
    // A disabled button under the mouse keeps the current colours instead of taking the hover
    // pair.
    const bool bOver = IsEnabled() && IsOver();
    // Six bytes at font 16 are 48 wide, so in a width of 80 the label starts 16 in, before the
    // configured offset is added.
    const int x = m_nAbsoluteLeft + m_nLabelXOffset + (m_nWidth - nLength * m_nFontSize / 2) / 2;
    g_pRepresentShell->DrawText(m_nFontSize, pszText, nLength, x, m_nAbsoluteTop + m_nLabelYOffset,
                                bOver ? m_uOverColor : m_uColor, 0, TEXT_Z_SCREEN,
                                bOver ? m_uOverBorderColor : m_uBorderColor);
}

void KWndLabeledButton::Enable(int bEnable)
{
    KWndButton::Enable(bEnable);
    if (bEnable)
    {
        m_uColor = m_uNormalColor;
        if (m_uNormalBorderColor)
            m_uBorderColor = m_uNormalBorderColor;
        return;
    }
    if (m_uDisableColor)
        m_uColor = m_uDisableColor;
    if (m_uDisableBorderColor)
        m_uBorderColor = m_uDisableBorderColor;
}

void KWndLabeledButton::SetLabel(const char* pszLabel)
{
    if (!pszLabel)
        return;
    // One byte less than the array, so the terminator written below fits.
    m_nLabelLen = g_TextCutLength(pszLabel, -1, WNDLBTN_LABEL_SIZE - 1);
    std::memcpy(m_szLabel, pszLabel, static_cast<size_t>(m_nLabelLen));
    m_szLabel[m_nLabelLen] = 0;
}

int KWndLabeledButton::GetLabel(char* pBuffer, int nSize) const
{
    if (!pBuffer)
        return 0;
    // Strictly less, because the terminator is copied too: a label of 5 needs a buffer of 6.
    if (m_nLabelLen < nSize)
    {
        std::memcpy(pBuffer, m_szLabel, static_cast<size_t>(m_nLabelLen) + 1);
        return m_nLabelLen;
    }
    if (nSize > 0)
        pBuffer[0] = 0;
    return 0;
}

void KWndLabeledButton::Clone(KWndLabeledButton* pTo)
{
    if (!pTo)
        return;
    KWndButton::Clone(pTo);
    pTo->m_nFontSize = m_nFontSize;
    pTo->m_nLabelXOffset = m_nLabelXOffset;
    pTo->m_nLabelYOffset = m_nLabelYOffset;
    pTo->m_uColor = m_uColor;
    pTo->m_uBorderColor = m_uBorderColor;
    pTo->m_uOverColor = m_uOverColor;
    pTo->m_uOverBorderColor = m_uOverBorderColor;
    pTo->m_uDisableColor = m_uDisableColor;
    pTo->m_uDisableBorderColor = m_uDisableBorderColor;
    // The whole array goes over, terminator included, so text and length stay in step.
    std::memcpy(pTo->m_szLabel, m_szLabel, sizeof(m_szLabel));
    pTo->m_nLabelLen = m_nLabelLen;
}
